// Two readers that share no code with ours, mdbtools (libmdb's command-line tools) and
// the JavaScript library mdb-reader, must see what the writer wrote.
#include "DictionaryFile.h"
#include "RowDigest.h"
#include "TestSupport.h"
#include "Words.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace voxlinga::test {
namespace {

std::vector<DictionaryRow> readerRows()
{
    auto rows = manyRows(30000);
    // Stored plain, compressed and mixed; all in the BMP, which libmdb decodes as UCS-2.
    rows.insert(rows.begin() + 1,
                {{"\xe4\xb8\x80", "jat1"}, {"\xc3\xa9", "ng\xc3\xb3\x35"}, {"b", "\xc4\x80\x62\x63"}});
    return rows;
}

std::string rowLines(const std::vector<DictionaryRow>& rows)
{
    std::string text;
    for (const auto& r : rows)
        text += r.hz + "\t" + r.py + "\n";
    return text;
}

class IndependentReaders : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_rows = new std::vector<DictionaryRow>(readerRows());
        writeDictionaryFile(s_dir->path("tongue.mdb"), *s_rows, "739");
        writeDictionaryFile(s_dir->path("open.mdb"), {{"\xe4\xb8\x87", "maan6"}}, "");
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        delete s_rows;
    }
    static std::string file(const char* name) { return shellQuote(s_dir->path(name)); }

    static TempDir* s_dir;
    static std::vector<DictionaryRow>* s_rows;
};

TempDir* IndependentReaders::s_dir = nullptr;
std::vector<DictionaryRow>* IndependentReaders::s_rows = nullptr;

TEST_F(IndependentReaders, MdbtoolsSeeTableColumnsAndRowsInOrder)
{
    EXPECT_EQ(run("mdb-ver " + file("tongue.mdb")).out, "JET4\n");
    EXPECT_EQ(run("mdb-tables -1 " + file("tongue.mdb")).out, "yy\ndigest\n");
    const auto schema = run("mdb-schema " + file("tongue.mdb")).out;
    EXPECT_NE(schema.find("CREATE TABLE [yy]\n (\n\t[hz]\t\t\tText (255), \n\t[py]\t\t\tText (255)\n);"),
              std::string::npos)
        << schema;
    const auto exported = run("mdb-export -H -Q -d '\t' " + file("tongue.mdb") + " yy");
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, rowLines(*s_rows));
    // The digest is a table like any other to them, and the rows they read give it.
    RowDigest digest;
    for (const auto& row : *s_rows)
        digest.addRow({row.hz, row.py});
    EXPECT_EQ(run("mdb-export -H -Q -d '\t' " + file("tongue.mdb") + " digest").out, "yy\t" + digest.hex() + "\n");
}

// mdb-reader sits where tools/install-deps.sh installs it; the scripts that use it are written
// beside the files they read and find it through a link.
std::string mdbReaderFolder(const std::string& dir)
{
    const std::string modules = std::string(VOXLINGA_NPM_DIR) + "/node_modules";
    if (!std::filesystem::exists(modules + "/mdb-reader/package.json"))
        return "";
    std::filesystem::create_directories(dir);
    if (!std::filesystem::exists(dir + "/node_modules"))
        std::filesystem::create_directory_symlink(modules, dir + "/node_modules");
    return dir;
}

TEST_F(IndependentReaders, MdbReaderSeesRowsInOrderAndThePassword)
{
    const auto dir = mdbReaderFolder(s_dir->path("node"));
    ASSERT_FALSE(dir.empty()) << "mdb-reader is not installed in " << VOXLINGA_NPM_DIR
                              << ": tools/install-deps.sh installs it there";
    // Prints table names, password, columns and row count, then the rows.
    writeText(dir + "/print.mjs", R"(import MDBReader from "mdb-reader";
import { readFileSync } from "node:fs";
const reader = new MDBReader(readFileSync(process.argv[2]));
const lines = [reader.getTableNames().join(","), String(reader.getPassword())];
const table = reader.getTable("yy");
lines.push(table.getColumnNames().join(","), String(table.rowCount));
for (const row of table.getData()) lines.push(`${row.hz ?? "<NULL>"}\t${row.py ?? "<NULL>"}`);
process.stdout.write(lines.join("\n") + "\n");
)");
    const auto printed = run("node " + shellQuote(dir + "/print.mjs") + " " + file("tongue.mdb"));
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, "yy,digest\n739\nhz,py\n" + std::to_string(s_rows->size()) + "\n" + rowLines(*s_rows));

    // The word table, with a character beyond the Basic Multilingual Plane (a surrogate pair in
    // the file), reads back the same.
    writeText(dir + "/words.mjs", R"(import MDBReader from "mdb-reader";
import { readFileSync } from "node:fs";
const reader = new MDBReader(readFileSync(process.argv[2]), { password: "739" });
const rows = reader.getTable("cy").getData().map((row) => `${row.cy}\t${row.py}\t${row.fq}`);
process.stdout.write(reader.getTableNames().join(",") + "\n" + rows.join("\n") + "\n");
)");
    const std::vector<WordRow> words = {{"\xe9\x8a\x80\xe8\xa1\x8c", "ngan4 hong4", "5072"},
                                        {"\xf0\xa0\xb5\xb1\xe5\xae\xb6", "ji1 gaa1", "12"}};
    writeDictionaryFile(s_dir->path("words.mdb"), *s_rows, words, "739");
    const auto wordsPrinted = run("node " + shellQuote(dir + "/words.mjs") + " " + file("words.mdb"));
    ASSERT_EQ(wordsPrinted.status, 0) << wordsPrinted.err;
    EXPECT_EQ(wordsPrinted.out, "yy,cy,digest\n\xe9\x8a\x80\xe8\xa1\x8c\tngan4 hong4\t5072\n"
                                "\xf0\xa0\xb5\xb1\xe5\xae\xb6\tji1 gaa1\t12\n");
    std::string ours;
    for (const auto& w : readWordRows(s_dir->path("words.mdb"), "739"))
        ours += w.cy + "\t" + w.py + "\t" + w.fq + "\n";
    EXPECT_EQ(ours, "\xe9\x8a\x80\xe8\xa1\x8c\tngan4 hong4\t5072\n\xf0\xa0\xb5\xb1\xe5\xae\xb6\tji1 gaa1\t12\n");

    const auto open = run("node " + shellQuote(dir + "/print.mjs") + " " + file("open.mdb"));
    ASSERT_EQ(open.status, 0) << open.err;
    EXPECT_EQ(open.out, "yy,digest\nnull\nhz,py\n1\n\xe4\xb8\x87\tmaan6\n");
}

} // namespace
} // namespace voxlinga::test
