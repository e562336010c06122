// voxlinga-dict annotate as a filter: it reads the files named as cat does, and a reader
// that stops early ends it quietly.
#include "DictionaryFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace voxlinga::test {
namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

const char* const kMaan = "\xe4\xb8\x87";
const char* const kHou = "\xe5\xa5\xbd";

struct InputCase {
    const char* name;
    std::string files; // {A} holds 万, {B} 好, standard input 好万; {MISSING} and {FOLDER} cannot be read
    std::string out;
    int status;
    std::string err; // {MISSING} and {FOLDER} stand for their paths
};

class AnnotateInput : public testing::TestWithParam<InputCase> {};

TEST_P(AnnotateInput, ReadsTheFilesInTurnAsCatDoes)
{
    TempDir dir;
    const auto mdb = dir.path("tongue.mdb");
    writeDictionaryFile(mdb, {{kMaan, "maan6"}, {kHou, "hou2"}}, "739");
    writeText(dir.path("a.txt"), kMaan);
    writeText(dir.path("b.txt"), kHou);
    writeText(dir.path("in.txt"), std::string(kHou) + kMaan);
    const auto paths = [&](std::string text) {
        text = replaceAll(text, "{A}", dir.path("a.txt"));
        text = replaceAll(text, "{B}", dir.path("b.txt"));
        text = replaceAll(text, "{MISSING}", dir.path("missing.txt"));
        return replaceAll(text, "{FOLDER}", dir.path(""));
    };
    const auto result = run("(" + shellQuote(VOXLINGA_TOOL) + " annotate --password 739 --dict " + shellQuote(mdb) +
                            " " + paths(GetParam().files) + " < " + shellQuote(dir.path("in.txt")) + ")");
    EXPECT_EQ(result.status, GetParam().status) << result.err;
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err, paths(GetParam().err));
}

const std::string kMaanLine = std::string(kMaan) + "\tmaan6\n";
const std::string kHouLine = std::string(kHou) + "\thou2\n";

INSTANTIATE_TEST_SUITE_P(
    Files, AnnotateInput,
    testing::Values(InputCase{"NoneReadsStandardInput", "", kHouLine + kMaanLine, 0, ""},
                    InputCase{"OneAfterTheOther", "{B} {A}", kHouLine + kMaanLine, 0, ""},
                    InputCase{"DashIsStandardInput", "{A} - {B}", kMaanLine + kHouLine + kMaanLine + kHouLine, 0, ""},
                    InputCase{"MissingFileIsNamedAndTheRestRead", "{A} {MISSING} {B}", kMaanLine + kHouLine, 1,
                              "voxlinga-dict: {MISSING}: No such file or directory\n"},
                    InputCase{"FolderIsNamedAndTheRestRead", "{FOLDER} {B}", kHouLine, 1,
                              "voxlinga-dict: {FOLDER}: Is a directory\n"}),
    [](const testing::TestParamInfo<InputCase>& input) { return std::string(input.param.name); });

// Far more output than a pipe holds, its reader gone after one line: status 0, not a word.
TEST(AnnotateOutput, EndsQuietlyWhenItsReaderStops)
{
    TempDir dir;
    const auto mdb = dir.path("tongue.mdb");
    writeDictionaryFile(mdb, {{kMaan, "maan6"}}, "739");
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += kMaan;
    writeText(dir.path("in.txt"), text);
    for (const char* mode : {"", "--annotated", "--read-all"}) {
        SCOPED_TRACE(mode);
        const auto status = dir.path("status");
        const auto result =
            run("({ " + shellQuote(VOXLINGA_TOOL) + " annotate " + mode + " --password 739 --dict " + shellQuote(mdb) +
                " " + shellQuote(dir.path("in.txt")) + "; echo $? >" + shellQuote(status) + "; } | head -c 10)");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out.size(), 10u);
        const auto exitStatus = readBytes(status);
        EXPECT_EQ(std::string(exitStatus.begin(), exitStatus.end()), "0\n");
    }
}

// A book's lines are made in parts side by side: they come whole and in the text's order,
// in each form, the text's characters in no order that a misplaced part could repeat.
TEST(AnnotateOutput, ABooksLinesComeInTheTextsOrder)
{
    TempDir dir;
    const auto mdb = dir.path("tongue.mdb");
    writeDictionaryFile(mdb, {{kMaan, "maan6"}, {kHou, "hou2"}, {kHou, "hou3"}}, "739");
    std::string text, readAll, readings;
    std::uint32_t state = 1;
    for (int i = 0; i < 150000; ++i) {
        state = state * 1103515245u + 12345u;
        const bool maan = (state >> 16) & 1;
        text += std::string(maan ? kMaan : kHou) + (i % 7 == 0 ? "\n" : "");
        readAll += maan ? kMaanLine : kHouLine;
        readings += maan ? kMaanLine : std::string(kHou) + "\thou2\thou3\n";
    }
    writeText(dir.path("in.txt"), text);
    for (const auto& [mode, expected] : {std::pair{"--read-all", readAll}, std::pair{"", readings}}) {
        SCOPED_TRACE(mode);
        const auto result = run(shellQuote(VOXLINGA_TOOL) + " annotate " + mode + " --password 739 --dict " +
                                shellQuote(mdb) + " " + shellQuote(dir.path("in.txt")));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(result.out == expected) << "the lines differ";
    }
}

} // namespace
} // namespace voxlinga::test
