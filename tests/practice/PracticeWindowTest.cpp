// The practice window end to end: a private sound server's default input is a pipe that
// plays the speaker's recordings in real time; the window learns his range from si1, si3
// and si4, keeps it in Voxlinga.ini and judges his attempts; no voice and no server give
// a message.
#include "PracticeWindow.h"
#include "MicrophoneRecorder.h"
#include "PulseDaemon.h"
#include "Recording.h"
#include "Voice.h"
#include "VoiceInput.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

namespace voxlinga::test {
namespace {

class PracticeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString pipe = m_folder.filePath("voice.fifo");
        const QString problem = m_daemon.start({VoiceInput::module(pipe)});
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        const QString noInput = m_input.start(pipe);
        ASSERT_TRUE(noInput.isEmpty()) << noInput.toStdString();
        m_ini = m_folder.filePath("Voxlinga.ini");
        QFile file(m_ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOtherSettings);
    }

    // Records one attempt in which the sound server's input plays `names` one after the
    // other (syllables of the voice, or WAV files); false when the window gave up on it.
    bool say(PracticeWindow& window, const QStringList& names)
    {
        QSignalSpy failed(&window, &PracticeWindow::attemptFailed);
        const QString before = window.messageText();
        window.recordAttempt();
        // Speak once the window listens.
        if (!QTest::qWaitFor([&] { return window.messageText().startsWith(QStringLiteral("请说")); }, 10000))
            return false;
        QByteArray pcm;
        for (const QString& name : names)
            pcm += Recording::load(name.endsWith(".wav") ? name : m_voice.wav(name)).pcm;
        m_input.say(pcm);
        return QTest::qWaitFor([&] { return !window.messageText().startsWith(QStringLiteral("请说")); }, 10000) &&
               failed.isEmpty();
    }

    static constexpr char kOtherSettings[] = "\xEF\xBB\xBF[MainForm]\r\nLeft=$10\r\n; kept as it is\r\nTop=99\r\n";
    QTemporaryDir m_folder;
    PulseDaemon m_daemon;
    VoiceInput m_input;
    QString m_ini;
    VoiceFolder m_voice;
};

TEST_F(PracticeWindowTest, LearnsTheRangeThenJudgesEachAttempt)
{
    PracticeWindow window({}, 0, m_ini);
    window.show();
    ASSERT_TRUE(window.isSettingRange());
    for (const char* name : {"si1", "si3", "si4"}) {
        ASSERT_TRUE(window.currentAnnotation().endsWith(QStringLiteral("(%1)").arg(name)));
        ASSERT_TRUE(say(window, {name})) << name << ": " << window.messageText().toStdString();
    }
    ASSERT_FALSE(window.isSettingRange());
    ASSERT_TRUE(window.learnerRange());

    QFile file(m_ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    EXPECT_TRUE(kept.startsWith(kOtherSettings)) << kept.toStdString();
    for (const char* key : {"[ToneRange]", "Tone1=1 ", "Tone3=1 ", "Tone4=1 "})
        EXPECT_TRUE(kept.contains(key)) << key << " not in " << kept.toStdString();

    // Built-in syllables with no text converted: 詩 史 試 時 市 事, si1 to si6.
    struct Attempt {
        int row;
        const char* said;
        int heard;
    };
    for (const Attempt attempt :
         {Attempt{1, "si2", 2}, Attempt{5, "si6", 6}, Attempt{4, "si5", 5}, Attempt{2, "si6", 6}}) {
        window.showIndex(attempt.row);
        QSignalSpy shown(&window, &PracticeWindow::verdictShown);
        ASSERT_TRUE(say(window, {attempt.said})) << attempt.said << ": " << window.messageText().toStdString();
        ASSERT_TRUE(shown.wait(5000) || !shown.isEmpty()) << attempt.said;
        EXPECT_EQ(shown.first().first().toInt(), attempt.heard) << attempt.said;
        const bool right = attempt.row + 1 == attempt.heard;
        EXPECT_EQ(window.verdictText().contains(QStringLiteral("对了")), right) << window.verdictText().toStdString();
    }
    // A word said whole: each syllable judged, the one that was off named.
    window.setWords(
        {PracticeWord{{QStringLiteral("詩"), QStringLiteral("事")}, {"si1", "si6"}},
         PracticeWord{{QStringLiteral("分"), QStringLiteral("時"), QStringLiteral("份")}, {"fan1", "si4", "fan6"}}});
    struct Word {
        int index;
        QStringList said;
        std::vector<int> heard;
        const char* verdict; // a part of it
    };
    for (const Word& word : {Word{0, {"si1", "si6"}, {1, 6}, "对了"}, Word{0, {"si1", "si3"}, {1, 3}, "第2个音节"},
                             Word{1, {"fan1", "si4", "fan6"}, {1, 4, 6}, "对了"}}) {
        window.showIndex(word.index);
        QSignalSpy shown(&window, &PracticeWindow::verdictShown);
        ASSERT_TRUE(say(window, word.said)) << window.messageText().toStdString();
        ASSERT_TRUE(shown.wait(5000) || !shown.isEmpty());
        EXPECT_EQ(window.heardTones(), word.heard) << word.said.join(' ').toStdString();
        EXPECT_TRUE(window.verdictText().contains(QString::fromUtf8(word.verdict)))
            << window.verdictText().toStdString();
    }

    // A Mandarin-like fall offered for 時 si4 is no Cantonese tone at all.
    const QString fall = m_folder.filePath("fall.wav");
    ASSERT_EQ(runProgram(VOXLINGA_SOX, {"-n", "-r", "16000", "-b", "16", "-c", "1", fall, "synth", "0.5", "sawtooth",
                                        "210-100", "fade", "0.02", "0.5", "0.05", "vol", "0.5"})
                  .status,
              0);
    window.setWords({});
    window.showIndex(3);
    ASSERT_TRUE(say(window, {fall})) << window.messageText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.heardTones().empty(); }, 5000));
    EXPECT_EQ(window.heardTones(), std::vector<int>{0});
    EXPECT_TRUE(window.verdictText().contains(QStringLiteral("不是粤语的声调：从")))
        << window.verdictText().toStdString();

    // The attempts said as asked refined the range, and the file still keeps the rest.
    EXPECT_TRUE(VoiceRangeSettings(m_ini).load().heard(6).second == 1);
    EXPECT_TRUE(VoiceRangeSettings(m_ini).load().heard(2).second == 1);

    // Setting the range again starts over.
    window.setRangeAgain();
    EXPECT_TRUE(window.isSettingRange());
    EXPECT_TRUE(VoiceRangeSettings(m_ini).load().isEmpty());
}

TEST_F(PracticeWindowTest, SilenceAndNoServerGiveAMessage)
{
    PracticeWindow window({}, 0, m_ini);
    QSignalSpy failed(&window, &PracticeWindow::attemptFailed);
    window.recordAttempt();
    ASSERT_TRUE(failed.wait(8000));
    EXPECT_TRUE(failed.first().first().toString().contains(QStringLiteral("没有听到声音")));
    EXPECT_EQ(window.messageText(), failed.first().first().toString());

    m_input.stop();
    m_daemon.kill();
    window.recordAttempt();
    ASSERT_TRUE(failed.wait(8000));
    EXPECT_TRUE(failed.last().first().toString().contains(QStringLiteral("找不到声音输入")))
        << failed.last().first().toString().toStdString();
}

TEST_F(PracticeWindowTest, AFrozenServerDoesNotHoldTheWindow)
{
    auto window = std::make_unique<PracticeWindow>(std::vector<PracticeWord>{}, 0, m_ini);
    QSignalSpy failed(window.get(), &PracticeWindow::attemptFailed);
    window->recordAttempt();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->messageText().startsWith(QStringLiteral("请说")); }, 10000));
    ASSERT_EQ(::kill(pid_t(m_daemon.processId()), SIGSTOP), 0);
    const bool gaveUp = failed.wait(int(MicrophoneRecorder::kDeadline.count()) + 3000);
    const auto closing = std::chrono::steady_clock::now();
    window.reset();
    const auto closed = std::chrono::steady_clock::now();
    ::kill(pid_t(m_daemon.processId()), SIGCONT);
    ASSERT_TRUE(gaveUp);
    EXPECT_TRUE(failed.first().first().toString().contains(QStringLiteral("没有响应")))
        << failed.first().first().toString().toStdString();
    EXPECT_LT(closed - closing, std::chrono::seconds(3)); // kPatience, not a frozen wait
}

// The model plays into a server that freezes mid-sound: the window still closes at once.
TEST_F(PracticeWindowTest, AServerFrozenWhileTheModelPlaysDoesNotHoldTheClosing)
{
    MonitorRecorder heard;
    const QString noMonitor = heard.start();
    ASSERT_TRUE(noMonitor.isEmpty()) << noMonitor.toStdString();
    auto window = std::make_unique<PracticeWindow>(std::vector<PracticeWord>{{{"詩"}, {"si1"}}}, 0, m_ini);
    window->playModel();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QByteArray samples = heard.samples();
            return std::any_of(samples.begin(), samples.end(),
                               [](char s) { return std::abs(int(uchar(s)) - 128) > 8; });
        },
        10000))
        << "the model was never heard";
    ASSERT_EQ(::kill(pid_t(m_daemon.processId()), SIGSTOP), 0);
    QTest::qWait(200); // the player is now held in a write

    // Should the window wait for the server after all, the server wakes and the test fails, not hangs.
    std::atomic<bool> closed{false};
    std::thread guard([&] {
        for (int waited = 0; waited < 500 && !closed; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid_t(m_daemon.processId()), SIGCONT);
    });
    const auto closing = std::chrono::steady_clock::now();
    window.reset();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closing);
    closed = true;
    guard.join();
    heard.stop();
    std::cout << "closing with the server frozen took " << took.count() << " ms\n";
    EXPECT_LT(took, std::chrono::seconds(2));
}

} // namespace
} // namespace voxlinga::test
