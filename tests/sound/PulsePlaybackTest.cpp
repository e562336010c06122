#include "PulseDaemon.h"
#include "PulseOutput.h"
#include "ReadingPace.h"
#include "SoundBank.h"
#include "SyllablePlayer.h"
#include "TestSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace voxlinga;
using namespace voxlinga::test;

namespace {

// Puts PULSE_SERVER back as it was when the guard was made.
class ServerVariableGuard {
public:
    ServerVariableGuard() : m_wasSet(qEnvironmentVariableIsSet("PULSE_SERVER")), m_value(qgetenv("PULSE_SERVER")) {}
    ~ServerVariableGuard()
    {
        if (m_wasSet)
            qputenv("PULSE_SERVER", m_value);
        else
            qunsetenv("PULSE_SERVER");
    }

private:
    bool m_wasSet;
    QByteArray m_value;
};

bool isSilent(const QByteArray& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](char s) { return std::abs(int(uchar(s)) - 128) <= 2; });
}

// Through a PulseAudio server of the test's own, recorded at its null sink.
class PulsePlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString error = m_daemon.start();
        ASSERT_TRUE(error.isEmpty()) << "PulseAudio could not be started (tools/install-deps.sh installs it): "
                                     << error.toStdString();
    }
    ServerVariableGuard m_serverVariable;
    PulseDaemon m_daemon;
};

// Plays `names` as read-all and checks the null sink heard `expected` back to back,
// each whole, within 5 ms (55 samples) of the one before, and nothing else.
// Returns what was wrong, or nothing.
QString hearReadAll(const QStringList& names, const std::vector<std::pair<QString, QByteArray>>& expected)
{
    MonitorRecorder recorder;
    const QString recorderError = recorder.start();
    if (!recorderError.isEmpty())
        return recorderError;
    auto output = std::make_unique<CountedOutput>(std::make_unique<PulseOutput>());
    CountedOutput* device = output.get();
    SyllablePlayer player(SoundBank::builtIn(), std::move(output));
    QStringList messages;
    QObject::connect(&player, &SyllablePlayer::playbackFailed, [&](const QString& m) { messages << m; });

    player.playAll(names);
    if (!waitFor([&] { return device->closes == 1; }, std::chrono::seconds(20)))
        return "read-all did not end";
    // Then until the recorder, which may lag, has the last sound and 0.1 s after it.
    const QByteArray& lastPcm = expected.back().second;
    const std::optional<qsizetype> last = recorder.waitForSound(lastPcm, 0);
    if (!last)
        return expected.back().first + " was not heard whole";
    waitFor([&] { return recorder.samples().size() > *last + lastPcm.size() + 1100; });
    recorder.stop();
    QCoreApplication::processEvents();
    if (!messages.isEmpty())
        return "playback failed: " + messages.join(' ');

    const QByteArray heard = recorder.samples();
    qsizetype end = -1;
    qsizetype firstStart = 0;
    for (const auto& [label, pcm] : expected) {
        const std::optional<qsizetype> start = locate(heard, pcm, end < 0 ? 0 : end - 55);
        if (!start)
            return label + " was not heard whole after the sound before it";
        if (end < 0)
            firstStart = *start;
        else if (std::abs(*start - end) > 55)
            return QStringLiteral("%1 started %2 samples after the sound before it ended").arg(label).arg(*start - end);
        end = *start + pcm.size();
    }
    if (!isSilent(heard.left(firstStart)))
        return "something was heard before the list";
    if (!isSilent(heard.mid(end)))
        return "something was heard after the list";
    return {};
}

TEST_F(PulsePlayback, ReadAllIsHeardInOrderWithoutGaps)
{
    const SoundBank& bank = SoundBank::builtIn();
    const std::optional<Recording> first = bank.find("BAA6");
    const std::optional<Recording> third = bank.find("ZUNG1");
    ASSERT_TRUE(first && third) << "the built-in bank lacks BAA6 or ZUNG1";
    ASSERT_FALSE(bank.find("XAA1"));
    ASSERT_EQ(bank.fallback().format, kBankFormat);

    // A starved machine can let the stream run dry and leave a gap that is not the
    // player's doing; a fault of the player shows in every attempt. Read-all plays
    // each syllable at the reading pace.
    QStringList problems;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString problem =
            hearReadAll({"BAA6", "XAA1", "ZUNG1"}, {{"BAA6", readingPace::shortened(*first).pcm},
                                                    {"the fallback", readingPace::shortened(bank.fallback()).pcm},
                                                    {"ZUNG1", readingPace::shortened(*third).pcm}});
        if (problem.isEmpty()) {
            if (!problems.isEmpty())
                std::fprintf(stderr, "Heard whole at attempt %lld; before: %s\n", (long long)problems.size() + 1,
                             qPrintable(problems.join("; ")));
            return;
        }
        problems << problem;
    }
    FAIL() << problems.join("; ").toStdString();
}

TEST_F(PulsePlayback, ServerGoneMidPlayIsReportedOnce)
{
    auto output = std::make_unique<CountedOutput>(std::make_unique<PulseOutput>());
    CountedOutput* device = output.get();
    SyllablePlayer player(SoundBank::builtIn(), std::move(output));
    QStringList messages;
    QObject::connect(&player, &SyllablePlayer::playbackFailed, [&](const QString& m) { messages << m; });

    player.playAll(QStringList(20, "BAA6"));
    ASSERT_TRUE(waitFor([&] { return device->opens == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_daemon.kill();
    ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("播放音节时声音服务器断开了（")))
        << messages.first().toStdString();

    // Later requests try again, each failure told apart from the first, and nothing hangs.
    QStringList again;
    QObject::connect(&player, &SyllablePlayer::playbackFailedAgain, [&](const QString& m) { again << m; });
    player.playSyllable("BAA6");
    player.playAll({"BAA6", "BAA6"});
    ASSERT_TRUE(waitFor([&] { return device->opens == 3 && again.size() == 2; }));
    EXPECT_EQ(messages.size(), 1);

    // The server comes back: so does the sound, with nothing more to say.
    ASSERT_EQ(m_daemon.start(), QString());
    MonitorRecorder recorder;
    ASSERT_EQ(recorder.start(), QString());
    player.playSyllable("BAA6");
    EXPECT_TRUE(recorder.waitForSound(SoundBank::builtIn().find("BAA6")->pcm, 0).has_value());
    player.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(again.size(), 2);
}

TEST(PulseFailure, NoServerIsReportedOnce)
{
    const ServerVariableGuard serverVariable;
    qputenv("PULSE_SERVER", "unix:/nonexistent/voxlinga-test/native");
    auto output = std::make_unique<CountedOutput>(std::make_unique<PulseOutput>());
    CountedOutput* device = output.get();
    SyllablePlayer player(SoundBank::builtIn(), std::move(output));
    QStringList messages;
    QObject::connect(&player, &SyllablePlayer::playbackFailed, [&](const QString& m) { messages << m; });

    player.playSyllable("BAA6");
    player.playAll({"BAA6", "SIN5"});
    player.playSyllable("BAA6");
    ASSERT_TRUE(waitFor([&] { return device->opens == 3; }));
    player.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages, QStringList{QStringLiteral("无法播放声音：声音服务器没有应答（Connection refused）。"
                                                   "请确认 PulseAudio 或 PipeWire 正在运行。")});
}

} // namespace
