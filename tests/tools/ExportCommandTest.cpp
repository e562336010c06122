// `voxlinga-dict export`: a text as the reading view shows it, as HTML or PDF.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>

namespace voxlinga::test {
namespace {

// Only the program's path is quoted here. The arguments go to the shell as they stand, so callers
// quote their own paths.
std::string tool(const std::string& arguments)
{
    return shellQuote(VOXLINGA_TOOL) + " " + arguments;
}

// 女 neoi5 alone, neoi2 in 仔女; 行 read as in 銀行.
class ExportCommand : public ::testing::Test {
protected:
    // 行 has two readings of its own and 女 only neoi5, while the words 仔女 and 銀行 give neoi2 and
    // hong4. A test can so tell a reading taken from a word from one taken from the character.
    void SetUp() override
    {
        writeText(dir.path("source.tsv"), "仔\tzai2\n女\tneoi5\n銀\tngan4\n行\thang4\n行\thong4\n"
                                          "仔女\tzai2 neoi2\t10\n銀行\tngan4 hong4\t10\n");
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // a dictionary.
        ASSERT_EQ(
            run(tool("build --password 739 " + shellQuote(dir.path("source.tsv")) + " " + shellQuote(mdb))).status, 0);
        // 去 is in no dictionary entry, <OK> needs escaping in HTML, and the second 行 stands on a
        // line of its own, outside any word.
        writeText(dir.path("text.txt"), "仔女去銀行<OK>\n行");
    }

    // Feeds the text on standard input and hands back status, output and errors unchecked, so the
    // tests of failing calls can use it too.
    CommandResult exportText(const std::string& options)
    {
        return run("(" + tool("export --password 739 --dict " + shellQuote(mdb) + " " + options) + " < " +
                   shellQuote(dir.path("text.txt")) + ")");
    }

    // Must stay above mdb: members are initialised in the order they are declared, and mdb's path
    // comes from dir.
    TempDir dir;
    std::string mdb = dir.path("tongue.mdb");
};

TEST_F(ExportCommand, HtmlGoesToStandardOutputInTheSystemChosen)
{
    const auto jyutping = exportText("--format html");
    ASSERT_EQ(jyutping.status, 0) << jyutping.err;
    const std::string& html = jyutping.out;
    // rfind() with position 0 can match only at the very start, so this tests a prefix without
    // searching the whole page.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    // Both characters share one word span. The class of 女 follows the tone it has in the word, t2,
    // and the title keeps the change from neoi5 to neoi2.
    EXPECT_NE(html.find("<span class=\"w\"><ruby class=\"t2\">仔<rp>(</rp><rt>zai2</rt><rp>)</rp></ruby>"
                        "<ruby class=\"t2 changed\" title=\"neoi5 → neoi2\">女"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("</span><wbr>去<wbr><span class=\"w\"><ruby"), std::string::npos)
        << "a character without a reading is kept";
    EXPECT_NE(html.find("<span class=\"w\">&lt;OK&gt;</span>"), std::string::npos) << "and so is the rest, escaped";
    EXPECT_NE(html.find("<rt>hong4</rt>"), std::string::npos);
    EXPECT_NE(html.find("<p><ruby class=\"t4\">行<rp>(</rp><rt>hang4</rt>"), std::string::npos)
        << "行 alone, on its own line, takes its main reading";

    const auto yale = exportText("--format html --romanisation yale --no-colours");
    ASSERT_EQ(yale.status, 0) << yale.err;
    EXPECT_NE(yale.out.find("<rt>hòhng</rt>"), std::string::npos) << yale.out;
    // The style rule that would colour tone 1 must be gone from the page, not merely left unused.
    EXPECT_EQ(yale.out.find(".t1 rt"), std::string::npos);
}

TEST_F(ExportCommand, PdfIsWrittenWholeToTheFileNamed)
{
    const std::string pdf = dir.path("reading.pdf");
    const auto written = exportText("--format pdf -o " + shellQuote(pdf));
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    const Bytes raw = readBytes(pdf);
    const std::string bytes(raw.begin(), raw.end());
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    // A PDF ends with this marker, so a file cut short would lack it even though its header is
    // right.
    EXPECT_NE(bytes.find("%%EOF"), std::string::npos);

    // The folder "missing" was never made, so the file cannot be opened. That is a failure at run
    // time with status 1, where wrong use gives 2, and the message has to name the path.
    const auto nowhere = exportText("--format pdf -o " + shellQuote(dir.path("missing/reading.pdf")));
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.err.find("missing/reading.pdf"), std::string::npos) << nowhere.err;
}

TEST_F(ExportCommand, AnkiPackageIsWrittenWholeToTheFileNamed)
{
    const std::string deck = dir.path("deck.apkg");
    const auto written = exportText("--format anki --romanisation yale -o " + shellQuote(deck));
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    const Bytes raw = readBytes(deck);
    const std::string bytes(raw.begin(), raw.end());
    EXPECT_EQ(bytes.rfind("PK\x03\x04", 0), 0u) << "a zip file";
    // The zip's directory names its entries plainly (the package itself is read back in the cards tests).
    for (const char* entry : {"collection.anki2", "media"})
        EXPECT_NE(bytes.find(entry), std::string::npos) << entry;

    const std::string missing = dir.path("missing/deck.apkg");
    const auto nowhere = exportText("--format anki -o " + shellQuote(missing));
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.err.find("missing/deck.apkg"), std::string::npos) << nowhere.err;
    // The failed export must leave nothing behind under the name asked for.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// One entry of a zip file, whole; empty when it cannot be read.
std::string zipEntry(const std::string& path, const char* name)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    std::string content;
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(archive, name, 0)) {
            content.resize(std::size_t(stat.size));
            // zip_fread() returns the bytes it read, or -1 on error. Anything but the full size
            // clears the content, so a part of an entry never passes for the whole.
            if (zip_fread(file, content.data(), stat.size) != zip_int64_t(stat.size))
                content.clear();
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return content;
}

// The cards read the learner's corrections as the other forms do: the media list names each
// word's sound by its syllables.
TEST_F(ExportCommand, AnkiPackageTakesTheLearnersCorrections)
{
    // Gives 銀行 the reading hang4 for its second syllable, where the dictionary's own word entry
    // has hong4, so the two sources cannot be confused.
    writeText(dir.path("mine.tsv"), "銀行\tngan4 hang4\n");
    const std::string deck = dir.path("deck.apkg");
    const auto written =
        exportText("--format anki --user-readings " + shellQuote(dir.path("mine.tsv")) + " -o " + shellQuote(deck));
    ASSERT_EQ(written.status, 0) << written.err;
    const std::string media = zipEntry(deck, "media");
    EXPECT_NE(media.find("voxlinga-ngan4-hang4-"), std::string::npos) << media;
    // The corrected reading has to replace the dictionary's: finding the new name alone would
    // still pass if both were in the list.
    EXPECT_EQ(media.find("voxlinga-ngan4-hong4-"), std::string::npos) << media;
}

TEST_F(ExportCommand, WrongUseIsNamedWithExitStatusTwo)
{
    // Each case is refused for its options alone. The third names a known format and fails only
    // for want of -o.
    const struct {
        const char* options;
        const char* err;
    } cases[] = {
        {"", "voxlinga-dict: export needs --format html, pdf or anki\n"},
        {"--format docx", "voxlinga-dict: unknown format \"docx\"; the formats are html, pdf, anki\n"},
        {"--format anki",
         "voxlinga-dict: export --format anki needs -o DECK.apkg: a package is no text for standard output\n"},
        {"--format html --romanisation pinyin",
         "voxlinga-dict: unknown system \"pinyin\"; the systems are jyutping, yale, cantonese-pinyin, guangzhou, "
         "ipa\n"},
    };
    for (const auto& c : cases) {
        const auto result = exportText(c.options);
        EXPECT_EQ(result.status, 2) << c.options;
        EXPECT_EQ(result.out, "") << c.options;
        // Compares the whole message, so any warning or second line besides it fails the test as
        // well.
        EXPECT_EQ(result.err, c.err) << c.options;
    }
}

} // namespace
} // namespace voxlinga::test
