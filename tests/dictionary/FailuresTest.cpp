#include "DictionaryFile.h"
#include "JetHeader.h"
#include "JetReader.h"
#include "TestSupport.h"
#include "TextCodec.h"
#include "Words.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace voxlinga::test {
namespace {

const std::vector<DictionaryRow> kRows = {{"\xe4\xb8\x87", "maan6"}, {"\xe5\xa5\xbd", "hou2"}};

std::string writeTable(TempDir& dir, std::vector<JetColumn> columns, std::string tableName = "yy")
{
    JetTable table{std::move(tableName), std::move(columns), {}};
    if (table.columns.size() == 2)
        table.rows = {{"\xe4\xb8\x87", "6"}};
    const auto path = dir.path("tongue.mdb");
    writeBytes(path, writeJetDatabase({{table}, "739", 46371.5}));
    return path;
}

// A good dictionary, then `patch` applied to its bytes.
template <typename Patch> std::string writePatched(TempDir& dir, Patch patch)
{
    auto bytes = writeDictionary(kRows, "739", 46371.5);
    patch(bytes);
    const auto path = dir.path("tongue.mdb");
    writeBytes(path, bytes);
    return path;
}

struct FailureCase {
    const char* name;
    std::string (*make)(TempDir&); // returns the path to load
    const char* password;
    const char* reason;
};

class LoadFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(LoadFailure, EndsInOneDictionaryErrorNamingFileAndReason)
{
    const auto& c = GetParam();
    TempDir dir;
    const auto path = c.make(dir);
    EXPECT_EQ(dictionaryError([&] { Dictionary::load(path, c.password); }), "Cannot read " + path + ": " + c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailure,
    testing::Values(
        FailureCase{"MissingFile", [](TempDir& d) { return d.path("tongue.mdb"); }, "739", "the file does not exist"},
        // Opening a FIFO waits for a writer, reading a device never ends: neither is tried.
        FailureCase{"Fifo",
                    [](TempDir& d) {
                        ::mkfifo(d.path("tongue.mdb").c_str(), 0644);
                        return d.path("tongue.mdb");
                    },
                    "739", "it is not a regular file"},
        FailureCase{"LinkToDevZero",
                    [](TempDir& d) {
                        EXPECT_EQ(::symlink("/dev/zero", d.path("tongue.mdb").c_str()), 0);
                        return d.path("tongue.mdb");
                    },
                    "739", "it is not a regular file"},
        FailureCase{"Folder",
                    [](TempDir& d) {
                        ::mkdir(d.path("tongue.mdb").c_str(), 0755);
                        return d.path("tongue.mdb");
                    },
                    "739", "it is not a regular file"},
        FailureCase{"EmptyFile",
                    [](TempDir& d) {
                        writeText(d.path("tongue.mdb"), "");
                        return d.path("tongue.mdb");
                    },
                    "739", "the file is too short to be an Access database"},
        FailureCase{"NotAnAccessFile",
                    [](TempDir& d) {
                        writeText(d.path("tongue.mdb"), std::string(8192, 'x'));
                        return d.path("tongue.mdb");
                    },
                    "739", "it is not an Access database"},
        FailureCase{"WrongPassword", [](TempDir& d) { return writePatched(d, [](Bytes&) {}); }, "793",
                    "the database password is wrong"},
        FailureCase{"Jet3",
                    [](TempDir& d) {
                        writeBytes(d.path("tongue.mdb"), readBytes(fixture("jet3-types.mdb")));
                        return d.path("tongue.mdb");
                    },
                    "739", "it is a Jet 3 (Access 97) database; a Jet 4 (Access 2000-2003) database is needed"},
        FailureCase{"Access2010", [](TempDir& d) { return writePatched(d, [](Bytes& b) { b[0x14] = 3; }); }, "739",
                    "it is an Access 2007 or later database (format 3); a Jet 4 (Access 2000-2003) database is "
                    "needed"},
        FailureCase{"MissingTable",
                    [](TempDir& d) {
                        return writeTable(d, {{"hz", JetColumnType::Text}, {"py", JetColumnType::Text}}, "zz");
                    },
                    "739", "it has no table yy"},
        FailureCase{"MissingColumnPy",
                    [](TempDir& d) {
                        return writeTable(d, {{"hz", JetColumnType::Text}, {"pinyin", JetColumnType::Text}});
                    },
                    "739", "table yy has no column py"},
        FailureCase{"MissingColumnHz",
                    [](TempDir& d) {
                        return writeTable(d, {{"py", JetColumnType::Text}});
                    },
                    "739", "table yy has no column hz"},
        FailureCase{"ColumnNotText",
                    [](TempDir& d) {
                        return writeTable(d, {{"hz", JetColumnType::Text}, {"py", JetColumnType::Long}});
                    },
                    "739", "column py of table yy is Long Integer, not Text"},
        FailureCase{"TableDefinitionZeroed",
                    [](TempDir& d) {
                        return writePatched(d, [](Bytes& b) {
                            std::fill(b.begin() + 4 * 4096, b.begin() + 5 * 4096, std::uint8_t{0});
                        });
                    },
                    "739", "the file is damaged (it cannot be opened as an Access database)"},
        // Found by the fuzzer: 256 logical indexes and a usage map pointer to a missing row
        // make libmdb itself crash (mdb-export dies of SIGSEGV on this file) unless the
        // map is checked first.
        FailureCase{"UsageMapRowMissing",
                    [](TempDir& d) {
                        return writePatched(d, [](Bytes& b) {
                            b[4 * 4096 + 0x30] = 0x01;
                            b[4 * 4096 + 0x37] = 0x0C;
                        });
                    },
                    "739", "the file is damaged (the list of the pages of table yy is unreadable)"},
        // The catalog's usage map pointer names a missing row: libmdb crashes reading the
        // catalog (so does mdb-tables), which only the reader process feels.
        FailureCase{"LibmdbCrashes",
                    [](TempDir& d) { return writePatched(d, [](Bytes& b) { b[2 * 4096 + 0x37] = 0x0C; }); }, "739",
                    "the file is damaged (the reader stopped while reading it)"},
        FailureCase{"CutInsideAPage",
                    [](TempDir& d) { return writePatched(d, [](Bytes& b) { b.resize(b.size() - 100); }); }, "739",
                    "the file is damaged (its length is not a whole number of pages)"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- A dictionary that is damaged but still opens -------------------------------------

// A dictionary of 3,000 rows: pages 0-4 hold the header, the usage maps, the catalog and
// the definition of yy; pages 5-20 hold 187 rows each, page 21 the last 8.
constexpr std::size_t kPage = 4096;
constexpr std::size_t kDefinition = 4 * kPage;
constexpr std::size_t kRowCount = 3000;

std::uint32_t get32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Where yy's usage map starts: its row pointer sits at offset 55 of the definition.
std::size_t usageMap(const Bytes& b)
{
    const std::uint32_t pointer = get32(b, kDefinition + 55);
    const std::size_t page = (pointer >> 8) * kPage;
    const std::size_t row = pointer & 0xFF;
    return page + (b[page + 14 + 2 * row] | (b[page + 15 + 2 * row] & 0x1F) << 8);
}

// The flags byte of each column entry (25 bytes each, after the 63-byte header; no indexes).
void markColumnsFixedLength(Bytes& b)
{
    for (std::size_t column = 0; column < 2; ++column)
        b[kDefinition + 63 + 25 * column + 15] |= 0x01;
}

struct DamagedCase {
    const char* name;
    void (*damage)(Bytes&);
    const char* reason;
};

class DamagedDictionary : public testing::TestWithParam<DamagedCase> {};

// libmdb passes over what it cannot read without a word; each of these once opened as a
// dictionary with some or all of its words missing. The pages are checked whether or not the
// file has a digest: these are files without one, as Access makes them.
TEST_P(DamagedDictionary, IsRefusedByTheProgramAndByCheck)
{
    const auto& c = GetParam();
    Bytes bytes = writeWithoutDigest(manyRows(kRowCount), {}, "739", 46371.5);
    ASSERT_EQ(bytes.size(), 22 * kPage);
    c.damage(bytes);
    TempDir dir;
    const auto path = dir.path("tongue.mdb");
    writeBytes(path, bytes);
    const std::string message = "Cannot read " + path + ": " + c.reason;
    EXPECT_EQ(dictionaryError([&] { Dictionary::load(path, "739"); }), message);
    const auto checked = run(shellQuote(VOXLINGA_TOOL) + " check --password 739 " + shellQuote(path));
    EXPECT_EQ(checked.status, 2);
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.err, "voxlinga-dict: " + message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedDictionary,
    testing::Values(
        // What a disk that fills during a copy leaves.
        DamagedCase{"CutAtAPageBoundary", [](Bytes& b) { b.resize(12 * kPage); },
                    "the file is damaged (page 12 of table yy lies beyond the end of the file)"},
        DamagedCase{"OnlyTheFirstFivePages", [](Bytes& b) { b.resize(5 * kPage); },
                    "the file is damaged (page 5 of table yy lies beyond the end of the file)"},
        DamagedCase{"UsageMapStartsPastTheEnd", [](Bytes& b) { put32(b, usageMap(b) + 1, 5000); },
                    "the file is damaged (page 5000 of table yy lies beyond the end of the file)"},
        DamagedCase{"UsageMapOfUnknownType", [](Bytes& b) { b[usageMap(b)] = 2; },
                    "the file is damaged (the list of the pages of table yy is unreadable)"},
        DamagedCase{"DataPageOfAnotherOwner", [](Bytes& b) { put32(b, 10 * kPage + 4, 2); },
                    "the file is damaged (page 10, listed for table yy, is not one of its data pages)"},
        DamagedCase{"DataPageOfAnotherType", [](Bytes& b) { b[10 * kPage] = 0x02; },
                    "the file is damaged (page 10, listed for table yy, is not one of its data pages)"},
        // Bits 3 and 4 stand for pages 8 and 9.
        DamagedCase{"UsageMapBitsCleared", [](Bytes& b) { b[usageMap(b) + 5] &= ~0x18; },
                    "the file is damaged (table yy should hold 3000 rows, its pages hold 2626)"},
        DamagedCase{"RowCountZeroed", [](Bytes& b) { put32(b, kDefinition + 16, 0); },
                    "the file is damaged (table yy should hold 0 rows, its pages hold 3000)"},
        // Row 3 of page 6 starts past the end of its page (libmdb passed over it and over
        // row 4, which ends where row 3 starts).
        DamagedCase{"RowStartPastThePage",
                    [](Bytes& b) {
                        b[6 * kPage + 14 + 2 * 3] = 0xFF;
                        b[6 * kPage + 15 + 2 * 3] = 0x1F;
                    },
                    "the file is damaged (row 3 of page 6, in table yy, cannot be taken apart)"},
        // Read as fixed-length columns, the rows' values would lie where their offset tables are.
        DamagedCase{"ColumnsMarkedFixedLength", markColumnsFixedLength,
                    "the file is damaged (row 0 of page 5, in table yy, cannot be taken apart)"},
        // The "1 skipped rows" of old: row 0's syllable called NULL by the null mask, its bytes still there.
        DamagedCase{"NullMaskDropsASyllable", [](Bytes& b) { b[6 * kPage - 1] = 0x01; },
                    "the file is damaged (row 0 of page 5, in table yy, cannot be taken apart)"},
        // py (the second column entry) read from where hz lies: every reading a character.
        DamagedCase{"TwoColumnsOnOnePlace", [](Bytes& b) { b[kDefinition + 63 + 25 + 7] = 0; },
                    "the file is damaged (the definition of table yy gives two columns one place)"},
        // libmdb takes the null-mask bit from the column number: hz's bit past the mask.
        DamagedCase{"ColumnNumberPastTheRow", [](Bytes& b) { b[kDefinition + 63 + 5] = 0x10; },
                    "the file is damaged (row 0 of page 5, in table yy, cannot be taken apart)"},
        DamagedCase{"NoRowHasASyllable",
                    [](Bytes& b) {
                        std::vector<DictionaryRow> rows = manyRows(kRowCount);
                        for (auto& row : rows)
                            row.py.clear();
                        b = writeDictionary(rows, "739", 46371.5);
                    },
                    "table yy has no row with a character and its syllable"},
        DamagedCase{"EmptyTable", [](Bytes& b) { b = writeDictionary({}, "739", 46371.5); },
                    "table yy has no row with a character and its syllable"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- A dictionary whose words alone are damaged --------------------------------------

// Beside the 3,000 rows of yy, their neighbourWords: pages 22 (definition) and 23 onwards
// hold table cy.
constexpr std::size_t kWordDefinition = 22 * kPage;
constexpr std::size_t kFirstWordPage = 23;

// Changes the stored frequency of word `row` (0-based) into text that is no number.
void spoilFrequency(Bytes& b, std::size_t row)
{
    const std::string fq = std::to_string(100000 + row);
    const auto at = std::search(b.begin() + kFirstWordPage * kPage, b.end(), fq.begin(), fq.end());
    ASSERT_NE(at, b.end());
    *(at + 5) = 'x';
}

// Stores `to` where the word text `from` (UTF-16, as Jet stores it) is, unit for unit.
void rewriteWord(Bytes& b, const std::u16string& from, const std::u16string& to)
{
    ASSERT_EQ(from.size(), to.size());
    Bytes pattern;
    for (const char16_t unit : from) {
        pattern.push_back(static_cast<std::uint8_t>(unit));
        pattern.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    auto at = std::search(b.begin() + kFirstWordPage * kPage, b.end(), pattern.begin(), pattern.end());
    ASSERT_NE(at, b.end());
    for (const char16_t unit : to) {
        *at++ = static_cast<std::uint8_t>(unit);
        *at++ = static_cast<std::uint8_t>(unit >> 8);
    }
}

class DamagedWords : public testing::TestWithParam<DamagedCase> {};

// The characters still load, so the program starts and reads each character alone; the
// words are refused, and check says why.
TEST_P(DamagedWords, AreRefusedWhileTheCharactersLoad)
{
    const auto& c = GetParam();
    const auto rows = manyRows(kRowCount);
    Bytes bytes = writeWithoutDigest(rows, neighbourWords(rows), "739", 46371.5);
    ASSERT_EQ(bytes[kWordDefinition], 0x02);
    c.damage(bytes);
    TempDir dir;
    const auto path = dir.path("tongue.mdb");
    writeBytes(path, bytes);
    const std::string message = "Cannot read " + path + ": " + c.reason;
    const Dictionary dictionary = Dictionary::load(path, "739");
    EXPECT_EQ(dictionary.rowCount(), kRowCount);
    EXPECT_EQ(dictionaryError([&] { Words::load(path, "739", dictionary); }), message);
    const auto checked = run(shellQuote(VOXLINGA_TOOL) + " check --password 739 " + shellQuote(path));
    EXPECT_EQ(checked.status, 2);
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.err, "voxlinga-dict: " + message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedWords,
    testing::Values(
        // What once read as "0 words" or as every word row skipped.
        DamagedCase{"RowCountChanged", [](Bytes& b) { b[kWordDefinition + 17] ^= 0x01; },
                    "the file is damaged (table cy should hold 2681 rows, its pages hold 2937)"},
        DamagedCase{"TwoColumnsOnOnePlace", [](Bytes& b) { b[kWordDefinition + 63 + 2 * 25 + 7] = 1; },
                    "the file is damaged (the definition of table cy gives two columns one place)"},
        DamagedCase{"NullMaskDropsASyllable", [](Bytes& b) { b[(kFirstWordPage + 1) * kPage - 1] = 0x05; },
                    "the file is damaged (row 0 of page 23, in table cy, cannot be taken apart)"},
        DamagedCase{"UsageMapBitsCleared",
                    [](Bytes& b) {
                        const std::uint32_t pointer = get32(b, kWordDefinition + 55);
                        const std::size_t page = (pointer >> 8) * kPage;
                        const std::size_t row = pointer & 0xFF;
                        b[page + (b[page + 14 + 2 * row] | (b[page + 15 + 2 * row] & 0x1F) << 8) + 5] &= ~0x06;
                    },
                    "the file is damaged (table cy should hold 2937 rows, its pages hold 2733)"},
        // Word 7's first character turned into word 6's: the word of row 7 again.
        DamagedCase{"WordTurnedIntoAnother",
                    [](Bytes& b) {
                        const auto words = neighbourWords(manyRows(kRowCount));
                        rewriteWord(b, *utf8ToUtf16(words[7].cy), *utf8ToUtf16(words[6].cy));
                    },
                    "the file is damaged (row 8 of table cy repeats the word of an earlier row)"},
        // Half a surrogate pair is no character: the reader refuses the value, not guesses.
        DamagedCase{"LoneHighSurrogate",
                    [](Bytes& b) {
                        const std::u16string word = *utf8ToUtf16(neighbourWords(manyRows(kRowCount))[7].cy);
                        rewriteWord(b, word, u"\xD840" + word.substr(1));
                    },
                    "the file is damaged (a value of column cy is unreadable)"},
        DamagedCase{"LoneLowSurrogateAtTheEnd",
                    [](Bytes& b) {
                        const std::u16string word = *utf8ToUtf16(neighbourWords(manyRows(kRowCount))[7].cy);
                        rewriteWord(b, word, word.substr(0, word.size() - 1) + u"\xDC0B");
                    },
                    "the file is damaged (a value of column cy is unreadable)"},
        DamagedCase{"FrequencyNoLongerANumber", [](Bytes& b) { spoilFrequency(b, 42); },
                    "the file is damaged (row 43 of table cy is not a word with one syllable per character and a "
                    "frequency; 1 such rows in all)"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Each table read is held to what the file says of it: a second table as much as yy.
TEST(DamagedDictionary, ASecondTableIsCheckedWhenItIsRead)
{
    JetTable yy{"yy", {{"hz", JetColumnType::Text}, {"py", JetColumnType::Text}}, {}};
    JetTable cy{"cy", {{"cy", JetColumnType::Text}, {"py", JetColumnType::Text}}, {}};
    for (const auto& row : manyRows(kRowCount)) {
        yy.rows.push_back({row.hz, row.py});
        cy.rows.push_back({row.hz + row.hz, row.py});
    }
    Bytes bytes = writeJetDatabase({{yy, cy}, "739", 46371.5});
    // Page 1 holds the usage maps as rows, two per table: row 4 is cy's. Clearing its
    // second bitmap byte drops eight of cy's pages, 1,368 rows.
    const std::size_t cyMap = kPage + (bytes[kPage + 14 + 2 * 4] | (bytes[kPage + 15 + 2 * 4] & 0x1F) << 8);
    ASSERT_EQ(bytes[cyMap], 0); // a type-0 map
    bytes[cyMap + 6] = 0;
    TempDir dir;
    const auto path = dir.path("tongue.mdb");
    writeBytes(path, bytes);

    EXPECT_EQ(Dictionary::load(path, "739").rowCount(), kRowCount);
    const auto readCy = [&] {
        jet::readTextColumns(path, "739", "cy", {"cy", "py"}, [](std::vector<std::string>&) {});
    };
    EXPECT_EQ(dictionaryError(readCy),
              "Cannot read " + path + ": the file is damaged (table cy should hold 3000 rows, its pages hold 1632)");
}

} // namespace
} // namespace voxlinga::test
