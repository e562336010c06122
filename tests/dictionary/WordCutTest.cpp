// WordCutter, the trie's fast cut, against ReferenceCutter, the plain one, on the shipped
// words table and on a real text.
#include "BookText.h"
#include "Dictionary.h"
#include "ReferenceCutter.h"
#include "Words.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <functional>
#include <sstream>

namespace voxlinga::test {
namespace {

using Cut = std::vector<std::pair<std::size_t, std::size_t>>;

Cut fastCut(WordCutter& cutter, std::u32string_view text)
{
    Cut words;
    for (const CutWord& word : cutter.cut(text.data(), text.data() + text.size()))
        words.emplace_back(word.start, word.size);
    return words;
}

std::string utf8(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// The text with its words bracketed, "[银行]人".
std::string shown(std::u32string_view text, const Cut& cut)
{
    std::string out;
    std::size_t at = 0;
    for (const auto& [start, size] : cut) {
        out += utf8(text.substr(at, start - at)) + "[" + utf8(text.substr(start, size)) + "]";
        at = start + size;
    }
    return out + utf8(text.substr(at));
}

// Counts the texts the two cut differently, and shows the first few.
class Comparison {
public:
    Comparison(const std::vector<WordRow>& rows, const Words& words) : m_reference(rows), m_cutter(words) {}

    void check(std::u32string_view text)
    {
        const Cut expected = m_reference.cut(text);
        const Cut actual = fastCut(m_cutter, text);
        m_wordsCut += actual.size();
        if (actual == expected)
            return;
        if (++m_disagreements <= 10)
            m_report << "  plain " << shown(text, expected) << "\n  fast  " << shown(text, actual) << "\n";
    }

    std::size_t disagreements() const { return m_disagreements; }
    // By the fast cut: none would make the agreement empty.
    std::size_t wordsCut() const { return m_wordsCut; }
    std::string report() const { return m_report.str(); }

private:
    ReferenceCutter m_reference;
    WordCutter m_cutter;
    std::size_t m_disagreements = 0;
    std::size_t m_wordsCut = 0;
    std::ostringstream m_report;
};

struct Shipped {
    std::vector<WordRow> rows;
    Words words;
};

// The shipped words table, indexed once for every test.
const Shipped& shipped()
{
    static const Shipped table = [] {
        Shipped loaded{readWordTable(VOXLINGA_WORD_SOURCE), {}};
        loaded.words = Words::fromRows(loaded.rows, Dictionary{});
        return loaded;
    }();
    return table;
}

TEST(WordCut, SmallTablesCutAsScored)
{
    struct Case {
        const char* name;
        std::vector<WordRow> rows;
        const char* text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"TheMoreFrequentWordWins",
         {{"銀行", "ngan4 hong4", "5072"}, {"行人", "haang4 jan4", "300"}},
         "銀行人",
         "[銀行]人"},
        {"EqualCutsTakeTheLaterWord",
         {{"銀行", "ngan4 hong4", "300"}, {"行人", "haang4 jan4", "300"}},
         "銀行人",
         "銀[行人]"},
        {"ALongWordBeatsItsParts",
         {{"中華", "zung1 waa4", "10"}, {"人民", "jan4 man4", "10"}, {"中華人民", "zung1 waa4 jan4 man4", "10"}},
         "中華人民",
         "[中華人民]"},
        {"FrequentPartsBeatARareWhole",
         {{"中華", "zung1 waa4", "100000"}, {"人民", "jan4 man4", "100000"}, {"中華人民", "zung1 waa4 jan4 man4", "0"}},
         "中華人民",
         "[中華][人民]"},
        {"WordsBeyondTheBasicPlane", {{"㩒𨋢", "gam6 lip1", "5"}, {"𨋢門", "lip1 mun4", "1"}}, "㩒𨋢門", "[㩒𨋢]門"},
        {"AWordDoesNotTakeTheVerbFromItsParticle",
         {{"會見", "wui6 gin3", "18420"}, {"見到", "gin3 dou2", "9440"}},
         "會見到",
         "會[見到]"},
        {"AWordDoesNotTakeTheClassifierFromItsDemonstrative",
         {{"個位", "go3 wai2", "35149"}, {"嗰個", "go2 go3", "1"}},
         "嗰個位",
         "[嗰個]位"},
        {"APairMayStandAloneOrInsideALongerWord",
         {{"會見", "wui6 gin3", "10"}, {"嗰個人", "go2 go3 jan4", "1"}},
         "會見到嗰個人",
         "會見到[嗰個人]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Words words = Words::fromRows(c.rows, Dictionary{});
        WordCutter cutter(words);
        const std::u32string text = codePoints(c.text);
        EXPECT_EQ(shown(text, ReferenceCutter(c.rows).cut(text)), c.expected);
        EXPECT_EQ(shown(text, fastCut(cutter, text)), c.expected);
    }
}

TEST(WordCut, AgreesWithThePlainCutOnTheShippedWords)
{
    const Shipped& table = shipped();
    ASSERT_EQ(table.words.wordCount(), table.rows.size());
    std::vector<std::u32string> words;
    for (const WordRow& row : table.rows)
        words.push_back(codePoints(row.cy));
    const std::size_t count = words.size();
    // Each word alone, before its neighbour in the table (which often shares its first
    // characters), and before a word far away.
    const std::vector<std::pair<const char*, std::function<std::u32string(std::size_t)>>> texts = {
        {"alone", [&](std::size_t i) { return words[i]; }},
        {"with its neighbour", [&](std::size_t i) { return words[i] + words[(i + 1) % count]; }},
        {"with a far word", [&](std::size_t i) { return words[i] + words[(i + count / 2) % count]; }},
    };
    for (const auto& [name, text] : texts) {
        Comparison comparison(table.rows, table.words);
        for (std::size_t i = 0; i < count; ++i)
            comparison.check(text(i));
        EXPECT_EQ(comparison.disagreements(), 0u) << "each word " << name << ":\n" << comparison.report();
        EXPECT_GE(comparison.wordsCut(), count) << "each word " << name;
    }
}

TEST(WordCut, AgreesWithThePlainCutOnARealText)
{
    const QString book = bench::bookText(200'000);
    ASSERT_FALSE(book.isEmpty()) << "no real text: the Chinese manual pages (manpages-zh, which "
                                    "tools/install-deps.sh installs) are missing";
    const QList<uint> ucs4 = book.toUcs4();
    const std::u32string text(ucs4.begin(), ucs4.end());
    Comparison comparison(shipped().rows, shipped().words);
    // As the conversion cuts it, in runs between ASCII characters; and whole.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start;
        while (end < text.size() && text[end] >= 0x80)
            ++end;
        if (end > start)
            comparison.check(std::u32string_view(text).substr(start, end - start));
        start = end + 1;
    }
    comparison.check(text);
    EXPECT_EQ(comparison.disagreements(), 0u) << comparison.report();
    EXPECT_GT(comparison.wordsCut(), 1000u);
}

} // namespace
} // namespace voxlinga::test
