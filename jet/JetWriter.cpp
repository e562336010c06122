#include "JetWriter.h"

#include "Files.h"
#include "JetHeader.h"
#include "TextCodec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace voxlinga {
namespace {

using jet::kPageSize;

constexpr std::uint32_t kDefinitionMagic = 0x0659;
// Bytes of a data page that rows and their start offsets may use.
constexpr std::size_t kPageCapacity = kPageSize - 14;
constexpr std::size_t kMaxRowsPerPage = 255;
constexpr std::size_t kMaxTextLength = 255;
constexpr std::uint32_t kMapsPage = 1;
constexpr std::uint32_t kCatalogDefinitionPage = 2;
constexpr std::uint32_t kCatalogDataPage = 3;

// Jet's type codes beyond the two a user table may have here.
constexpr std::uint8_t kTypeInteger = 0x03;
constexpr std::uint8_t kTypeLong = 0x04;
constexpr std::uint8_t kTypeDateTime = 0x08;
constexpr std::uint8_t kTypeBinary = 0x09;
constexpr std::uint8_t kTypeText = 0x0A;
constexpr std::uint8_t kTypeOle = 0x0B;
constexpr std::uint8_t kTypeMemo = 0x0C;

// Column flags: 0x01 fixed length, 0x02 nullable, 0x10 as Access sets on its own tables.
constexpr std::uint8_t kFlagsUserFixed = 0x13;
constexpr std::uint8_t kFlagsUserText = 0x02;
constexpr std::uint8_t kFlagsSystemFixed = 0x13;
constexpr std::uint8_t kFlagsSystemVariable = 0x12;

constexpr std::uint32_t kTablesContainerId = 0x0F000001;
constexpr std::uint32_t kRootContainerId = 0x0F000000;

void put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void append16(Bytes& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void append32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct ColumnLayout {
    std::string name;
    std::uint8_t type = kTypeText;
    std::uint8_t flags = kFlagsUserText;
    std::uint16_t size = 0;
    bool fixed = false;
    std::uint16_t varIndex = 0;
    std::uint16_t fixedOffset = 0;
};

struct TableLayout {
    std::string name;
    bool system = false;
    std::vector<ColumnLayout> columns;
    std::uint16_t varColumns = 0;
    std::uint16_t fixedSize = 0;
};

ColumnLayout makeColumn(std::string name, std::uint8_t type, bool system)
{
    ColumnLayout c;
    c.name = std::move(name);
    c.type = type;
    switch (type) {
    case kTypeInteger:
        c.size = 2;
        c.fixed = true;
        break;
    case kTypeLong:
        c.size = 4;
        c.fixed = true;
        break;
    case kTypeDateTime:
        c.size = 8;
        c.fixed = true;
        break;
    case kTypeText:
        c.size = 2 * kMaxTextLength;
        break;
    case kTypeBinary:
        c.size = 255;
        break;
    default:
        c.size = 0;
        break; // Memo and OLE hold references, sized by the engine
    }
    if (c.fixed)
        c.flags = system ? kFlagsSystemFixed : kFlagsUserFixed;
    else
        c.flags = system ? kFlagsSystemVariable : kFlagsUserText;
    return c;
}

void assignOffsets(TableLayout& table)
{
    for (auto& c : table.columns) {
        if (c.fixed) {
            c.fixedOffset = table.fixedSize;
            table.fixedSize = static_cast<std::uint16_t>(table.fixedSize + c.size);
        } else {
            c.varIndex = table.varColumns++;
        }
    }
}

// Jet's compressed form holds one byte per character while every character fits a
// non-zero byte; it is used only where it saves space, as Access does.
Bytes encodeText(const std::u16string& text)
{
    const bool compressible =
        text.size() > 2 && std::all_of(text.begin(), text.end(), [](char16_t c) { return c > 0 && c < 0x100; });
    Bytes out;
    if (compressible) {
        out.reserve(text.size() + 2);
        out.push_back(0xFF);
        out.push_back(0xFE);
        for (char16_t c : text)
            out.push_back(static_cast<std::uint8_t>(c));
    } else {
        out.reserve(text.size() * 2);
        for (char16_t c : text)
            append16(out, c);
    }
    return out;
}

// A value already in its stored form; nullopt is NULL.
using StoredValue = std::optional<Bytes>;

Bytes encodeRow(const TableLayout& table, const std::vector<StoredValue>& values)
{
    const std::size_t columns = table.columns.size();
    Bytes row;
    append16(row, static_cast<std::uint32_t>(columns));
    row.resize(2 + table.fixedSize, 0);
    std::vector<std::uint8_t> mask((columns + 7) / 8, 0);
    std::vector<std::uint16_t> varOffsets(table.varColumns, 0);
    for (std::size_t i = 0; i < columns; ++i) {
        const auto& c = table.columns[i];
        if (values[i])
            mask[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
        if (c.fixed && values[i])
            std::copy(values[i]->begin(), values[i]->end(), row.begin() + 2 + c.fixedOffset);
    }
    // Variable values follow in variable-index order; a NULL takes no bytes.
    for (std::uint16_t v = 0; v < table.varColumns; ++v) {
        for (std::size_t i = 0; i < columns; ++i) {
            const auto& c = table.columns[i];
            if (c.fixed || c.varIndex != v)
                continue;
            varOffsets[v] = static_cast<std::uint16_t>(row.size());
            if (values[i])
                row.insert(row.end(), values[i]->begin(), values[i]->end());
        }
    }
    if (table.varColumns > 0) {
        append16(row, static_cast<std::uint32_t>(row.size())); // end of data
        for (auto it = varOffsets.rbegin(); it != varOffsets.rend(); ++it)
            append16(row, *it);
        append16(row, table.varColumns);
    }
    row.insert(row.end(), mask.begin(), mask.end());
    return row;
}

// Rows go onto pages in order, each page filled before the next, so the pages' order
// in the usage map is the store order.
std::vector<std::vector<Bytes>> packRows(std::vector<Bytes> rows)
{
    std::vector<std::vector<Bytes>> pages;
    std::size_t used = kPageCapacity;
    for (auto& row : rows) {
        if (row.size() + 2 > kPageCapacity)
            throw std::invalid_argument("a row is too long for one database page");
        if (pages.empty() || used + row.size() + 2 > kPageCapacity || pages.back().size() == kMaxRowsPerPage) {
            pages.emplace_back();
            used = 0;
        }
        used += row.size() + 2;
        pages.back().push_back(std::move(row));
    }
    return pages;
}

void writeDataPage(std::uint8_t* page, std::uint32_t owner, const std::vector<Bytes>& rows)
{
    Bytes header(14 + 2 * rows.size(), 0);
    std::size_t start = kPageSize;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        start -= rows[i].size();
        std::memcpy(page + start, rows[i].data(), rows[i].size());
        put16(header, 14 + 2 * i, static_cast<std::uint32_t>(start));
    }
    header[0] = 0x01;
    header[1] = 0x01;
    put16(header, 2, static_cast<std::uint32_t>(start - header.size()));
    put32(header, 4, owner);
    put16(header, 12, static_cast<std::uint32_t>(rows.size()));
    std::memcpy(page, header.data(), header.size());
}

Bytes encodeDefinition(const TableLayout& table, std::uint32_t rowCount, std::uint32_t mapRow, std::uint32_t freeMapRow)
{
    Bytes d(63, 0);
    d[0] = 0x02;
    d[1] = 0x01;
    put32(d, 12, kDefinitionMagic);
    put32(d, 16, rowCount);
    d[24] = 0x01;
    d[40] = table.system ? 0x53 : 0x4E;
    const auto columns = static_cast<std::uint32_t>(table.columns.size());
    put16(d, 41, columns);
    put16(d, 43, table.varColumns);
    put16(d, 45, columns);
    put32(d, 55, mapRow);
    put32(d, 59, freeMapRow);
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const auto& c = table.columns[i];
        Bytes e(25, 0);
        e[0] = c.type;
        put32(e, 1, kDefinitionMagic);
        put16(e, 5, static_cast<std::uint32_t>(i));
        put16(e, 7, c.varIndex);
        put16(e, 9, static_cast<std::uint32_t>(i));
        if (c.type == kTypeText || c.type == kTypeMemo)
            put32(e, 11, 0x0409); // collation: general sort order
        e[15] = c.flags;
        e[16] = c.type == kTypeText ? 0x01 : 0x00; // unicode compression allowed
        put16(e, 21, c.fixedOffset);
        put16(e, 23, c.size);
        d.insert(d.end(), e.begin(), e.end());
    }
    for (const auto& c : table.columns) {
        const auto name = utf8ToUtf16(c.name).value_or(u"");
        append16(d, static_cast<std::uint32_t>(2 * name.size()));
        for (char16_t u : name)
            append16(d, u);
    }
    append16(d, 0xFFFF); // no long-value column maps follow
    put16(d, 2, static_cast<std::uint32_t>(kPageSize - 8 - d.size()));
    put32(d, 8, static_cast<std::uint32_t>(d.size()));
    if (d.size() > kPageSize)
        throw std::invalid_argument("table " + table.name + " has too many columns for one definition page");
    return d;
}

// A type-0 usage map: a start page and one bit per page after it.
Bytes usageMap(std::uint32_t firstPage, std::size_t pageCount)
{
    Bytes map;
    map.push_back(0x00);
    append32(map, pageCount == 0 ? 0 : firstPage);
    // Access's own maps carry 64 bytes of bitmap; longer tables need more.
    map.resize(5 + std::max<std::size_t>(64, (pageCount + 7) / 8), 0);
    for (std::size_t k = 0; k < pageCount; ++k)
        map[5 + k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
    return map;
}

std::string describeCell(const std::string& table, std::size_t row, const std::string& column)
{
    return "table " + table + ", row " + std::to_string(row + 1) + ", column " + column;
}

StoredValue storeUserValue(const JetColumn& column, const std::optional<std::string>& value, const std::string& where)
{
    if (!value)
        return std::nullopt;
    if (column.type == JetColumnType::Long) {
        std::size_t used = 0;
        long long number = 0;
        try {
            number = std::stoll(*value, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != value->size() || used == 0 || number < INT32_MIN || number > INT32_MAX)
            throw std::invalid_argument(where + ": \"" + *value + "\" is not a Long Integer");
        Bytes b;
        append32(b, static_cast<std::uint32_t>(static_cast<std::int32_t>(number)));
        return b;
    }
    const auto text = utf8ToUtf16(*value);
    if (!text)
        throw std::invalid_argument(where + ": the text is not valid UTF-8");
    if (text->size() > kMaxTextLength)
        throw std::invalid_argument(where + ": the text is longer than 255 characters");
    return encodeText(*text);
}

Bytes storeLong(std::uint32_t v)
{
    Bytes b;
    append32(b, v);
    return b;
}

Bytes storeDate(double date)
{
    Bytes b(8);
    std::memcpy(b.data(), &date, 8);
    return b;
}

TableLayout catalogLayout()
{
    TableLayout t;
    t.name = "MSysObjects";
    t.system = true;
    // Access's own column set, in its order: readers bind some of them by name.
    const std::pair<const char*, std::uint8_t> columns[] = {
        {"Id", kTypeLong},
        {"ParentId", kTypeLong},
        {"Name", kTypeText},
        {"Type", kTypeInteger},
        {"DateCreate", kTypeDateTime},
        {"DateUpdate", kTypeDateTime},
        {"Owner", kTypeBinary},
        {"Flags", kTypeLong},
        {"Database", kTypeMemo},
        {"Connect", kTypeMemo},
        {"ForeignName", kTypeText},
        {"RmtInfoShort", kTypeBinary},
        {"RmtInfoLong", kTypeOle},
        {"Lv", kTypeOle},
        {"LvProp", kTypeOle},
        {"LvModule", kTypeOle},
        {"LvExtra", kTypeOle},
    };
    for (const auto& [name, type] : columns)
        t.columns.push_back(makeColumn(name, type, true));
    assignOffsets(t);
    return t;
}

Bytes catalogRow(const TableLayout& catalog, std::uint32_t id, std::uint32_t parentId, const std::string& name,
                 std::uint16_t type, std::uint32_t flags, double date)
{
    std::vector<StoredValue> values(catalog.columns.size());
    values[0] = storeLong(id);
    values[1] = storeLong(parentId);
    values[2] = encodeText(utf8ToUtf16(name).value_or(u""));
    Bytes typeBytes;
    append16(typeBytes, type);
    values[3] = typeBytes;
    values[4] = storeDate(date);
    values[5] = storeDate(date);
    values[7] = storeLong(flags);
    return encodeRow(catalog, values);
}

} // namespace

Bytes writeJetDatabase(const JetDatabase& database)
{
    const double creationDate = database.creationDate.value_or(jet::oleDateNow());
    const auto password = utf8ToUtf16(database.password);
    if (!password)
        throw std::invalid_argument("the database password is not valid UTF-8");
    jet::checkPasswordLength(*password);
    if (password->find(u'\0') != std::u16string::npos)
        throw std::invalid_argument("the database password contains a NUL character");

    // Encode and pack every user table first: the page numbers follow from the sizes.
    std::vector<TableLayout> layouts;
    std::vector<std::vector<std::vector<Bytes>>> tablePages;
    for (const auto& table : database.tables) {
        const auto name16 = utf8ToUtf16(table.name);
        if (table.name.empty() || !name16 || name16->size() > 64)
            throw std::invalid_argument("\"" + table.name + "\" is not a valid table name");
        TableLayout layout;
        layout.name = table.name;
        for (const auto& c : table.columns)
            layout.columns.push_back(makeColumn(c.name, static_cast<std::uint8_t>(c.type), false));
        assignOffsets(layout);
        std::vector<Bytes> rows;
        rows.reserve(table.rows.size());
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const auto& row = table.rows[r];
            if (row.size() != table.columns.size())
                throw std::invalid_argument("table " + table.name + ", row " + std::to_string(r + 1) + " has " +
                                            std::to_string(row.size()) + " values for " +
                                            std::to_string(table.columns.size()) + " columns");
            std::vector<StoredValue> values;
            values.reserve(row.size());
            for (std::size_t c = 0; c < row.size(); ++c)
                values.push_back(
                    storeUserValue(table.columns[c], row[c], describeCell(table.name, r, table.columns[c].name)));
            rows.push_back(encodeRow(layout, values));
        }
        layouts.push_back(std::move(layout));
        tablePages.push_back(packRows(std::move(rows)));
    }

    std::vector<std::uint32_t> definitionPages;
    std::uint32_t nextPage = kCatalogDataPage + 1;
    for (const auto& pages : tablePages) {
        definitionPages.push_back(nextPage);
        nextPage += 1 + static_cast<std::uint32_t>(pages.size());
    }
    const std::size_t pageCount = nextPage;
    Bytes file(pageCount * kPageSize, 0);
    auto page = [&file](std::uint32_t n) { return file.data() + std::size_t{n} * kPageSize; };

    jet::writeHeader(page(0), *password, creationDate);

    // The catalog: the Tables container, the catalog itself, then the user tables.
    const TableLayout catalog = catalogLayout();
    std::vector<Bytes> catalogRows;
    catalogRows.push_back(
        catalogRow(catalog, kTablesContainerId, kRootContainerId, "Tables", 3, 0x80000000u, creationDate));
    catalogRows.push_back(
        catalogRow(catalog, kCatalogDefinitionPage, kTablesContainerId, "MSysObjects", 1, 0x80000002u, creationDate));
    for (std::size_t t = 0; t < layouts.size(); ++t)
        catalogRows.push_back(
            catalogRow(catalog, definitionPages[t], kTablesContainerId, layouts[t].name, 1, 0, creationDate));
    auto catalogPages = packRows(catalogRows);
    if (catalogPages.size() != 1)
        throw std::invalid_argument("too many tables for one catalog page");
    writeDataPage(page(kCatalogDataPage), kCatalogDefinitionPage, catalogPages[0]);

    // Page 1 holds every usage map: rows 2k and 2k + 1 belong to table k, the catalog being table 0.
    std::vector<Bytes> maps;
    maps.push_back(usageMap(kCatalogDataPage, 1));
    maps.push_back(usageMap(0, 0));
    for (std::size_t t = 0; t < layouts.size(); ++t) {
        maps.push_back(usageMap(definitionPages[t] + 1, tablePages[t].size()));
        maps.push_back(usageMap(0, 0));
    }
    std::size_t mapBytes = 0;
    for (const auto& m : maps)
        mapBytes += m.size() + 2;
    if (mapBytes > kPageCapacity || maps.size() > kMaxRowsPerPage)
        throw std::invalid_argument("the tables are too large for this database writer");
    writeDataPage(page(kMapsPage), 0, maps);

    const auto rowPointer = [](std::uint32_t pageNumber, std::size_t row) {
        return (pageNumber << 8) + static_cast<std::uint32_t>(row);
    };
    const Bytes catalogDefinition = encodeDefinition(catalog, static_cast<std::uint32_t>(catalogRows.size()),
                                                     rowPointer(kMapsPage, 0), rowPointer(kMapsPage, 1));
    std::memcpy(page(kCatalogDefinitionPage), catalogDefinition.data(), catalogDefinition.size());

    for (std::size_t t = 0; t < layouts.size(); ++t) {
        const Bytes definition =
            encodeDefinition(layouts[t], static_cast<std::uint32_t>(database.tables[t].rows.size()),
                             rowPointer(kMapsPage, 2 * t + 2), rowPointer(kMapsPage, 2 * t + 3));
        std::memcpy(page(definitionPages[t]), definition.data(), definition.size());
        for (std::size_t p = 0; p < tablePages[t].size(); ++p)
            writeDataPage(page(definitionPages[t] + 1 + static_cast<std::uint32_t>(p)), definitionPages[t],
                          tablePages[t][p]);
    }
    return file;
}

void writeFileAtomically(const std::string& path, const Bytes& bytes)
{
    // A new database is as readable as any other file, whatever the umask.
    replaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0644);
}

} // namespace voxlinga
