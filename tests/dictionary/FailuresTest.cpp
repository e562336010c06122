#include "DictionaryFile.h"
#include "JetHeader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
        // make libmdb itself crash (mdb-export dies of SIGSEGV on this file).
        FailureCase{"LibmdbCrashes",
                    [](TempDir& d) {
                        return writePatched(d, [](Bytes& b) {
                            b[4 * 4096 + 0x30] = 0x01;
                            b[4 * 4096 + 0x37] = 0x0C;
                        });
                    },
                    "739", "the file is damaged (the reader stopped while reading it)"},
        FailureCase{"CutInsideAPage",
                    [](TempDir& d) { return writePatched(d, [](Bytes& b) { b.resize(b.size() - 100); }); }, "739",
                    "the file is damaged (its length is not a whole number of pages)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace voxlinga::test
