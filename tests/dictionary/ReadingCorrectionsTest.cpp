/*
 * Parses small correction lists from strings, changes them and compares the resulting text byte
 * for byte. ReadingCorrections::parse keeps good lines as corrections and reports the others
 * through badLines(), while text() gives back the whole list as it would be saved. Most changes
 * made with set, remove and merge start from the five lines of kFile and are judged by that text.
 * The last test goes through a real file in a temporary folder.
 */
#include "ReadingCorrections.h"
#include "Files.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace voxlinga {
namespace {

using Syllables = std::vector<std::string>;

// A hand-edited file: a comment, a blank line, two corrections with a bad line between them.
constexpr char kFile[] = "# my readings\n"
                         "\n"
                         "呢間\tni1 gaan1\n"
                         "行\thaang4 hang4\n"
                         "行\tHAANG4\t12\n";

// Every line is parsed after a comment line, so a bad one must be reported as number 2: comment
// lines count in the numbering.
TEST(ReadingCorrectionsFile, ReadsEachGoodLineAndNamesEachBadOneByNumber)
{
    using Fault = CorrectionError::Fault;
    // A null reason marks a good line; its fault and subject are fillers that the loop does not
    // compare.
    struct Case {
        const char* line;
        const char* reason; // a part of the message; none for a good line
        Fault fault;
        const char* subject;
    };
    // The subject is the piece at fault: the word when the count is wrong, the field for a
    // frequency, the single syllable for a spelling. Two spaces between syllables make the count
    // wrong, and "haang" fails for want of a tone digit.
    const Case cases[] = {
        {"呢間\tni1 gaan1", nullptr, {}, ""},
        {"行\thaang4\t30", nullptr, {}, ""},
        {"行\thaang4 hang4", "one syllable per character", Fault::SyllableCount, "行"},
        {"呢間\tni1  gaan1", "one syllable per character", Fault::SyllableCount, "呢間"},
        {"行", "expected a word, a tab", Fault::Fields, ""},
        {"行\thaang4\t3\tx", "expected a word, a tab", Fault::Fields, ""},
        {"行\thaang4\tmany", "not a frequency", Fault::Frequency, "many"},
        {"行\thaang", "not a Jyutping syllable", Fault::NotASyllable, "haang"},
        {"\xff\thaang4", "not UTF-8", Fault::NotUtf8, ""},
    };
    for (const Case& c : cases) {
        const ReadingCorrections read = ReadingCorrections::parse(std::string("# first\n") + c.line + "\n");
        if (!c.reason) {
            EXPECT_TRUE(read.badLines().empty()) << c.line;
            EXPECT_FALSE(read.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(read.badLines().size(), 1u) << c.line;
        EXPECT_EQ(read.badLines().front().number, 2u) << c.line;
        EXPECT_NE(read.badLines().front().reason.find(c.reason), std::string::npos) << read.badLines().front().reason;
        EXPECT_EQ(read.badLines().front().fault, c.fault) << c.line;
        EXPECT_EQ(read.badLines().front().subject, c.subject) << c.line;
        EXPECT_TRUE(read.empty()) << c.line;
    }
}

TEST(ReadingCorrectionsFile, UsesTheRestOfAFileWithABadLine)
{
    const ReadingCorrections read = ReadingCorrections::parse(kFile);
    ASSERT_EQ(read.badLines().size(), 1u);
    EXPECT_EQ(read.badLines().front().number, 4u);
    ASSERT_NE(read.find("呢間"), nullptr);
    EXPECT_EQ(*read.find("呢間"), (Syllables{"ni1", "gaan1"}));
    ASSERT_NE(read.alone(U'行'), nullptr);
    EXPECT_EQ(*read.alone(U'行'), "haang4"); // in lower case, as the dictionary writes syllables
    // The text is kept as read: the bad line, the capitals and the frequency 12 survive parsing.
    EXPECT_EQ(read.text(), kFile);
}

TEST(ReadingCorrectionsFile, ChangesRewriteOnlyTheirOwnLines)
{
    struct Case {
        const char* name;
        void (*change)(ReadingCorrections&);
        const char* text;
    };
    const Case cases[] = {
        {"new correction at the end",
         [](ReadingCorrections& c) {
             c.set("數錢", {"sou2", "cin2"});
         },
         "# my readings\n\n呢間\tni1 gaan1\n行\thaang4 hang4\n行\tHAANG4\t12\n數錢\tsou2 cin2\n"},
        {"correction changed in place",
         [](ReadingCorrections& c) {
             c.set("呢間", {"NE1", "gaan1"});
         },
         "# my readings\n\n呢間\tne1 gaan1\n行\thaang4 hang4\n行\tHAANG4\t12\n"},
        {"correction undone", [](ReadingCorrections& c) { EXPECT_TRUE(c.remove("呢間")); },
         "# my readings\n\n行\thaang4 hang4\n行\tHAANG4\t12\n"},
        {"nothing to undo", [](ReadingCorrections& c) { EXPECT_FALSE(c.remove("銀行")); }, kFile},
        {"a correction given twice undone",
         [](ReadingCorrections& c) {
             // Replaces the kFile list; one remove must then drop both lines for the character, or
             // the other reading would remain.
             c = ReadingCorrections::parse("行\thong4\n數\tsou2\n行\thaang4\n");
             EXPECT_TRUE(c.remove("行"));
             EXPECT_EQ(c.alone(U'行'), nullptr);
         },
         "數\tsou2\n"},
        {"a teacher's list merged",
         [](ReadingCorrections& c) {
             // The incoming reading replaces the good line for the same character, frequency
             // included, and a new word goes to the end. The incoming bad line is left out, while
             // the list's own bad line stays.
             c.merge(ReadingCorrections::parse("行\thong4\n數\tsou2\nbad line\n"));
             EXPECT_EQ(*c.alone(U'行'), "hong4");
         },
         "# my readings\n\n呢間\tni1 gaan1\n行\thaang4 hang4\n行\thong4\n數\tsou2\n"},
    };
    for (const Case& c : cases) {
        ReadingCorrections corrections = ReadingCorrections::parse(kFile);
        c.change(corrections);
        EXPECT_EQ(corrections.text(), c.text) << c.name;
    }
}

TEST(ReadingCorrectionsFile, RefusesACorrectionThatIsNoReading)
{
    ReadingCorrections corrections;
    // In turn: too few syllables, no tone, no such syllable, an empty word whose zero syllables do
    // match its length, and bytes that are not UTF-8.
    for (const auto& [word, syllables] : std::vector<std::pair<std::string, Syllables>>{
             {"呢間", {"ni1"}}, {"行", {"haang"}}, {"行", {"xyz4"}}, {"", {}}, {"\xff", {"ni1"}}}) {
        EXPECT_THROW(corrections.set(word, syllables), CorrectionError) << word;
    }
    EXPECT_TRUE(corrections.empty());
    EXPECT_EQ(corrections.text(), "");
}

TEST(ReadingCorrectionsFile, IsReplacedWholeAndReadBack)
{
    test::TempDir folder;
    const std::string path = folder.path("readings.tsv");
    EXPECT_TRUE(ReadingCorrections::readFile(path).empty()); // no file yet: no corrections
    test::writeText(path, kFile);
    // A second name of the old file keeps the old bytes: the new ones went to a file put in its place.
    const std::string oldName = folder.path("old.tsv");
    ASSERT_EQ(::link(path.c_str(), oldName.c_str()), 0);
    ReadingCorrections corrections = ReadingCorrections::readFile(path);
    // A word in the file starts with this character, but the character alone is a new entry, so
    // its line goes to the end.
    corrections.set("呢", {"ni1"});
    corrections.writeFile(path);
    EXPECT_EQ(*readWholeFile(oldName, 1 << 20), kFile);
    EXPECT_EQ(*readWholeFile(path, 1 << 20), std::string(kFile) + "呢\tni1\n");
    EXPECT_EQ(*ReadingCorrections::readFile(path).alone(U'呢'), "ni1");
}

} // namespace
} // namespace voxlinga
