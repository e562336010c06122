// The listening drill's window, by keys alone, on the offscreen platform (no sound server:
// what would be played is told by syllablePlayed).
#include "ListeningDrillWindow.h"
#include "ObjectNames.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace voxlinga {
namespace {

// Each test gets a new window with the same seed, so the score starts at nothing and no answer
// carries over from another test.
class ListeningDrillWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Upper case makes the spelling differ from the drill's own syllable, so a label that
        // skipped the spelling function would show.
        window.setSpelling([](const QString& syllable) { return syllable.toUpper(); });
        window.show();
        window.activateWindow();
        // Shortcuts reach only an active window, so no key may be sent before this wait succeeds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QString text(const char* name) const { return window.findChild<QLabel*>(QLatin1String(name))->text(); }

    // The text's syllables: si3's pair with si6 comes first.
    ListeningDrillWindow window{{"si3"}, 42};
};

TEST_F(ListeningDrillWindowTest, TheButtonsShowThePairAsSpelled)
{
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(window.drill().pair(), (SyllablePair{"si3", "si6", Contrast::Tones3And6}));
    EXPECT_TRUE(window.drill().fromText());
    EXPECT_EQ(window.findChild<QPushButton*>(QLatin1String(objectName::drillFirstButton))->text(),
              QStringLiteral("1  SI3"));
    EXPECT_EQ(window.findChild<QPushButton*>(QLatin1String(objectName::drillSecondButton))->text(),
              QStringLiteral("2  SI6"));
}

// Each round asks two questions, the first answered wrong and the second right, so the score reads
// 0 / 1 and 1 / 2 with the digits, then 1 / 3 and 2 / 4 with the arrows.
TEST_F(ListeningDrillWindowTest, KeysAnswerReplayAndGoOn)
{
    struct Case {
        const char* name;
        Qt::Key first;  // the key that picks the first syllable
        Qt::Key second; // and the second
    };
    const Case cases[] = {{"digits", Qt::Key_1, Qt::Key_2}, {"arrows", Qt::Key_Left, Qt::Key_Right}};
    int asked = 0;
    int right = 0;
    for (const Case& c : cases) {
        // A new spy each round starts empty, which the checks on its size rely on.
        QSignalSpy played(&window, &ListeningDrillWindow::syllablePlayed);
        for (Qt::Key replay : {Qt::Key_Space, Qt::Key_R}) {
            QTest::keyClick(&window, replay);
            ASSERT_FALSE(played.isEmpty()) << c.name;
            // Taking the signal out leaves the spy empty for the next key. The isEmpty check after
            // the wrong answer thus proves both that each replay key played once and that the
            // answer itself played nothing.
            EXPECT_EQ(played.takeLast().at(0).toString(), window.drill().playedSyllable()) << c.name;
        }
        // Wrong first; then the other key changes no score but plays its syllable, to compare.
        const bool playedFirst = window.drill().playedChoice() == 0;
        QTest::keyClick(&window, playedFirst ? c.second : c.first);
        ASSERT_TRUE(played.isEmpty()) << c.name;
        // The wrong syllable was picked first, so the remaining key is that of the played one. It
        // would have been right, yet the score below must not count it.
        QTest::keyClick(&window, playedFirst ? c.first : c.second);
        ASSERT_EQ(played.size(), 1) << c.name;
        EXPECT_EQ(played.takeLast().at(0).toString(), window.drill().playedSyllable()) << c.name;
        ++asked;
        EXPECT_TRUE(text(objectName::drillVerdict).contains(window.drill().playedSyllable().toUpper())) << c.name;
        EXPECT_TRUE(text(objectName::drillScore).contains(QStringLiteral("%1 / %2").arg(right).arg(asked)))
            << c.name << " " << text(objectName::drillScore).toStdString();
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_FALSE(window.drill().answered()) << c.name;
        EXPECT_EQ(played.size(), 1) << c.name << ": the next question plays at once";
        // Which syllable is played can differ in the new question, so the right key is worked out
        // again.
        const bool nowFirst = window.drill().playedChoice() == 0;
        QTest::keyClick(&window, nowFirst ? c.first : c.second);
        ++asked;
        ++right;
        EXPECT_TRUE(text(objectName::drillScore).contains(QStringLiteral("%1 / %2").arg(right).arg(asked))) << c.name;
        // The keypad's Enter must go on just as Return does: if it did not, the first answer key
        // of the arrows round would play a syllable instead of answering, and the isEmpty check
        // there would fail.
        QTest::keyClick(&window, Qt::Key_Enter);
    }
}

TEST_F(ListeningDrillWindowTest, EscClosesTheDrillAndNothingElse)
{
    // The main window's Esc ends the program, from every window.
    QWidget mainWindow;
    auto* exit = new QAction(&mainWindow);
    exit->setShortcut(Qt::Key_Escape);
    // With this context the shortcut is live in every window of the program, so Esc pressed in the
    // drill would trigger it unless the drill takes the key first.
    exit->setShortcutContext(Qt::ApplicationShortcut);
    mainWindow.addAction(exit);
    QSignalSpy exited(exit, &QAction::triggered);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    // Showing the main window may have taken the focus, so the drill is made active again before
    // Esc is sent.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(exited.isEmpty());
}

} // namespace
} // namespace voxlinga
