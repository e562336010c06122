#include "TableDump.h"

#include "JetHeader.h"
#include "ReaderProtocol.h"
#include "TextCodec.h"

#include <mdbtools.h>

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// The address sanitizer reserves terabytes of address space, so no limit under it.
#if defined(__SANITIZE_ADDRESS__)
#define VOXLINGA_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOXLINGA_ADDRESS_SANITIZER
#endif
#endif

namespace voxlinga::jet {
namespace {

std::string typeName(int type)
{
    switch (type) {
    case MDB_BOOL:
        return "Yes/No";
    case MDB_BYTE:
        return "Byte";
    case MDB_INT:
        return "Integer";
    case MDB_LONGINT:
        return "Long Integer";
    case MDB_MONEY:
        return "Currency";
    case MDB_FLOAT:
        return "Single";
    case MDB_DOUBLE:
        return "Double";
    case MDB_DATETIME:
        return "Date/Time";
    case MDB_BINARY:
        return "Binary";
    case MDB_TEXT:
        return "Text";
    case MDB_OLE:
        return "OLE Object";
    case MDB_MEMO:
        return "Memo";
    case MDB_REPID:
        return "Replication ID";
    case MDB_NUMERIC:
        return "Decimal";
    default:
        return "of type " + std::to_string(type);
    }
}

// Room for the UTF-8 of any value that fits a page: at most 3 bytes per stored byte.
constexpr std::size_t kMaxDecodedText = 3 * kPageSize;

// Jet 4 text: UTF-16LE, or after FF FE one byte per character, a 0x00 byte switching
// between that and UTF-16LE. Writes UTF-8 to out (kMaxDecodedText bytes) and returns its
// length, or nullopt for an unpaired surrogate or a cut UTF-16 unit. This runs for every
// value, so it avoids allocating.
std::optional<std::size_t> decodeText(const std::uint8_t* data, std::size_t length, char* out)
{
    if (length > kPageSize)
        return std::nullopt;
    // The UTF-16 units first, whichever way each is stored, then the characters they make.
    char16_t units[kPageSize];
    std::size_t unitCount = 0;
    const bool marked = length >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    bool compressed = marked;
    for (std::size_t i = marked ? 2 : 0; i < length;) {
        if (marked && data[i] == 0x00) {
            compressed = !compressed;
            ++i;
            continue;
        }
        if (compressed) {
            units[unitCount++] = data[i++];
        } else {
            if (i + 1 >= length)
                return std::nullopt;
            units[unitCount++] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
            i += 2;
        }
    }
    const std::u16string_view text(units, unitCount);
    std::size_t used = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = nextUtf16CodePoint(text, pos);
        if (isSurrogate(c))
            return std::nullopt;
        used += putUtf8(out + used, c);
    }
    return used;
}

std::uint32_t littleEndian(const std::uint8_t* p, int bytes)
{
    std::uint32_t n = 0;
    for (int i = bytes - 1; i >= 0; --i)
        n = (n << 8) | p[i];
    return n;
}

// Where a column's value lies in a row: its bit in the null mask, and its index in the
// offset table (variable length) or its bytes in the fixed area.
struct ColumnPlace {
    unsigned maskBit;
    bool fixed;
    unsigned variableIndex;
    unsigned fixedEnd; // from the row's start, past the column count
};

// What every row of the table must look like to be taken apart as the definition says.
struct RowShape {
    std::vector<ColumnPlace> columns;
    bool hasVariableColumns = false;
    // The row's column count must reach past these mask bits: the columns that are read.
    unsigned readColumns = 0;
};

// The definition gives each column its own place; two columns on one place (a changed
// byte in a column entry) would read one value twice and lose the other.
RowShape rowShape(ReportWriter& out, MdbTableDef* table, const std::vector<int>& wanted)
{
    RowShape shape;
    std::vector<bool> maskBits;
    std::vector<bool> variableIndexes;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        // libmdb takes a column's null-mask bit from its column number.
        if (col->col_num < 0 || col->col_num > 0xFFFF || col->fixed_offset < 0 || col->col_size < 0)
            out.failAndExit(kBadDefinition, "");
        ColumnPlace place{static_cast<unsigned>(col->col_num), col->is_fixed != 0, col->var_col_num,
                          static_cast<unsigned>(col->fixed_offset + col->col_size)};
        const auto claim = [&out](std::vector<bool>& taken, unsigned at) {
            if (at >= taken.size())
                taken.resize(at + 1, false);
            if (taken[at])
                out.failAndExit(kBadDefinition, "");
            taken[at] = true;
        };
        claim(maskBits, place.maskBit);
        if (!place.fixed) {
            if (place.variableIndex >= table->num_var_cols)
                out.failAndExit(kBadDefinition, "");
            claim(variableIndexes, place.variableIndex);
            shape.hasVariableColumns = true;
        }
        shape.columns.push_back(place);
    }
    for (const int number : wanted)
        shape.readColumns =
            std::max(shape.readColumns, shape.columns[static_cast<std::size_t>(number - 1)].maskBit + 1);
    return shape;
}

// True when the row's own bookkeeping agrees with itself and with the definition, as every
// row Jet writes does: its column count covers the columns read, the variable-length
// values lie back to back between the fixed area and the offset table, and a column the
// null mask calls NULL holds nothing. libmdb reads a row that breaks this without a word,
// some of its values lost or taken from their neighbours.
bool rowIsWhole(const std::uint8_t* row, std::size_t length, const RowShape& shape)
{
    if (length < 3)
        return false;
    const unsigned count = littleEndian(row, 2);
    if (count < shape.readColumns || count == 0)
        return false;
    const std::size_t maskBytes = (count + 7) / 8;
    if (length < 2 + maskBytes)
        return false;
    const std::uint8_t* mask = row + length - maskBytes;
    if (count % 8 != 0 && (mask[maskBytes - 1] >> (count % 8)) != 0)
        return false;
    std::size_t dataEnd = length - maskBytes; // where the fixed area must end
    std::size_t variableCount = 0;
    std::size_t offsetTable = 0;
    if (shape.hasVariableColumns) {
        if (length < 4 + maskBytes)
            return false;
        const std::size_t countAt = length - maskBytes - 2;
        variableCount = littleEndian(row + countAt, 2);
        if (countAt < 2 + 2 * (variableCount + 1))
            return false;
        offsetTable = countAt - 2 * (variableCount + 1);
        dataEnd = offsetTable;
        // The offsets from the first value to the end of the data, each no lower than the one before.
        std::size_t previous = 0;
        for (std::size_t i = 0; i <= variableCount; ++i) {
            const std::size_t offset = littleEndian(row + countAt - 2 - 2 * i, 2);
            if (offset < previous)
                return false;
            previous = offset;
        }
        if (previous != offsetTable)
            return false;
    }
    const auto variableOffset = [&](std::size_t index) {
        return littleEndian(row + length - maskBytes - 4 - 2 * index, 2);
    };
    std::size_t fixedEnd = 2;
    for (const ColumnPlace& column : shape.columns) {
        if (column.maskBit >= count)
            continue; // written before the column was added: NULL
        const bool present = (mask[column.maskBit / 8] >> (column.maskBit % 8)) & 1;
        if (column.fixed) {
            fixedEnd = std::max<std::size_t>(fixedEnd, 2 + column.fixedEnd);
        } else if (column.variableIndex >= variableCount) {
            if (present)
                return false;
        } else if (!present && variableOffset(column.variableIndex + 1) != variableOffset(column.variableIndex)) {
            return false;
        }
    }
    if (fixedEnd > dataEnd)
        return false;
    return !shape.hasVariableColumns || variableCount == 0 || variableOffset(0) >= fixedEnd;
}

// Row `row` of a data page of the table: where it lies (its start, up to the start of the
// row before it), and for a row moved elsewhere (the overflow flag; Access leaves a
// pointer where a row that grew used to be) the row it points to.
bool rowOnPageIsWhole(int fd, std::uint64_t filePages, std::uint32_t owner, const std::uint8_t* page, std::uint32_t row,
                      const RowShape& shape, int hops = 0)
{
    constexpr std::size_t kRowStarts = 14;
    constexpr unsigned kMovedRow = 0x8000;
    constexpr unsigned kOffsetBits = 0x1FFF;
    const std::uint32_t rows = littleEndian(page + 12, 2);
    const std::uint32_t entry = littleEndian(page + kRowStarts + 2 * row, 2);
    const std::size_t start = entry & kOffsetBits;
    const std::size_t end = row == 0 ? kPageSize : littleEndian(page + kRowStarts + 2 * (row - 1), 2) & kOffsetBits;
    if (start < kRowStarts + 2 * std::size_t{rows} || start >= end || end > kPageSize)
        return false;
    if (!(entry & kMovedRow))
        return rowIsWhole(page + start, end - start, shape);
    // The pointer: the row's index, then its page in three bytes.
    if (end - start < 4 || hops > 0)
        return false;
    const std::uint32_t targetRow = page[start];
    const std::uint32_t targetPage = littleEndian(page + start + 1, 3);
    std::uint8_t target[kPageSize];
    if (targetPage == 0 || targetPage >= filePages ||
        ::pread(fd, target, kPageSize, static_cast<off_t>(targetPage) * static_cast<off_t>(kPageSize)) !=
            static_cast<ssize_t>(kPageSize))
        return false;
    if (target[0] != 0x01 || littleEndian(target + 4, 4) != owner || targetRow >= littleEndian(target + 12, 2) ||
        kRowStarts + 2 * std::size_t{littleEndian(target + 12, 2)} > kPageSize)
        return false;
    return rowOnPageIsWhole(fd, filePages, owner, target, targetRow, shape, hops + 1);
}

// Walks the pages the table's usage map names, as libmdb will when it reads the rows,
// and fails the read when one of them is missing or not a data page of this table, or
// when one of their rows cannot be taken apart.
TableExtent checkTablePages(ReportWriter& out, MdbHandle* mdb, const MdbCatalogEntry* entry, MdbTableDef* table,
                            const std::string& path, const RowShape& shape)
{
    constexpr std::uint8_t kDataPage = 0x01;
    constexpr std::size_t kRowCountOffset = 12;
    constexpr unsigned kDeletedRow = 0x4000;
    const unsigned char* map = table->usage_map;
    // Type 0 holds a first page and a bitmap, type 1 the pages of further bitmaps; libmdb
    // reads a shorter type-0 map from before its start.
    if (!map || table->map_sz < 1 || map[0] > 1 || (map[0] == 0 && table->map_sz < 5))
        out.failAndExit(kBadPageList, "");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        out.failAndExit(kCannotOpen, "");
    const auto filePages = static_cast<std::uint64_t>(info.st_size) / kPageSize;

    TableExtent extent;
    extent.definedRows = table->num_rows;
    std::uint64_t pageRows = 0;
    std::uint8_t page[kPageSize];
    std::uint32_t number = 0;
    for (;;) {
        const auto next = static_cast<std::uint32_t>(mdb_map_find_next(mdb, table->usage_map, table->map_sz, number));
        if (next == 0)
            break;
        // ~0 is a map page that cannot be read. A map whose first page is near 2^32 wraps
        // round, and libmdb would go round with it.
        if (next == ~std::uint32_t{0} || next <= number)
            out.failAndExit(kBadPageList, "");
        number = next;
        if (number >= filePages)
            out.failAndExit(kPageBeyondEnd, std::to_string(number));
        if (::pread(fd, page, kPageSize, static_cast<off_t>(number) * static_cast<off_t>(kPageSize)) !=
            static_cast<ssize_t>(kPageSize))
            out.failAndExit(kPageBeyondEnd, std::to_string(number));
        const std::uint32_t rows = littleEndian(page + kRowCountOffset, 2);
        if (page[0] != kDataPage || littleEndian(page + 4, 4) != entry->table_pg ||
            kRowCountOffset + 2 + 2 * std::size_t{rows} > kPageSize)
            out.failAndExit(kForeignPage, std::to_string(number));
        for (std::uint32_t row = 0; row < rows; ++row) {
            const std::uint32_t start = littleEndian(page + kRowCountOffset + 2 + 2 * row, 2);
            if (start & kDeletedRow)
                continue;
            ++pageRows;
            if (!rowOnPageIsWhole(fd, filePages, entry->table_pg, page, row, shape))
                out.failAndExit(kBadRow, std::to_string(row) + " " + std::to_string(number));
        }
    }
    ::close(fd);
    extent.pageRows = static_cast<std::uint32_t>(std::min<std::uint64_t>(pageRows, ~std::uint32_t{0}));
    return extent;
}

} // namespace

void dumpTable(int fd, const std::string& path, const std::string& tableName,
               const std::vector<std::string>& textColumns)
{
    // libmdb prints warnings about damaged pages, some of them to standard output, which
    // is the tool's own (a dump's rows): the program reports what matters.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
    }
    // Keep only the report pipe: a pipe of another reader of the program held open here
    // would delay that reader's end of file until this helper ends.
    constexpr int kReportFd = 3;
    if (fd != kReportFd && ::dup2(fd, kReportFd) < 0)
        _exit(4);
    fd = kReportFd;
    ::close_range(kReportFd + 1, ~0u, 0);
#ifndef VOXLINGA_ADDRESS_SANITIZER
    // A damaged length can make libmdb ask for absurd amounts of memory.
    const rlimit memory{rlim_t{2} << 30, rlim_t{2} << 30};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    ReportWriter out(fd);
    MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!mdb)
        out.failAndExit(kCannotOpen, "");
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        out.failAndExit(kCannotOpen, "");
    std::string nameCopy = tableName;
    MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(mdb, nameCopy.data());
    if (!entry || entry->object_type != MDB_TABLE)
        out.failAndExit(kNoTable, tableName);
    // Listed in the catalog but unreadable: the definition is damaged, not missing.
    MdbTableDef* table = mdb_read_table(entry);
    if (!table)
        out.failAndExit(kCannotOpen, "");
    if (!mdb_read_columns(table))
        out.failAndExit(kCannotOpen, "");

    std::vector<int> wanted; // column numbers, 1-based as libmdb binds them
    std::vector<std::string> names;
    if (textColumns.empty()) {
        for (unsigned i = 0; i < table->num_cols; ++i) {
            const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            wanted.push_back(static_cast<int>(i) + 1);
            names.emplace_back(col->name);
        }
    } else {
        for (const auto& name : textColumns) {
            int found = 0;
            for (unsigned i = 0; i < table->num_cols && !found; ++i) {
                const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
                if (g_ascii_strcasecmp(col->name, name.c_str()) != 0)
                    continue;
                if (col->col_type != MDB_TEXT)
                    out.failAndExit(kNotText, name + "\n" + typeName(col->col_type));
                found = static_cast<int>(i) + 1;
            }
            if (!found)
                out.failAndExit(kNoColumn, name);
            wanted.push_back(found);
            names.push_back(name);
        }
    }
    const TableExtent extent = checkTablePages(out, mdb, entry, table, path, rowShape(out, table, wanted));
    out.tag(kColumnsTag);
    out.count(names.size());
    for (const auto& n : names)
        out.text(n);

    mdb_rewind_table(table);
    if (!textColumns.empty()) {
        // Text columns are decoded here from the page bytes: libmdb's conversion through
        // iconv costs more than the rest of the read.
        std::vector<MdbColumn*> columns;
        for (int number : wanted)
            columns.push_back(static_cast<MdbColumn*>(g_ptr_array_index(table->columns, number - 1)));
        // A row is decoded whole before it is sent, so a failure never cuts a frame.
        std::vector<std::vector<char>> values(columns.size(), std::vector<char>(kMaxDecodedText));
        std::vector<std::size_t> lengths(columns.size(), 0);
        while (mdb_fetch_row(table)) {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const int start = columns[i]->cur_value_start;
                const int length = columns[i]->cur_value_len;
                std::optional<std::size_t> decoded;
                if (start >= 0 && length >= 0 && start + length <= static_cast<int>(sizeof mdb->pg_buf))
                    decoded = decodeText(mdb->pg_buf + start, static_cast<std::size_t>(length), values[i].data());
                if (!decoded)
                    out.failAndExit(kBadText, names[i]);
                lengths[i] = *decoded;
            }
            out.tag(kRowTag);
            out.count(columns.size());
            for (std::size_t i = 0; i < columns.size(); ++i)
                out.text(values[i].data(), lengths[i]);
        }
    } else {
#if MDBTOOLS_H_HAVE_ICONV_H
        // libmdb decodes text as UCS-2 by default; UTF-16 keeps characters outside the BMP.
        iconv_close(mdb->iconv_in);
        mdb->iconv_in = iconv_open("UTF-8", "UTF-16LE");
#endif
        const std::size_t bindSize = mdb->bind_size;
        std::vector<std::vector<char>> buffers(wanted.size(), std::vector<char>(bindSize + 1, 0));
        std::vector<int> lengths(wanted.size(), 0);
        for (std::size_t i = 0; i < wanted.size(); ++i)
            mdb_bind_column(table, wanted[i], buffers[i].data(), &lengths[i]);
        while (mdb_fetch_row(table)) {
            for (std::size_t i = 0; i < wanted.size(); ++i)
                if (lengths[i] < 0 || static_cast<std::size_t>(lengths[i]) > std::min<std::size_t>(bindSize, 0xFFFF))
                    out.failAndExit(kBadText, names[i]);
            out.tag(kRowTag);
            out.count(wanted.size());
            for (std::size_t i = 0; i < wanted.size(); ++i)
                out.text(buffers[i].data(), static_cast<std::size_t>(lengths[i]));
        }
    }
    out.tag(kDoneTag);
    out.number(extent.definedRows);
    out.number(extent.pageRows);
    out.flush();
    // No cleanup: the process ends here, and libmdb's teardown is one more place to crash.
    _exit(0);
}

} // namespace voxlinga::jet
