// Prints the practice window's figures on the offscreen platform, with a private sound
// server whose default input is a pipe that plays the speaker's recordings in real time:
//   - from the end of the voice (its last loud 10 ms written into the input) to the
//     verdict painted, over a dozen attempts at single syllables and a dozen at
//     two-syllable words said whole;
//   - the CPU the window takes while it waits, shown and idle, over 10 s;
//   - how long the window takes to open the first time (aubio is loaded then).
//
//   build/bench_practice [PICTURE.png]   (the window after its last attempt, when asked)
#include "MicrophoneRecorder.h"
#include "PracticeWindow.h"
#include "PulseDaemon.h"
#include "Recording.h"
#include "VoiceInput.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

using namespace voxlinga;

namespace {

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Says `names` one after the other into the window's input; the verdict's delay after the
// voice ended in ms, as the input knows it and as the window's recorder estimated it; -1
// when no verdict came.
std::pair<double, double> say(PracticeWindow& window, test::VoiceInput& input, const QTemporaryDir& folder,
                              const QStringList& names)
{
    QByteArray pcm;
    for (const QString& name : names) {
        const QString wav = folder.filePath(name + ".wav");
        if (!QFile::exists(wav))
            QProcess::execute(VOXLINGA_OPUSDEC, {"--quiet", "--rate", "16000",
                                                 QStringLiteral(VOXLINGA_VOICE_DIR "/") + name + ".opus", wav});
        pcm += Recording::load(wav).pcm;
    }
    std::optional<std::chrono::steady_clock::time_point> drawn;
    double estimated = -1;
    const auto connection =
        QObject::connect(&window, &PracticeWindow::verdictShown, [&](int, std::chrono::microseconds sinceVoiceEnded) {
            drawn = std::chrono::steady_clock::now();
            estimated = double(sinceVoiceEnded.count()) / 1000.0;
        });
    const bool settingRange = window.isSettingRange();
    window.recordAttempt();
    if (!QTest::qWaitFor([&] { return window.messageText().startsWith(QStringLiteral("请说")); }, 10000))
        return {-1, -1};
    input.say(pcm);
    static_cast<void>(
        QTest::qWaitFor([&] { return drawn || !window.messageText().startsWith(QStringLiteral("请说")); }, 8000));
    if (!settingRange)
        static_cast<void>(QTest::qWaitFor([&] { return bool(drawn); }, 2000));
    QObject::disconnect(connection);
    if (!drawn)
        return {-1, -1};
    return {double(std::chrono::duration_cast<std::chrono::microseconds>(*drawn - input.voiceEnded()).count()) / 1000.0,
            estimated};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    test::PulseDaemon daemon;
    if (const QString problem = daemon.start({test::VoiceInput::module(folder.filePath("voice.fifo"))});
        !problem.isEmpty()) {
        std::fprintf(stderr, "no sound server: %s\n", qPrintable(problem));
        return 1;
    }
    test::VoiceInput input;
    if (const QString problem = input.start(folder.filePath("voice.fifo")); !problem.isEmpty()) {
        std::fprintf(stderr, "no input: %s\n", qPrintable(problem));
        return 1;
    }
    const auto opening = std::chrono::steady_clock::now();
    PracticeWindow window({}, 0, folder.filePath("Voxlinga.ini"));
    window.show();
    static_cast<void>(QTest::qWaitForWindowExposed(&window));
    std::printf(
        "window open and shown in %.1f ms, aubio loaded and the first model tracked\n",
        double(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - opening).count()) /
            1000.0);
    for (const char* name : {"si1", "si3", "si4"}) {
        say(window, input, folder, {name});
        QTest::qWait(200);
    }
    if (window.isSettingRange()) {
        std::fprintf(stderr, "the range was not learnt: %s\n", qPrintable(window.messageText()));
        return 1;
    }

    std::vector<double> delays, estimates;
    const char* rows[] = {"si1", "si2", "si3", "si4", "si5", "si6"};
    for (int round = 0; round < 2; ++round)
        for (int row = 0; row < 6; ++row) {
            window.showIndex(row);
            const auto [ms, estimated] = say(window, input, folder, {rows[row]});
            std::printf("%s: verdict drawn %.1f ms after the voice ended (the recorder estimated %.1f ms)\n", rows[row],
                        ms, estimated);
            if (ms >= 0) {
                delays.push_back(ms);
                estimates.push_back(estimated);
            }
            QTest::qWait(200);
        }
    auto report = [](const char* what, std::vector<double> ms, std::vector<double> recorder, int pause) {
        std::sort(ms.begin(), ms.end());
        std::sort(recorder.begin(), recorder.end());
        if (!ms.empty())
            std::printf("%s: end of voice to drawn verdict: median %.1f ms, worst %.1f ms over %zu attempts (the "
                        "recorder's own estimate: median %.1f ms); the take ends %d ms after the voice\n",
                        what, ms[ms.size() / 2], ms.back(), ms.size(), recorder[recorder.size() / 2], pause);
    };
    report("syllables", delays, estimates, 60);

    // Two-syllable words said whole, each syllable found and judged.
    window.setWords({PracticeWord{{"詩", "事"}, {"si1", "si6"}}, PracticeWord{{"分", "時"}, {"fan1", "si4"}},
                     PracticeWord{{"史", "份"}, {"si2", "fan6"}}, PracticeWord{{"試", "市"}, {"si3", "si5"}},
                     PracticeWord{{"焚", "粉"}, {"fan4", "fan2"}}, PracticeWord{{"訓", "憤"}, {"fan3", "fan5"}}});
    std::vector<double> wordDelays, wordEstimates;
    const QStringList said[] = {{"si1", "si6"}, {"fan1", "si4"},  {"si2", "fan6"},
                                {"si3", "si5"}, {"fan4", "fan2"}, {"fan3", "fan5"}};
    for (int round = 0; round < 2; ++round)
        for (int index = 0; index < 6; ++index) {
            window.showIndex(index);
            const auto [ms, estimated] = say(window, input, folder, said[index]);
            std::printf("%s: verdict drawn %.1f ms after the voice ended: %s\n", qPrintable(said[index].join(' ')), ms,
                        qPrintable(window.verdictText().remove(QRegularExpression("<[^>]*>"))));
            if (ms >= 0) {
                wordDelays.push_back(ms);
                wordEstimates.push_back(estimated);
            }
            QTest::qWait(200);
        }
    report("words", wordDelays, wordEstimates, int(MicrophoneRecorder::kWordPause.count()));
    if (argc > 1) {
        // 史份 si2 fan6 said as si2 fan3: a verdict that names the syllable that was off.
        window.showIndex(2);
        say(window, input, folder, {"si2", "fan3"});
        window.grab().save(QString::fromLocal8Bit(argv[1]));
    }

    input.stop(); // its thread is the bench's, not the window's
    const double cpuBefore = cpuSeconds();
    // An event loop of its own: QTest::qWait wakes every few milliseconds itself.
    QEventLoop idle;
    QTimer::singleShot(10000, &idle, &QEventLoop::quit);
    idle.exec();
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("CPU while the window waits: %.2f %% of one core (%.3f s in 10 s)\n", cpu * 10, cpu);
    return 0;
}
