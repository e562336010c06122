#include "ReadingFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace voxlinga {
namespace {

using test::readingOf;

// The cells of a block written out: "[我]" for a character with a reading, "|" before a cell a
// line may break before.
QString cellPicture(const ReadingText& text, std::size_t block)
{
    QString picture;
    for (const ReadingCell& cell : text.cells(block)) {
        if (!cell.joinsPrevious && !picture.isEmpty())
            picture += u'|';
        const QString written = text.text().mid(cell.start, cell.length);
        picture += cell.entry >= 0 ? u'[' + written + u']' : written;
    }
    return picture;
}

TEST(ReadingText, KeepsEveryCharacterAndBreaksOnlyBetweenWords)
{
    struct Case {
        const char* text;
        const char* picture;
    };
    const Case cases[] = {
        // Digits, Latin words and punctuation stay, each Latin word whole, marks with what they close.
        {"我哋3點半喺MTR站等，OK？", "[我]|[哋]|3|[點]|[半]|[喺]|MTR|[站]|[等]，|OK？"},
        // A word's characters go together.
        {"銀行巴士", "[銀][行]|[巴][士]"},
        // An opening mark goes with what follows; a space hangs after its word.
        {"「巴士」 我", "「[巴][士]」 |[我]"},
        // A character outside the Basic Multilingual Plane is one cell.
        {"我\xF0\xA0\x80\x80我", "[我]|\xF0\xA0\x80\x80|[我]"},
    };
    for (const Case& c : cases) {
        const auto text = readingOf(QString::fromUtf8(c.text));
        ASSERT_EQ(text->blockCount(), 1u) << c.text;
        EXPECT_EQ(cellPicture(*text, 0), QString::fromUtf8(c.picture)) << c.text;
    }
}

TEST(ReadingText, ParagraphsAreBlocksAndLineBreaksAreNotCells)
{
    const auto text = readingOf(QStringLiteral("我\r\n\n銀行\u2029等\n"));
    ASSERT_EQ(text->blockCount(), 4u);
    EXPECT_EQ(cellPicture(*text, 0), QStringLiteral("[我]"));
    EXPECT_EQ(cellPicture(*text, 1), QString()); // the blank line stays a line
    EXPECT_EQ(cellPicture(*text, 2), QStringLiteral("[銀][行]"));
    EXPECT_EQ(cellPicture(*text, 3), QStringLiteral("[等]"));
    for (std::size_t block = 0; block < text->blockCount(); ++block)
        EXPECT_TRUE(text->endsParagraph(block));
    // Each entry is found in the block that holds it.
    for (std::size_t entry = 0; entry < text->result().playListSize(); ++entry) {
        const auto [start, end] = text->blockRange(text->blockOfEntry(entry));
        const auto at = qsizetype(text->result().textPosition(entry));
        EXPECT_TRUE(at >= start && at < end) << entry;
    }
}

TEST(ReadingText, LongParagraphsAreCutBetweenWords)
{
    // Words of two characters throughout: a cut anywhere but between two of them would split one.
    QString paragraph;
    while (paragraph.size() < 3 * ReadingText::kLongestBlock + 1)
        paragraph += QStringLiteral("銀行");
    const auto text = readingOf(paragraph + QStringLiteral("\n我"));
    ASSERT_GE(text->blockCount(), 4u);
    qsizetype next = 0;
    for (std::size_t block = 0; block + 1 < text->blockCount(); ++block) {
        const auto [start, end] = text->blockRange(block);
        EXPECT_EQ(start, next) << "nothing between two blocks is lost";
        EXPECT_LE(end - start, ReadingText::kLongestBlock);
        EXPECT_EQ(start % 2, 0) << "a block begins with a word";
        EXPECT_EQ(text->endsParagraph(block), block + 2 == text->blockCount());
        next = end;
    }
    EXPECT_EQ(next, paragraph.size());
}

TEST(ReadingText, ChangedToneIsARiseOrHighLevelOfTheSameSyllable)
{
    struct Case {
        const char* inContext;
        const char* main;
        bool changed;
    };
    const Case cases[] = {
        {"neoi2", "neoi5", true}, // 仔女
        {"si2", "si6", true},     // 巴士
        {"maa1", "maa4", true},   // 媽媽, as said to her
        {"hou3", "hou2", false},  // another reading, not a changed tone
        {"hong4", "hang4", false}, {"zai2", "zai2", false}, {"m4", "m4", false},
    };
    for (const Case& c : cases) {
        const auto base = changedToneBase(QString::fromLatin1(c.inContext), QString::fromLatin1(c.main));
        EXPECT_EQ(base.has_value(), c.changed) << c.inContext << " / " << c.main;
        if (c.changed) {
            EXPECT_EQ(*base, QString::fromLatin1(c.main));
        }
    }
    const auto text = readingOf(QStringLiteral("仔女巴士好"));
    EXPECT_FALSE(text->changedToneBase(0)); // 仔
    EXPECT_EQ(text->changedToneBase(1), QStringLiteral("neoi5"));
    EXPECT_EQ(text->changedToneBase(3), QStringLiteral("si6"));
    EXPECT_FALSE(text->changedToneBase(4)); // 好 alone, by its main reading
}

} // namespace
} // namespace voxlinga
