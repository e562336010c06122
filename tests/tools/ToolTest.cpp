// voxlinga-dict as the build and a user run it.
#include "DictionaryFile.h"
#include "InstallationSettings.h"
#include "TestSupport.h"
#include "Words.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace voxlinga::test {
namespace {

std::string tool(const std::string& arguments)
{
    return shellQuote(VOXLINGA_TOOL) + " " + arguments;
}

const char* const kSource = "\xe4\xb8\x87\tmaan6\n\xe5\xa5\xbd\thou2\n\xe5\xa5\xbd\tHOU3\n\xf0\xa0\x80\x8b\tgaa1\n";
// Words come after the characters in a dump, whatever the order of the source.
const char* const kWordSource = "\xe5\xa5\xbd\xe4\xb8\x87\thou3 maan6\t12\n\xe4\xb8\x87\xf0\xa0\x80\x8b\tmaan6 gaa1\n";
const char* const kWordDump = "\xe5\xa5\xbd\xe4\xb8\x87\thou3 maan6\t12\n\xe4\xb8\x87\xf0\xa0\x80\x8b\tmaan6 gaa1\t0\n";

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
    EXPECT_EQ(checked.out, mdb + ": 4 rows, 3 characters, 4 syllables, 0 skipped rows, 0 words, 0 skipped word rows\n");
}

TEST(Tool, WordsRoundTripFromSeveralSources)
{
    TempDir dir;
    writeText(dir.path("words.tsv"), kWordSource);
    writeText(dir.path("yy.tsv"), kSource);
    const auto mdb = dir.path("tongue.mdb");
    const auto built = run(tool("build --password 739 " + shellQuote(dir.path("words.tsv")) + " " +
                                shellQuote(dir.path("yy.tsv")) + " " + shellQuote(mdb)));
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(run(tool("dump --password 739 " + shellQuote(mdb))).out, std::string(kSource) + kWordDump);
    EXPECT_EQ(run(tool("check --password 739 " + shellQuote(mdb))).out,
              mdb + ": 4 rows, 3 characters, 4 syllables, 0 skipped rows, 2 words, 0 skipped word rows\n");
    // read-all speaks 好 as in its word; the character beyond the Basic Multilingual Plane too.
    writeText(dir.path("text.txt"), "\xe5\xa5\xbd\xe4\xb8\x87\n\xe5\xa5\xbd");
    const auto readAll = run("(" + tool("annotate --read-all --password 739 --dict " + shellQuote(mdb)) + " < " +
                             shellQuote(dir.path("text.txt")) + ")");
    EXPECT_EQ(readAll.out, "\xe5\xa5\xbd\tHOU3\n\xe4\xb8\x87\tmaan6\n\xe5\xa5\xbd\thou2\n");
}

// What build takes the program reads: the largest frequency (2^64 - 1) included.
TEST(Tool, BuildsOnlyWhatTheProgramReads)
{
    TempDir dir;
    writeText(dir.path("src.tsv"),
              "\xe4\xb8\x87\tmaan6\n\xe4\xb8\x87\xe4\xb8\x87\tmaan6 maan6\t18446744073709551615\n");
    const auto mdb = dir.path("tongue.mdb");
    const auto built = run(tool("build --password 739 " + shellQuote(dir.path("src.tsv")) + " " + shellQuote(mdb)));
    ASSERT_EQ(built.status, 0) << built.err;
    const auto checked = run(tool("check --password 739 " + shellQuote(mdb)));
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, mdb + ": 1 rows, 1 characters, 1 syllables, 0 skipped rows, 1 words, 0 skipped word rows\n");
}

TEST(Tool, DumpShowsRowsWithoutSyllableAndCheckCountsThem)
{
    TempDir dir;
    const auto mdb = dir.path("tongue.mdb");
    writeDictionaryFile(mdb, {{"\xe4\xb8\x80", ""}, {"\xe4\xb8\x80", "jat1"}, {"\xe4\xba\x8c", "ji6"}}, "739");
    EXPECT_EQ(run(tool("dump --password 739 " + shellQuote(mdb))).out,
              "\xe4\xb8\x80\t\n\xe4\xb8\x80\tjat1\n\xe4\xba\x8c\tji6\n");
    EXPECT_EQ(run(tool("check --password 739 " + shellQuote(mdb))).out,
              mdb + ": 3 rows, 2 characters, 2 syllables, 1 skipped rows, 0 words, 0 skipped word rows\n");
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
    const std::string input = "\xe8\xa1\x8c"
                              "a\n\xf0\x9f\x98\x80\xe5\xad\x97\xe8\xa1\x8c";
    writeText(dir.path("input.txt"), input);
    const std::string redirect = " < " + shellQuote(dir.path("input.txt"));

    // In a subshell, so the text and not run()'s empty input reaches the tool.
    const auto lines = run("(" + tool("annotate --password 739 --dict " + shellQuote(mdb)) + redirect + ")");
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(lines.out, "\xe8\xa1\x8c\thang4\thong4\n\xe5\xad\x97\tzi6\n\xe8\xa1\x8c\thang4\thong4\n");

    const auto text = run("(" + tool("annotate --annotated --password 739 --dict " + shellQuote(mdb)) + redirect + ")");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out,
              "\xe8\xa1\x8c(hang4)\xe8\xa1\x8c(hong4)\xe5\xad\x97(zi6)\xe8\xa1\x8c(hang4)\xe8\xa1\x8c(hong4)\n");
}

TEST(Tool, AnnotateReadsTheLearnersCorrections)
{
    TempDir dir;
    const auto mdb = dir.path("fixture.mdb");
    writeDictionaryFile(mdb, {{"\xe8\xa1\x8c", "hang4"}, {"\xe8\xa1\x8c", "hong4"}, {"\xe5\xad\x97", "zi6"}}, "739");
    writeText(dir.path("input.txt"), "\xe8\xa1\x8c\xe5\xad\x97");
    // 行 alone read hong4; the second line is no correction.
    writeText(dir.path("mine.tsv"), "\xe8\xa1\x8c\thong4\n\xe5\xad\x97\tzi6 zi6\n");
    ASSERT_EQ(::mkdir(dir.path("Voxlinga").c_str(), 0700), 0);
    writeText(dir.path("Voxlinga/readings.tsv"), "\xe5\xad\x97\tzi2\n");
    const std::string annotate = tool("annotate --read-all --password 739 --dict " + shellQuote(mdb));
    const std::string input = " < " + shellQuote(dir.path("input.txt"));
    const std::string dataHome = "XDG_DATA_HOME=" + shellQuote(dir.path(""));
    struct Case {
        const char* name;
        std::string command;
        int status;
        std::string out;
        std::string errorPart;
    };
    const Case cases[] = {
        {"the file named",
         "(" + dataHome + " " + annotate + " --user-readings " + shellQuote(dir.path("mine.tsv")) + input + ")", 0,
         "\xe8\xa1\x8c\thong4\n\xe5\xad\x97\tzi6\n", "mine.tsv:2: "},
        {"the window's file", "(" + dataHome + " " + annotate + input + ")", 0,
         "\xe8\xa1\x8c\thang4\n\xe5\xad\x97\tzi2\n", ""},
        {"no file yet", "(XDG_DATA_HOME=" + shellQuote(dir.path("none")) + " " + annotate + input + ")", 0,
         "\xe8\xa1\x8c\thang4\n\xe5\xad\x97\tzi6\n", ""},
        {"a file named that is not there",
         "(" + annotate + " --user-readings " + shellQuote(dir.path("gone.tsv")) + input + ")", 2, "", "cannot open"},
        {"no file after the option", "(" + annotate + " --user-readings" + input + ")", 2, "", "needs a file"},
    };
    for (const Case& c : cases) {
        const auto result = run(c.command);
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.name;
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << c.name << ": " << result.err;
    }
    // export reads them as annotate does: 行 under its corrected reading.
    const auto page = run("(" + tool("export --format html --password 739 --dict " + shellQuote(mdb)) +
                          " --user-readings " + shellQuote(dir.path("mine.tsv")) + input + ")");
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_NE(page.out.find("hong4"), std::string::npos);
    EXPECT_EQ(page.out.find("hang4"), std::string::npos);
}

// The tool looks for the reader helper in its own folder: a copy of it with the helper
// beside it reads; a copy without it fails and names the helper it missed.
TEST(Tool, ReadsThroughTheHelperInItsOwnFolder)
{
    TempDir dir;
    const auto mdb = dir.path("tongue.mdb");
    writeDictionaryFile(mdb, {{"\xe4\xb8\x87", "maan6"}}, "739");
    namespace fs = std::filesystem;
    const std::string alone = dir.path("alone");
    const std::string complete = dir.path("complete");
    for (const auto& folder : {alone, complete})
        fs::create_directory(folder);
    fs::copy_file(VOXLINGA_TOOL, alone + "/voxlinga-dict");
    fs::copy_file(VOXLINGA_TOOL, complete + "/voxlinga-dict");
    fs::copy_file(std::string(VOXLINGA_BUILD_DIR) + "/voxlinga-mdb-reader", complete + "/voxlinga-mdb-reader");

    const auto read = run(shellQuote(complete + "/voxlinga-dict") + " dump --password 739 " + shellQuote(mdb));
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, "\xe4\xb8\x87\tmaan6\n");
    // With standard input closed the report pipe's end is descriptor 3, where the helper expects it.
    const auto closedInput =
        run("(" + shellQuote(complete + "/voxlinga-dict") + " dump --password 739 " + shellQuote(mdb) + " <&-)");
    EXPECT_EQ(closedInput.status, 0) << closedInput.err;
    EXPECT_EQ(closedInput.out, "\xe4\xb8\x87\tmaan6\n");

    const auto missing = run(shellQuote(alone + "/voxlinga-dict") + " dump --password 739 " + shellQuote(mdb));
    EXPECT_EQ(missing.status, 2); // as for every DictionaryError
    EXPECT_EQ(missing.out, "");
    const std::string helper = fs::canonical(alone).string() + "/voxlinga-mdb-reader";
    EXPECT_EQ(missing.err, "voxlinga-dict: Cannot read " + mdb + ": the reader helper " + helper +
                               " is missing (the installation is incomplete)\n");
}

// export and tone run in voxlinga-dict-full beside the tool, given the same arguments; without
// it they fail naming it, while the commands the tool runs itself go on working.
TEST(Tool, HandsExportAndToneToTheFullProgramBesideIt)
{
    TempDir dir;
    namespace fs = std::filesystem;
    const std::string alone = dir.path("alone");
    const std::string complete = dir.path("complete");
    for (const auto& folder : {alone, complete})
        fs::create_directory(folder);
    for (const auto& folder : {alone, complete})
        fs::copy_file(VOXLINGA_TOOL, folder + "/voxlinga-dict");
    fs::copy_file(std::string(VOXLINGA_BUILD_DIR) + "/voxlinga-dict-full", complete + "/voxlinga-dict-full");

    const auto toneHelp = run(shellQuote(complete + "/voxlinga-dict") + " tone --help");
    EXPECT_EQ(toneHelp.status, 0) << toneHelp.err;
    EXPECT_EQ(toneHelp.out.rfind("usage: voxlinga-dict tone ", 0), 0u) << toneHelp.out;
    const auto badExport = run(shellQuote(complete + "/voxlinga-dict") + " export --format txt </dev/null");
    EXPECT_EQ(badExport.status, 2);
    EXPECT_EQ(badExport.err, "voxlinga-dict: unknown format \"txt\"; the formats are html, pdf, anki\n");

    const std::string full = fs::canonical(alone).string() + "/voxlinga-dict-full";
    for (const std::string command : {"export --format html", "tone x.wav"}) {
        const auto missing = run(shellQuote(alone + "/voxlinga-dict") + " " + command + " </dev/null");
        EXPECT_EQ(missing.status, 1) << command;
        EXPECT_EQ(missing.err, "voxlinga-dict: cannot run " + full + " for " + command.substr(0, command.find(' ')) +
                                   ": No such file or directory\n");
    }
    const auto romanised = run(shellQuote(alone + "/voxlinga-dict") + " romanise --to yale nei5");
    EXPECT_EQ(romanised.status, 0) << romanised.err;
}

struct BadUseCase {
    const char* name;
    const char* source;    // written to SRC when not null
    std::string arguments; // {SRC}, {WORDS}, {NOTES}, {GOOD}, {OUT} and {MISSING} stand for paths
    std::string message;   // the one line on stderr, after "voxlinga-dict: "
};

// Files that are there in every case, and must be left as they are.
const char* const kWordsFile = "\xe8\x90\xac\xe8\x90\xac\tmaan6 maan6\t3\n";
const char* const kNotesFile = "a file of someone's own\n";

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
    writeText(dir.path("words.tsv"), kWordsFile);
    writeText(dir.path("notes.txt"), kNotesFile);
    const auto expand = [&](const std::string& text) {
        auto s = replaceAll(text, "{SRC}", dir.path("src.tsv"));
        s = replaceAll(s, "{WORDS}", dir.path("words.tsv"));
        s = replaceAll(s, "{NOTES}", dir.path("notes.txt"));
        s = replaceAll(s, "{GOOD}", dir.path("good.mdb"));
        s = replaceAll(s, "{OUT}", dir.path("out.mdb"));
        return replaceAll(s, "{MISSING}", dir.path("missing.mdb"));
    };
    const auto result = run(tool(expand(c.arguments)));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "voxlinga-dict: " + expand(c.message) + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.mdb")));
    const auto text = [](const std::string& path) {
        const auto bytes = readBytes(path);
        return std::string(bytes.begin(), bytes.end());
    };
    if (c.source) {
        EXPECT_EQ(text(dir.path("src.tsv")), c.source);
    }
    EXPECT_EQ(text(dir.path("words.tsv")), kWordsFile);
    EXPECT_EQ(text(dir.path("notes.txt")), kNotesFile);
}

const std::string kUsage =
    "usage: voxlinga-dict build [--password P] SOURCE.tsv... OUT.mdb | voxlinga-dict dump "
    "[--password P] FILE.mdb | voxlinga-dict check [--password P] FILE.mdb | voxlinga-dict "
    "annotate [--password P] [--dict FILE.mdb] [--no-cache] [--user-readings FILE] [--annotated | --read-all] "
    "[FILE...] | "
    "voxlinga-dict export [--password P] --format html|pdf|anki [--romanisation SYSTEM] "
    "[--no-colours] [--dict FILE.mdb] [--no-cache] [--user-readings FILE] [-o FILE] < TEXT | "
    "voxlinga-dict tone [--reference REF.wav]... [--syllables N] FILE.wav... | voxlinga-dict romanise --to SYSTEM "
    "[TEXT...]";

INSTANTIATE_TEST_SUITE_P(
    Invocations, ToolBadUse,
    testing::Values(
        BadUseCase{"NoCommand", nullptr, "", kUsage},
        BadUseCase{"UnknownCommand", nullptr, "convert x", "unknown command \"convert\"; " + kUsage},
        BadUseCase{"MissingArgument", nullptr, "build {SRC}",
                   "usage: voxlinga-dict build [--password P] SOURCE.tsv... OUT.mdb"},
        BadUseCase{"TooManyArguments", nullptr, "dump {GOOD} {GOOD}",
                   "usage: voxlinga-dict dump [--password P] FILE.mdb"},
        BadUseCase{"UnknownOption", nullptr, "check -v {GOOD}", "unknown option -v"},
        BadUseCase{"PasswordWithoutValue", nullptr, "check {GOOD} --password", "--password needs a value"},
        BadUseCase{"SourceMissing", nullptr, "build --password 739 {SRC} {OUT}", "cannot open {SRC}"},
        BadUseCase{"LineWithoutTab", "\xe4\xb8\x87\tmaan6\n\xe5\xa5\xbd hou2\n", "build --password 739 {SRC} {OUT}",
                   "{SRC}:2: expected a character, a tab and a syllable"},
        BadUseCase{"LineWithTwoTabs", "\xe4\xb8\x87\tmaan6\tx\n", "build --password 739 {SRC} {OUT}",
                   "{SRC}:1: expected a character, a tab and a syllable"},
        BadUseCase{"WordWithTooFewSyllables", "\n\xe4\xb8\x87\xe4\xb8\x87\tmaan6\n", "build --password 739 {SRC} {OUT}",
                   "{SRC}:2: \"maan6\" is not one syllable per character of \"\xe4\xb8\x87\xe4\xb8\x87\", separated by "
                   "single spaces"},
        BadUseCase{"WordListedTwice", "\xe4\xb8\x87\tmaan6\n\xe8\x90\xac\xe8\x90\xac\tmaan6 maan6\t3\n",
                   "build --password 739 {WORDS} {SRC} {OUT}",
                   "{SRC}:2: \"\xe8\x90\xac\xe8\x90\xac\" is listed already, on {WORDS}:1"},
        BadUseCase{"WordWithBadFrequency", "\xe4\xb8\x87\xe4\xb8\x87\tmaan6 maan6\t-1\n",
                   "build --password 739 {SRC} {OUT}", "{SRC}:1: \"-1\" is not a frequency (a whole number)"},
        // One past the largest the program reads (2^64).
        BadUseCase{"WordWithTooLargeFrequency", "\xe4\xb8\x87\xe4\xb8\x87\tmaan6 maan6\t18446744073709551616\n",
                   "build --password 739 {SRC} {OUT}",
                   "{SRC}:1: \"18446744073709551616\" is too large a frequency (the largest is 18446744073709551615)"},
        BadUseCase{"WordWithSyllableNotInTheTable", "\xe4\xb8\x87\xe4\xb8\x87\tmaan6 maaw6\n",
                   "build --password 739 {SRC} {OUT}",
                   "{SRC}:1: \"maan6 maaw6\" is not one syllable per character of \"\xe4\xb8\x87\xe4\xb8\x87\", "
                   "separated by single spaces"},
        BadUseCase{"NoToneDigit", "\xe4\xb8\x87\tmaan\n", "build --password 739 {SRC} {OUT}",
                   "{SRC}:1: \"maan\" is not a Jyutping syllable with its tone digit 1-6"},
        BadUseCase{"BrokenUtf8", "\xe4\xb8\tmaan6\n", "build --password 739 {SRC} {OUT}",
                   "{SRC}:1: the line is not valid UTF-8"},
        BadUseCase{"PasswordTooLong", "\xe4\xb8\x87\tmaan6\n", "build --password abcdefghijklmnopqrstu {SRC} {OUT}",
                   "{SRC}: the database password is longer than 20 characters"},
        // The dictionary file forgotten: the last source would have been replaced.
        BadUseCase{"OutputForgotten", "\xe4\xb8\x87\tmaan6\n", "build --password 739 {SRC} {WORDS}",
                   "will not write the dictionary file {WORDS}: the name of a text table; name the dictionary file "
                   "last, or with --output, as OUT.mdb"},
        BadUseCase{"OutputIsNotADatabase", "\xe4\xb8\x87\tmaan6\n", "build --password 739 {SRC} {NOTES}",
                   "will not replace {NOTES}: it is not an Access database; name the dictionary file last, or with "
                   "--output, as OUT.mdb (a new file, or a dictionary file to replace)"},
        BadUseCase{"SourceNamedTwice", "\xe4\xb8\x87\tmaan6\n", "build --password 739 {SRC} {WORDS} {SRC} {OUT}",
                   "{SRC} is named twice as a source"},
        BadUseCase{"OutputOptionNamesASource", "\xe4\xb8\x87\tmaan6\n",
                   "build --password 739 --output {WORDS} {SRC} {WORDS}",
                   "{WORDS} is named both as a source and as the dictionary file to write"},
        BadUseCase{"OutputOptionWithoutFile", nullptr, "build {SRC} -o", "-o needs a file"},
        // Files the program would refuse: no character with its reading.
        BadUseCase{"OnlyWords", nullptr, "build --password 739 {WORDS} {OUT}",
                   "no line of the sources is a character with its syllable (one character, a tab and one syllable): "
                   "the program would refuse the dictionary file, so {OUT} is not written"},
        BadUseCase{"EmptySource", "\n", "build --password 739 {SRC} {OUT}",
                   "no line of the sources is a character with its syllable (one character, a tab and one syllable): "
                   "the program would refuse the dictionary file, so {OUT} is not written"},
        BadUseCase{"DumpMissingFile", nullptr, "dump --password 739 {MISSING}",
                   "Cannot read {MISSING}: the file does not exist"},
        BadUseCase{"CheckWrongPassword", nullptr, "check --password 738 {GOOD}",
                   "Cannot read {GOOD}: the database password is wrong"},
        BadUseCase{"CheckNotADatabase", "\xe4\xb8\x87\tmaan6\n", "check --password 739 {SRC}",
                   "Cannot read {SRC}: the file is too short to be an Access database"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A byte-order mark starting a source, a words or a characters file, is dropped; anywhere
// else it is part of a line.
TEST(Tool, DropsAByteOrderMarkStartingASource)
{
    const std::string bom = "\xEF\xBB\xBF";
    TempDir dir;
    writeText(dir.path("yy.tsv"), bom + kSource);
    writeText(dir.path("words.tsv"), bom + kWordSource);
    const std::string mdb = dir.path("out.mdb");
    const auto built = run(tool("build --password 739 " + shellQuote(dir.path("words.tsv")) + " " +
                                shellQuote(dir.path("yy.tsv")) + " " + shellQuote(mdb)));
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(run(tool("dump --password 739 " + shellQuote(mdb))).out, std::string(kSource) + kWordDump);

    writeText(dir.path("yy.tsv"), std::string(kSource) + bom + "\xe4\xb8\x87\tmaan6\n");
    const auto later = run(tool("build --password 739 " + shellQuote(dir.path("yy.tsv")) + " " + shellQuote(mdb)));
    EXPECT_EQ(later.status, 2);
    EXPECT_NE(later.err.find(dir.path("yy.tsv") + ":5: "), std::string::npos) << later.err;
}

// A huge field is quoted in a message by its first 60 characters only.
TEST(Tool, QuotesTheStartOfAHugeField)
{
    const std::string huge(10 << 20, 'x'), start(60, 'x'), cut = "\"" + start + "\xe2\x80\xa6\"";
    const std::string wan = "\xe4\xb8\x87"; // 万
    struct Case {
        std::string line;
        std::string message;
    };
    for (const Case& c : {Case{huge + "\tmaan6", "\"maan6\" is not one syllable per character of " + cut +
                                                     ", separated by single spaces"},
                          Case{wan + wan + "\t" + huge, cut + " is not one syllable per character of \"" + wan + wan +
                                                            "\", separated by single spaces"},
                          Case{wan + wan + "\tmaan6 maan6\t" + huge, cut + " is not a frequency (a whole number)"},
                          Case{wan + "\t" + huge, cut + " is not a Jyutping syllable with its tone digit 1-6"}}) {
        TempDir dir;
        writeText(dir.path("src.tsv"), c.line + "\n");
        const auto result = run(
            tool("build --password 739 " + shellQuote(dir.path("src.tsv")) + " " + shellQuote(dir.path("out.mdb"))));
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "voxlinga-dict: " + dir.path("src.tsv") + ":1: " + c.message + "\n")
            << result.err.substr(0, 300);
    }
    // An argument too: a command named by 100000 letters.
    const auto result = run(tool(std::string(100000, 'x')));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.rfind("voxlinga-dict: unknown command " + cut + "; ", 0), 0u) << result.err.substr(0, 300);
}

// The dictionary file comes last, or anywhere with --output; an existing one is replaced.
TEST(Tool, OutputLastOrByOptionReplacesADictionaryFile)
{
    TempDir dir;
    writeText(dir.path("yy.tsv"), kSource);
    writeText(dir.path("words.tsv"), kWordSource);
    const auto mdb = dir.path("tongue.mdb");
    const auto byOption =
        run(tool("build --password 739 --output " + shellQuote(mdb) + " " + shellQuote(dir.path("yy.tsv"))));
    ASSERT_EQ(byOption.status, 0) << byOption.err;
    EXPECT_EQ(run(tool("dump --password 739 " + shellQuote(mdb))).out, kSource);
    const auto replaced = run(tool("build --password 739 " + shellQuote(dir.path("yy.tsv")) + " " +
                                   shellQuote(dir.path("words.tsv")) + " " + shellQuote(mdb)));
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(run(tool("dump --password 739 " + shellQuote(mdb))).out, std::string(kSource) + kWordDump);
}

struct OutputCase {
    const char* name;
    std::string arguments; // {GOOD} stands for a dictionary file
};

class ToolOutputLost : public testing::TestWithParam<OutputCase> {};

// Output that cannot be written is no success: status 1 and the reason, for every command.
TEST_P(ToolOutputLost, ExitsWithStatus1AndSaysWhy)
{
    TempDir dir;
    const auto good = dir.path("good.mdb");
    writeDictionaryFile(good, {{"\xe4\xb8\x87", "maan6"}}, {{"\xe4\xb8\x87\xe4\xb8\x87", "maan6 maan6", "3"}}, "739");
    writeText(dir.path("text.txt"), "\xe4\xb8\x87\xe4\xb8\x87\n");
    const auto result = run("(" + tool(replaceAll(GetParam().arguments, "{GOOD}", shellQuote(good))) + " < " +
                            shellQuote(dir.path("text.txt")) + " > /dev/full)");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "voxlinga-dict: cannot write to standard output (No space left on device)\n");
}

INSTANTIATE_TEST_SUITE_P(ToFullDevice, ToolOutputLost,
                         testing::Values(OutputCase{"Check", "check --password 739 {GOOD}"},
                                         OutputCase{"Dump", "dump --password 739 {GOOD}"},
                                         OutputCase{"Annotate", "annotate --password 739 --dict {GOOD}"},
                                         OutputCase{"ReadAll", "annotate --read-all --password 739 --dict {GOOD}"},
                                         OutputCase{"Help", "--help"}, OutputCase{"CommandHelp", "build --help"},
                                         OutputCase{"HelpCommand", "help check"}, OutputCase{"Version", "--version"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The dictionary the build makes from dictionary/data/yy.tsv and cy.tsv, with the installation's password.
TEST(ShippedDictionary, LoadsWithTheInstallationPasswordAndHoldsEverySourceLine)
{
    const std::string mdb = std::string(VOXLINGA_BUILD_DIR) + "/tongue.mdb";
    ASSERT_TRUE(std::filesystem::exists(VOXLINGA_DICTIONARY_SOURCE)) << "no " << VOXLINGA_DICTIONARY_SOURCE;
    ASSERT_TRUE(std::filesystem::exists(mdb)) << "the build made no tongue.mdb at " << mdb;
    const auto installed =
        InstallationSettings::load(QString::fromStdString(std::string(VOXLINGA_BUILD_DIR) + "/install.ini"));
    const auto rows = readDictionaryRows(mdb, installed.dictionaryPassword.toStdString());
    std::string dumped;
    for (const auto& r : rows)
        dumped += r.hz + "\t" + r.py + "\n";
    const auto source = readBytes(VOXLINGA_DICTIONARY_SOURCE);
    EXPECT_EQ(dumped, std::string(source.begin(), source.end()));
    std::string dumpedWords;
    for (const auto& w : readWordRows(mdb, installed.dictionaryPassword.toStdString()))
        dumpedWords += w.cy + "\t" + w.py + "\t" + w.fq + "\n";
    const auto wordSource = readBytes(VOXLINGA_WORD_SOURCE);
    EXPECT_EQ(dumpedWords, std::string(wordSource.begin(), wordSource.end()));
    const auto dictionary = Dictionary::load(mdb, installed.dictionaryPassword.toStdString());
    EXPECT_EQ(dictionary.rowCount(), rows.size());
    EXPECT_EQ(dictionary.skippedRowCount(), 0u);
    EXPECT_GT(dictionary.readings(U'\u4e00').size(), 0u);
}

// What read-all speaks with the shipped dictionary: polyphonic characters in their words,
// in both scripts, the main readings people say alone, and Cantonese characters beyond
// code page 936.
struct ReadAllCase {
    const char* name;
    const char* text;
    const char* readings; // one syllable per character, separated by spaces
};

void PrintTo(const ReadAllCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShippedReadAll : public testing::TestWithParam<ReadAllCase> {};

TEST_P(ShippedReadAll, SpeaksEachCharacterAsItIsSaidInItsWord)
{
    const auto& c = GetParam();
    const std::string mdb = std::string(VOXLINGA_BUILD_DIR) + "/tongue.mdb";
    ASSERT_TRUE(std::filesystem::exists(mdb)) << "the build made no tongue.mdb at " << mdb;
    TempDir dir;
    writeText(dir.path("text.txt"), c.text);
    const auto result = run("(" + tool("annotate --read-all --dict " + shellQuote(mdb)) + " < " +
                            shellQuote(dir.path("text.txt")) + ")");
    ASSERT_EQ(result.status, 0) << result.err;
    std::string spoken;
    for (std::size_t start = 0; start < result.out.size();) {
        const auto tab = result.out.find('\t', start);
        const auto end = result.out.find('\n', tab);
        spoken += (spoken.empty() ? "" : " ") + result.out.substr(tab + 1, end - tab - 1);
        start = end + 1;
    }
    EXPECT_EQ(spoken, c.readings);
}

INSTANTIATE_TEST_SUITE_P(Phrases, ShippedReadAll,
                         testing::Values(ReadAllCase{"Bank", "銀行", "ngan4 hong4"},
                                         ReadAllCase{"Headmasters", "校長局長", "haau6 zoeng2 guk6 zoeng2"},
                                         ReadAllCase{"MusicAndHobby", "音樂愛好", "jam1 ngok6 oi3 hou3"},
                                         ReadAllCase{"NoNeed", "唔使", "m4 sai2"},
                                         ReadAllCase{"Cantonese", "廣東話", "gwong2 dung1 waa2"},
                                         ReadAllCase{"DimSum", "燒賣腸粉", "siu1 maai2 coeng2 fan2"},
                                         ReadAllCase{"Tomorrow", "聽日", "ting1 jat6"},
                                         ReadAllCase{"LegislativeCouncil", "立法會", "laap6 faat3 wui2"},
                                         ReadAllCase{"HandleBecause", "處理因為", "cyu5 lei5 jan1 wai6"},
                                         ReadAllCase{"DocumentBus", "文件巴士", "man4 gin2 baa1 si2"},
                                         ReadAllCase{"SimplifiedWords", "银行校长音乐爱好广东话处理因为",
                                                     "ngan4 hong4 haau6 zoeng2 jam1 ngok6 oi3 hou3 "
                                                     "gwong2 dung1 waa2 cyu5 lei5 jan1 wai6"},
                                         ReadAllCase{"WillAndParticleAlone", "我會去呀", "ngo5 wui5 heoi3 aa4"},
                                         ReadAllCase{"HowAndLooks", "點樣佢個樣", "dim2 joeng2 keoi5 go3 joeng2"},
                                         ReadAllCase{"ThisAloneAndInItsWords", "這這樣这个", "ze5 ze5 joeng6 ze5 go3"},
                                         ReadAllCase{"WordBrokenByALineBreak", "銀\n行", "ngan4 hang4"},
                                         ReadAllCase{"ParticlesBeyondTheCodePage", "係㗎𡃉", "hai6 gaa3 gaa3"},
                                         ReadAllCase{"LiftAndThis", "𨋢𠵱家", "lip1 ji1 gaa1"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Particles that the sources spell with a bare "a" are read in their standard spelling.
INSTANTIATE_TEST_SUITE_P(Particles, ShippedReadAll,
                         testing::Values(ReadAllCase{"Done", "食飯嘞", "sik6 faan6 laak3"},
                                         ReadAllCase{"Question", "得閒嗎", "dak1 haan4 maa3"},
                                         ReadAllCase{"ChangeOfState", "係咪嚹", "hai6 mai6 laa3"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// What speech says: particles at a clause end, A-not-A questions, the auxiliary "will", a classifier after a
// numeral, a verb before an aspect marker, 見到 and a demonstrative's 個 kept whole; and the written words that keep
// their own readings beside them.
INSTANTIATE_TEST_SUITE_P(
    Speech, ShippedReadAll,
    testing::Values(ReadAllCase{"ParticleOfAQuestion", "你食咗飯未呀", "nei5 sik6 zo2 faan6 mei6 aa4"},
                    ReadAllCase{"ParticleOnly", "係唧", "hai6 zek1"},
                    ReadAllCase{"ParticleObviousnessInItsOtherSpelling", "係囖", "hai6 lo1"},
                    ReadAllCase{"ParticleObviousness", "得閒就去囉", "dak1 haan4 zau6 heoi3 lo1"},
                    ReadAllCase{"WillOrNot", "佢會唔會嚟", "keoi5 wui5 m4 wui5 lai4"},
                    ReadAllCase{"PassOrNot", "合唔合格", "hap6 m4 hap6 gaak3"},
                    ReadAllCase{"CanWalkOrNot", "行唔行得", "haang4 m4 haang4 dak1"},
                    ReadAllCase{"AlsoWill", "我哋都會去", "ngo5 dei6 dou1 wui5 heoi3"},
                    ReadAllCase{"OnceInAWhileKeepsItsChangedTone", "耐唔耐", "noi6 m4 noi2"},
                    ReadAllCase{"MorphineIsWritten", "嗎啡", "maa1 fe1"},
                    ReadAllCase{"MeetingIsWritten", "首都會議", "sau2 dou1 wui6 ji5"},
                    ReadAllCase{"SocietyIsWritten", "社會", "se5 wui2"},
                    ReadAllCase{"SecondRow", "第二行", "dai6 ji6 hong4"}, ReadAllCase{"EachLine", "每行", "mui5 hong4"},
                    ReadAllCase{"LineThreeInDigits", "第 3 行", "dai6 hong4"},
                    ReadAllCase{"AGroupIsAWord", "一行人", "jat1 hang4 jan4"},
                    ReadAllCase{"RowOnlyAfterANumeral", "行第二", "hang4 dai6 ji6"},
                    ReadAllCase{"WillSee", "聽日你會見到佢", "ting1 jat6 nei5 wui5 gin3 dou2 keoi5"},
                    ReadAllCase{"SeeAgain", "再見到你", "zoi3 gin3 dou2 nei5"},
                    ReadAllCase{"MeetingWithoutSeeingIsAWord", "總統會見外賓", "zung2 tung2 wui6 gin3 ngoi6 ban1"},
                    ReadAllCase{"ThatSeat", "我鍾意坐嗰個位", "ngo5 zung1 ji3 co5 go2 go3 wai6"},
                    ReadAllCase{"WhichSeat", "邊個位有人坐", "bin1 go3 wai6 jau5 jan4 co5"},
                    ReadAllCase{"UnitsDigitIsAWord", "個位數", "go3 wai2 sou3"},
                    ReadAllCase{"CountedBeforeAnAspectMarker", "我數咗三次", "ngo5 sou2 zo2 saam1 ci3"},
                    ReadAllCase{"CountingMoney", "佢數緊錢", "keoi5 sou2 gan2 cin2"},
                    ReadAllCase{"PlantedBeforeAnAspectMarker", "佢種咗棵樹", "keoi5 zung3 zo2 po1 syu6"},
                    ReadAllCase{"TheSumIsANoun", "嗰條數", "go2 tiu4 sou3"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace voxlinga::test
