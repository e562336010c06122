// How soon a syllable is heard, how seamless read-all is and at what pace it reads,
// measured at the null sink of a PulseAudio server the program starts itself:
//   build/bench_sound --benchmark_counters_tabular=true
//   build/bench_sound --bank=FOLDER        # a folder of NAME.wav recordings instead of the built-in bank
//   build/bench_sound --pace-of=FILE       # (repeatable) read-all's seconds per syllable on the file's syllables,
//                                          # and its length (s), at the reading pace and the slow one
//                                          # (Jyutping separated by white space, e.g. the second column
//                                          # of voxlinga-dict annotate --read-all)
// A sample counts as heard when the server mixes it into the sink, as the sink's
// monitor shows; a hardware device adds its own buffer, which the server carves out
// of the 40 ms the stream asks for.

#include "PulseDaemon.h"
#include "PulseOutput.h"
#include "ReadingPace.h"
#include "SoundBank.h"
#include "SyllablePlayer.h"
#include "TestSounds.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace voxlinga;
using namespace voxlinga::test;

namespace {

MonitorRecorder* recorder = nullptr;
const SoundBank* bank = nullptr;

// What a button plays of a syllable.
const QByteArray& pcmOf(const QString& name)
{
    static QHash<QString, QByteArray> cache;
    if (!cache.contains(name))
        cache[name] = bank->find(name).value_or(bank->fallback()).pcm;
    return cache[name];
}

// What read-all plays of it, at the reading pace or the slow one.
const QByteArray& readAllPcmOf(const QString& name, Pace pace = Pace::Reading)
{
    static QHash<QString, QByteArray> cache[2];
    QHash<QString, QByteArray>& paced = cache[pace == Pace::Slow ? 1 : 0];
    if (!paced.contains(name))
        paced[name] = readingPace::atPace(bank->find(name).value_or(bank->fallback()), pace).pcm;
    return paced[name];
}

// A player on the real output that tells when it is done.
struct Player {
    CountedOutput* device;
    SyllablePlayer player;
    int streams = 0;

    explicit Player(
        std::unique_ptr<CountedOutput> output = std::make_unique<CountedOutput>(std::make_unique<PulseOutput>()))
        : device(output.get()), player(*bank, std::move(output))
    {
    }
    void waitUntilDone(std::chrono::seconds patience = std::chrono::seconds(30))
    {
        ++streams;
        if (!waitFor([&] { return device->closes >= streams; }, patience))
            throw std::runtime_error("playback did not end in time");
    }
};

// From playSyllable() (a button) or playAll() (read-all, which shortens the syllable
// first) to the syllable's first sample at the sink. Only the first 70 ms are
// matched, so a later glitch does not hide the start; a start not heard whole (the
// stream ran dry on a busy machine) counts as glitched.
void FirstSample(benchmark::State& state, Pace pace)
{
    const QByteArray start = (pace == Pace::Reading ? readAllPcmOf("BAA6") : pcmOf("BAA6")).left(770);
    Player player;
    std::vector<double> latencies;
    int glitched = 0;
    for (auto _ : state) {
        const qsizetype from = recorder->samples().size();
        const auto pressed = std::chrono::steady_clock::now();
        if (pace == Pace::Reading)
            player.player.playAll({"BAA6"});
        else
            player.player.playSyllable("BAA6");
        player.waitUntilDone();
        const std::optional<qsizetype> at = recorder->waitForSound(start, std::max<qsizetype>(0, from - 2000));
        if (!at) {
            ++glitched;
            state.SetIterationTime(0);
            continue;
        }
        latencies.push_back(std::chrono::duration<double>(recorder->timeOf(*at) - pressed).count());
        state.SetIterationTime(latencies.back());
    }
    state.counters["glitched"] = glitched;
    if (latencies.empty())
        return state.SkipWithError("no syllable was heard whole");
    std::sort(latencies.begin(), latencies.end());
    state.counters["min_ms"] = latencies.front() * 1000;
    state.counters["median_ms"] = latencies[latencies.size() / 2] * 1000;
    state.counters["max_ms"] = latencies.back() * 1000;
}

void ButtonToFirstSample(benchmark::State& state)
{
    FirstSample(state, Pace::Whole);
}

void ReadAllToFirstSample(benchmark::State& state)
{
    FirstSample(state, Pace::Reading);
}

// The silence read-all adds between syllables beyond what their files hold. A list
// in which a syllable is not heard whole (the stream ran dry on a busy machine)
// counts as glitched.
void ReadAllGap(benchmark::State& state)
{
    const QStringList list{"BAA6", "SIN5", "XAA1", "ZUNG1", "WU4", "XAA1", "TIN1", "NGO5"};
    Player player;
    double largest = 0;
    int glitched = 0;
    for (auto _ : state) {
        const qsizetype from = recorder->samples().size();
        player.player.playAll(list);
        player.waitUntilDone();
        qsizetype end = std::max<qsizetype>(0, from - 2000);
        double worst = 0;
        for (int i = 0; i < list.size(); ++i) {
            const QByteArray& pcm = readAllPcmOf(list[i]);
            const std::optional<qsizetype> start = recorder->waitForSound(pcm, i == 0 ? end : end - 55);
            if (!start) {
                ++glitched;
                worst = 0;
                break;
            }
            if (i > 0)
                worst = std::max(worst, std::abs(double(*start - end)) / MonitorRecorder::kSampleRate);
            end = *start + pcm.size();
        }
        largest = std::max(largest, worst);
        state.SetIterationTime(worst);
    }
    state.counters["max_gap_ms"] = largest * 1000;
    state.counters["glitched"] = glitched;
}

// Read-all's pace on a text: from the first sample of its first syllable to the last
// of its last, over the number of syllables, as heard at the sink; next to it the
// pace the whole recordings would give.
void ReadAllPace(benchmark::State& state, const QStringList& list, Pace pace)
{
    const auto readAllPcmOf = [pace](const QString& name) -> const QByteArray& { return ::readAllPcmOf(name, pace); };
    Player player;
    // Where the whole list was heard, from its first sample to its last; nothing when a
    // syllable was not heard whole (a busy machine can let the stream run dry).
    auto hear = [&]() -> std::optional<double> {
        const qsizetype from = recorder->samples().size();
        player.player.playAll(list, pace);
        player.waitUntilDone(std::chrono::seconds(30 + list.size()));
        const std::optional<qsizetype> first =
            recorder->waitForSound(readAllPcmOf(list.front()), std::max<qsizetype>(0, from - 2000));
        if (!first)
            return std::nullopt;
        qsizetype last = *first;
        for (int i = 1; i < list.size(); ++i) {
            const std::optional<qsizetype> at =
                recorder->waitForSound(readAllPcmOf(list[i]), last + readAllPcmOf(list[i - 1]).size() - 55);
            if (!at)
                return std::nullopt;
            last = *at;
        }
        return double(last + readAllPcmOf(list.back()).size() - *first) / MonitorRecorder::kSampleRate;
    };
    double perSyllable = 0;
    int glitched = 0;
    for (auto _ : state) {
        std::optional<double> seconds = hear();
        for (int attempt = 1; !seconds && attempt < 3; ++attempt) {
            ++glitched;
            seconds = hear();
        }
        if (!seconds)
            return state.SkipWithError("the text was not heard whole in three attempts");
        perSyllable = *seconds / list.size();
        state.SetIterationTime(*seconds);
    }
    qsizetype whole = 0;
    for (const QString& name : list)
        whole += pcmOf(name).size();
    state.counters["syllables"] = list.size();
    state.counters["s_per_syllable"] = perSyllable;
    state.counters["s"] = perSyllable * list.size();
    state.counters["whole_s_per_syllable"] = double(whole) / MonitorRecorder::kSampleRate / list.size();
    state.counters["glitched"] = glitched;
}

// How long stop() (Esc during read-all) keeps the window waiting.
void StopDuringReadAll(benchmark::State& state)
{
    Player player;
    for (auto _ : state) {
        player.player.playAll(QStringList(50, "BAA6"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto pressed = std::chrono::steady_clock::now();
        player.player.stop();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());
    }
}

} // namespace

BENCHMARK(StopDuringReadAll)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(ButtonToFirstSample)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAllToFirstSample)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAllGap)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bank = &SoundBank::builtIn();
    std::unique_ptr<SoundBank> folderBank;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--bank="))) {
            folderBank =
                std::make_unique<SoundBank>(arg.mid(7), QStringLiteral(":/voxlinga/sound/fallback/FALLBACK.wav"));
            bank = folderBank.get();
        } else if (arg.startsWith(QLatin1String("--pace-of="))) {
            QFile file(arg.mid(10));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "Cannot read %s\n", qPrintable(file.fileName()));
                return 1;
            }
            const QStringList list =
                QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (list.isEmpty())
                continue;
            for (const auto& [title, pace] :
                 {std::pair("ReadAllPace/", Pace::Reading), std::pair("SlowReadAllPace/", Pace::Slow)})
                benchmark::RegisterBenchmark(
                    qPrintable(title + QFileInfo(file.fileName()).fileName()),
                    [list, pace = pace](benchmark::State& state) { ReadAllPace(state, list, pace); })
                    ->UseManualTime()
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
        } else {
            rest.push_back(argv[i]);
        }
    }
    argc = int(rest.size());
    rest.push_back(nullptr);
    argv = rest.data();
    benchmark::Initialize(&argc, argv);
    PulseDaemon daemon;
    const QString daemonError = daemon.start();
    if (!daemonError.isEmpty()) {
        std::fprintf(stderr, "No PulseAudio server could be started: %s\n", qPrintable(daemonError));
        return 1;
    }
    MonitorRecorder monitor;
    const QString monitorError = monitor.start();
    if (!monitorError.isEmpty()) {
        std::fprintf(stderr, "The null sink could not be recorded: %s\n", qPrintable(monitorError));
        return 1;
    }
    recorder = &monitor;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
