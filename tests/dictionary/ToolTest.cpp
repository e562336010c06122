// voxlinga-dict as the build and a user run it.
#include "DictionaryFile.h"
#include "InstallationSettings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace voxlinga::test {
namespace {

std::string tool(const std::string& arguments)
{
    return shellQuote(VOXLINGA_TOOL) + " " + arguments;
}

const char* const kSource = "\xe4\xb8\x87\tmaan6\n\xe5\xa5\xbd\thou2\n\xe5\xa5\xbd\tHOU3\n\xf0\xa0\x80\x8b\tgaa1\n";

TEST(Tool, BuildDumpCheckRoundTrip)
{
    TempDir dir;
    writeText(dir.path("yy.tsv"), kSource);
    const auto mdb = dir.path("tongue.mdb");
    const auto built = run(tool("build --password 739 " + shellQuote(dir.path("yy.tsv")) + " " + shellQuote(mdb)));
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.out + built.err, "");

    const auto dumped = run(tool("dump --password=739 " + shellQuote(mdb)));
    EXPECT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_EQ(dumped.out, kSource);

    const auto checked = run(tool("check " + shellQuote(mdb) + " --password 739"));
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, mdb + ": 4 rows, 3 characters, 4 syllables, 0 skipped rows\n");
}

TEST(Tool, DumpShowsRowsWithoutSyllableAndCheckCountsThem)
{
    TempDir dir;
    const auto mdb = dir.path("tongue.mdb");
    writeDictionaryFile(mdb, {{"\xe4\xb8\x80", ""}, {"\xe4\xb8\x80", "jat1"}, {"\xe4\xba\x8c", "ji6"}}, "739");
    EXPECT_EQ(run(tool("dump --password 739 " + shellQuote(mdb))).out,
              "\xe4\xb8\x80\t\n\xe4\xb8\x80\tjat1\n\xe4\xba\x8c\tji6\n");
    EXPECT_EQ(run(tool("check --password 739 " + shellQuote(mdb))).out,
              mdb + ": 3 rows, 2 characters, 2 syllables, 1 skipped rows\n");
}

TEST(Tool, WithoutPasswordOptionUsesTheInstallationPassword)
{
    TempDir dir;
    writeText(dir.path("yy.tsv"), kSource);
    const auto mdb = dir.path("tongue.mdb");
    ASSERT_EQ(run(tool("build " + shellQuote(dir.path("yy.tsv")) + " " + shellQuote(mdb))).status, 0);
    const auto installed =
        InstallationSettings::load(QString::fromStdString(std::string(VOXLINGA_BUILD_DIR) + "/install.ini"));
    EXPECT_EQ(Dictionary::load(mdb, installed.dictionaryPassword.toStdString()).rowCount(), 4u);
    EXPECT_EQ(run(tool("check " + shellQuote(mdb))).status, 0);
}

TEST(Tool, AnnotateRunsTheWindowsConversion)
{
    TempDir dir;
    const auto mdb = dir.path("fixture.mdb");
    // 行 has two readings; a letter, a line break and an emoji lie between the characters.
    writeDictionaryFile(mdb, {{"\xe8\xa1\x8c", "hang4"}, {"\xe8\xa1\x8c", "hong4"}, {"\xe5\xad\x97", "zi6"}}, "739");
    const std::string input = "\xe8\xa1\x8c" "a\n\xf0\x9f\x98\x80\xe5\xad\x97\xe8\xa1\x8c";
    writeText(dir.path("input.txt"), input);
    const std::string redirect = " < " + shellQuote(dir.path("input.txt"));

    // In a subshell, so the text and not run()'s empty input reaches the tool.
    const auto lines = run("(" + tool("annotate --password 739 --dict " + shellQuote(mdb)) + redirect + ")");
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(lines.out, "\xe8\xa1\x8c\thang4\thong4\n\xe5\xad\x97\tzi6\n\xe8\xa1\x8c\thang4\thong4\n");

    const auto text = run("(" + tool("annotate --annotated --password 739 --dict " + shellQuote(mdb)) + redirect + ")");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "\xe8\xa1\x8c(hang4)\xe8\xa1\x8c(hong4)\xe5\xad\x97(zi6)\xe8\xa1\x8c(hang4)\xe8\xa1\x8c(hong4)\n");
}

struct BadUseCase {
    const char* name;
    const char* source;    // written to SRC when not null
    std::string arguments; // {SRC}, {GOOD}, {OUT} and {MISSING} stand for paths
    std::string message;   // the one line on stderr, after "voxlinga-dict: "
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class ToolBadUse : public testing::TestWithParam<BadUseCase> {};

TEST_P(ToolBadUse, ExitsWithStatus2AndOneLine)
{
    const auto& c = GetParam();
    TempDir dir;
    if (c.source)
        writeText(dir.path("src.tsv"), c.source);
    writeDictionaryFile(dir.path("good.mdb"), {{"\xe4\xb8\x87", "maan6"}}, "739");
    const auto expand = [&](const std::string& text) {
        auto s = replaceAll(text, "{SRC}", dir.path("src.tsv"));
        s = replaceAll(s, "{GOOD}", dir.path("good.mdb"));
        s = replaceAll(s, "{OUT}", dir.path("out.mdb"));
        return replaceAll(s, "{MISSING}", dir.path("missing.mdb"));
    };
    const auto result = run(tool(expand(c.arguments)));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "voxlinga-dict: " + expand(c.message) + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.mdb")));
}

const std::string kUsage = "usage: voxlinga-dict build [--password P] SOURCE.tsv OUT.mdb | voxlinga-dict dump "
                           "[--password P] FILE.mdb | voxlinga-dict check [--password P] FILE.mdb | voxlinga-dict "
                           "annotate [--password P] [--dict FILE.mdb] [--annotated] < TEXT";

INSTANTIATE_TEST_SUITE_P(
    Invocations, ToolBadUse,
    testing::Values(
        BadUseCase{"NoCommand", nullptr, "", kUsage},
        BadUseCase{"UnknownCommand", nullptr, "convert x", "unknown command \"convert\"; " + kUsage},
        BadUseCase{"MissingArgument", nullptr, "build {SRC}",
                   "usage: voxlinga-dict build [--password P] SOURCE.tsv OUT.mdb"},
        BadUseCase{"TooManyArguments", nullptr, "dump {GOOD} {GOOD}",
                   "usage: voxlinga-dict dump [--password P] FILE.mdb"},
        BadUseCase{"UnknownOption", nullptr, "check -v {GOOD}", "unknown option -v"},
        BadUseCase{"PasswordWithoutValue", nullptr, "check {GOOD} --password", "--password needs a value"},
        BadUseCase{"SourceMissing", nullptr, "build --password 739 {SRC} {OUT}", "cannot open {SRC}"},
        BadUseCase{"LineWithoutTab", "\xe4\xb8\x87\tmaan6\n\xe5\xa5\xbd hou2\n", "build --password 739 {SRC} {OUT}",
                   "{SRC}:2: expected a character, a tab and a syllable"},
        BadUseCase{"LineWithTwoTabs", "\xe4\xb8\x87\tmaan6\tx\n", "build --password 739 {SRC} {OUT}",
                   "{SRC}:1: expected a character, a tab and a syllable"},
        BadUseCase{"TwoCharacters", "\n\xe4\xb8\x87\xe4\xb8\x87\tmaan6\n", "build --password 739 {SRC} {OUT}",
                   "{SRC}:2: \"\xe4\xb8\x87\xe4\xb8\x87\" is not one character"},
        BadUseCase{"NoToneDigit", "\xe4\xb8\x87\tmaan\n", "build --password 739 {SRC} {OUT}",
                   "{SRC}:1: \"maan\" is not a syllable (letters and a tone digit 1-6)"},
        BadUseCase{"BrokenUtf8", "\xe4\xb8\tmaan6\n", "build --password 739 {SRC} {OUT}",
                   "{SRC}:1: the line is not valid UTF-8"},
        BadUseCase{"PasswordTooLong", "\xe4\xb8\x87\tmaan6\n", "build --password abcdefghijklmnopqrstu {SRC} {OUT}",
                   "{SRC}: the database password is longer than 20 characters"},
        BadUseCase{"DumpMissingFile", nullptr, "dump --password 739 {MISSING}",
                   "Cannot read {MISSING}: the file does not exist"},
        BadUseCase{"CheckWrongPassword", nullptr, "check --password 738 {GOOD}",
                   "Cannot read {GOOD}: the database password is wrong"},
        BadUseCase{"CheckNotADatabase", "\xe4\xb8\x87\tmaan6\n", "check --password 739 {SRC}",
                   "Cannot read {SRC}: the file is too short to be an Access database"}),
    [](const auto& info) { return std::string(info.param.name); });

// The dictionary the build makes from dictionary/data/yy.tsv, with the installation's password.
TEST(ShippedDictionary, LoadsWithTheInstallationPasswordAndHoldsEverySourceLine)
{
    const std::string mdb = std::string(VOXLINGA_BUILD_DIR) + "/tongue.mdb";
    if (!std::filesystem::exists(mdb) || !std::filesystem::exists(VOXLINGA_DICTIONARY_SOURCE))
        GTEST_SKIP() << "dictionary/data/yy.tsv is not there yet, so the build made no tongue.mdb";
    const auto installed =
        InstallationSettings::load(QString::fromStdString(std::string(VOXLINGA_BUILD_DIR) + "/install.ini"));
    const auto rows = readDictionaryRows(mdb, installed.dictionaryPassword.toStdString());
    std::string dumped;
    for (const auto& r : rows)
        dumped += r.hz + "\t" + r.py + "\n";
    const auto source = readBytes(VOXLINGA_DICTIONARY_SOURCE);
    EXPECT_EQ(dumped, std::string(source.begin(), source.end()));
    const auto dictionary = Dictionary::load(mdb, installed.dictionaryPassword.toStdString());
    EXPECT_EQ(dictionary.rowCount(), rows.size());
    EXPECT_EQ(dictionary.skippedRowCount(), 0u);
    EXPECT_GT(dictionary.readings(U'\u4e00').size(), 0u);
}

} // namespace
} // namespace voxlinga::test
