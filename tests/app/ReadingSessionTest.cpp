// The reading logic on its own: no widget, a speaker that notes what it is asked to say.
#include "ReadingSession.h"

#include "../reading/ReadingFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace voxlinga {
namespace {

struct Said {
    QStringList syllables;
    Pace pace;
    std::vector<std::chrono::milliseconds> pausesAfter;
};

class ReadingSessionTest : public ::testing::Test {
protected:
    ReadingSessionTest()
    {
        // The returned count is the request number that follow() later takes: the first reading is
        // 1, the second 2. Clearing the list starts the numbers again at 1.
        session.setSpeaker([this](const PlayList& playList, Pace pace) {
            said.push_back({playList.syllables, pace, playList.pausesAfter});
            return quint64(said.size());
        });
        QObject::connect(&session, &ReadingSession::spokenEntryChanged,
                         [this](std::ptrdiff_t entry) { spoken.push_back(entry); });
        show(QStringLiteral("我哋喺銀行等巴士。"));
    }

    void show(const QString& text)
    {
        session.setConversion(text, convertText(text, test::readingDictionary(), test::readingWords()).result);
    }

    ReadingSession session;
    std::vector<Said> said;
    std::vector<std::ptrdiff_t> spoken;
};

TEST_F(ReadingSessionTest, ReadsWhatIsAskedAtThePaceChosen)
{
    // The text has nine entries, 0 to 8. The closing 。 is one of them and is read dau6 here, which
    // is why readEntries(6, 99) gives three syllables: the end is exclusive and is cut to the
    // text.
    session.setPace(Pace::Slow);
    session.readAll();
    session.readWord(4); // 行, in 銀行
    session.readEntries(6, 99);
    session.playSyllable(QStringLiteral("si2"));
    session.readEntries(3, 3); // nothing
    ASSERT_EQ(said.size(), 4u);
    EXPECT_EQ(said[0].syllables.join(u' '), QStringLiteral("ngo5 dei6 hai2 ngan4 hong4 dang2 baa1 si2 dau6"));
    EXPECT_EQ(said[0].pace, Pace::Slow);
    EXPECT_EQ(said[1].syllables.join(u' '), QStringLiteral("ngan4 hong4"));
    EXPECT_EQ(said[2].syllables.join(u' '), QStringLiteral("baa1 si2 dau6"));
    EXPECT_EQ(said[3].pace, Pace::Whole) << "a syllable alone is its whole recording";
}

TEST_F(ReadingSessionTest, FollowsOnlyReadingsOfTheTextShown)
{
    // follow() takes a request number and a position within that request. Request 1 starts at
    // entry 3, so position 1 marks entry 4 and position 0 marks entry 3.
    session.readEntries(3, 5);                   // request 1: 銀行
    session.playSyllable(QStringLiteral("si2")); // request 2: a button, not followed
    session.follow(1, 1);
    EXPECT_EQ(session.spokenEntry(), 4);
    session.follow(2, 0);
    EXPECT_EQ(session.spokenEntry(), -1);
    session.follow(1, 0);
    session.follow(1, 7); // past the text: nothing is marked
    EXPECT_EQ(session.spokenEntry(), -1);
    session.follow(1, 0);
    show(QStringLiteral("巴士")); // a new text forgets what was read of the old one
    EXPECT_EQ(session.spokenEntry(), -1);
    session.follow(1, 0);
    EXPECT_EQ(session.spokenEntry(), -1);
    session.readAll();
    session.follow(3, 1);
    session.stopFollowing();
    // The signal comes only when the mark changes. Following request 1 after the new text leaves
    // the mark at -1 and so adds nothing to this list.
    EXPECT_EQ(spoken, (std::vector<std::ptrdiff_t>{4, -1, 3, -1, 3, -1, 1, -1}));
}

// What was said, each syllable followed by "+" and its pause when it has one.
QString withPauses(const Said& said)
{
    QStringList parts;
    // The pause list may be shorter than the syllable list; a syllable beyond its end counts as
    // having no pause.
    for (qsizetype i = 0; i < said.syllables.size(); ++i) {
        const std::size_t at = std::size_t(i);
        const auto pause = at < said.pausesAfter.size() ? said.pausesAfter[at].count() : 0;
        parts << (pause > 0 ? QStringLiteral("%1+%2").arg(said.syllables[i]).arg(pause) : said.syllables[i]);
    }
    return parts.join(u' ');
}

TEST_F(ReadingSessionTest, PausesWhereAReaderPauses)
{
    struct Case {
        const char* text;
        const char* heard;
    };
    const Case cases[] = {
        {"我哋，喺站等", "ngo5 dei6+300 hai2 zaam6 dang2"},
        {"我、哋；點：半", "ngo5+300 dei6+300 dim2+300 bun3"},
        {"我！哋？點…半", "ngo5+500 dei6+500 dim2+500 bun3"},
        {"我､哋｡點", "ngo5+300 dei6+500 dim2"},
        {"我, 哋. 點3.5半 1,000等:30", "ngo5+300 dei6+500 dim2 bun3 dang2"},
        {"我 哋abc喺「站」等", "ngo5 dei6 hai2 zaam6 dang2"},
        {"我哋\n喺站", "ngo5 dei6+500 hai2 zaam6"},
        {"我，\n哋", "ngo5+500 dei6"},
        {"我！」，哋", "ngo5+500 dei6"},
        {"我哋\n\n喺站", "ngo5 dei6+800 hai2 zaam6"},
        {"我哋，\r\n \t\r\n喺", "ngo5 dei6+800 hai2"},
        {"我哋\nabc\n喺", "ngo5 dei6+500 hai2"},
        {"銀行，", "ngan4 hong4+300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row must leave exactly one reading, so the one from the row before is dropped
        // first.
        said.clear();
        show(QString::fromUtf8(c.text));
        session.readAll();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(withPauses(said[0]), QString::fromUtf8(c.heard));
    }
}

TEST_F(ReadingSessionTest, ASelectionAndAWordKeepTheirPauses)
{
    show(QStringLiteral("我哋，喺銀行！等巴士"));
    said.clear();
    // Punctuation such as ， and ！ has no entry here, so 哋 is 1 and 行 is 4. The pause after 行 stays
    // although the reading ends there.
    session.readEntries(1, 5); // 哋，喺銀行
    session.readWord(4);       // 銀行！
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(withPauses(said[0]), QStringLiteral("dei6+300 hai2 ngan4 hong4+500"));
    EXPECT_EQ(withPauses(said[1]), QStringLiteral("ngan4 hong4+500"));
}

TEST_F(ReadingSessionTest, SpellsWithTheSpellingChosen)
{
    int changes = 0;
    QObject::connect(&session, &ReadingSession::spellingChanged, [&changes] { ++changes; });
    EXPECT_EQ(session.spell(QStringLiteral("si2")), QStringLiteral("si2"));
    session.setSpelling([](const QString& syllable) { return syllable.toUpper(); });
    EXPECT_EQ(session.spell(QStringLiteral("si2")), QStringLiteral("SI2"));
    // Only setSpelling() raises the signal; the calls to spell() do not.
    EXPECT_EQ(changes, 1);
    // What is said stays the dictionary's syllable.
    session.readWord(6);
    EXPECT_EQ(said.back().syllables.join(u' '), QStringLiteral("baa1 si2"));
}

TEST_F(ReadingSessionTest, ANewTextIsSharedNotCopied)
{
    // Holding this pointer across the change shows that a new text gets a new reading object and
    // the old one is not rewritten in place.
    const auto before = session.sharedReading();
    show(QStringLiteral("仔女"));
    EXPECT_EQ(before->text(), QStringLiteral("我哋喺銀行等巴士。")) << "a view holding the old text keeps it whole";
    EXPECT_EQ(session.reading().text(), QStringLiteral("仔女"));
    session.clear();
    EXPECT_EQ(session.conversion().playListSize(), 0u);
    // With an empty text the speaker is not called at all, not even with an empty play list.
    session.readAll();
    EXPECT_TRUE(said.empty());
}

} // namespace
} // namespace voxlinga
