// How soon a syllable is heard and how seamless read-all is, measured at a null
// sink of a PulseAudio server the program starts itself:
//   bench_sound --benchmark_counters_tabular=true
// Each figure comes from recording the sink's monitor: a sound counts as heard when
// the server plays its first sample (its first byte leaves the null sink).

#include "PulseDaemon.h"
#include "PulseOutput.h"
#include "SoundBank.h"
#include "SyllablePlayer.h"
#include "TestSounds.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace voxlinga;
using namespace voxlinga::test;

namespace {

MonitorRecorder* recorder = nullptr;

double milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Player {
    CountedOutput* device;
    SyllablePlayer player;

    explicit Player(std::unique_ptr<CountedOutput> output) : device(output.get()), player(SoundBank::builtIn(), std::move(output)) {}
    void waitUntilDone(int streams)
    {
        if (!waitFor([&] { return device->closes >= streams; }, std::chrono::seconds(30)))
            throw std::runtime_error("playback did not end within 30 s");
    }
};

std::unique_ptr<Player> makePlayer()
{
    return std::make_unique<Player>(std::make_unique<CountedOutput>(std::make_unique<PulseOutput>()));
}

// From playSyllable() to the first sample of the syllable at the sink.
void ButtonToFirstSample(benchmark::State& state)
{
    const QByteArray pcm = SoundBank::builtIn().find("BAA6").value_or(SoundBank::builtIn().fallback()).pcm;
    auto player = makePlayer();
    std::vector<double> latencies;
    for (auto _ : state) {
        const qsizetype from = recorder->samples().size();
        const auto pressed = std::chrono::steady_clock::now();
        player->player.playSyllable("BAA6");
        player->waitUntilDone(int(latencies.size()) + 1);
        const std::optional<qsizetype> start = recorder->waitForSound(pcm, std::max<qsizetype>(0, from - 2000));
        if (!start) {
            { QFile f("/tmp/dbg_heard.raw"); f.open(QIODevice::WriteOnly); f.write(recorder->samples()); QFile g("/tmp/dbg_pcm.raw"); g.open(QIODevice::WriteOnly); g.write(pcm); }
            std::fprintf(stderr, "DBG from %lld\n", (long long)from);
            state.SkipWithError("the syllable was not heard");
            return;
        }
        latencies.push_back(milliseconds(recorder->timeOf(*start) - pressed));
        state.SetIterationTime(latencies.back() / 1000);
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["min_ms"] = latencies.front();
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["max_ms"] = latencies.back();
}

// The silence read-all adds between syllables beyond what their files hold.
void ReadAllGap(benchmark::State& state)
{
    const QStringList list{"BAA6", "SIN5", "XAA1", "ZUNG1", "BAA6", "XAA1", "SIN5", "ZUNG1"};
    const SoundBank& bank = SoundBank::builtIn();
    auto player = makePlayer();
    int lists = 0;
    double largest = 0;
    for (auto _ : state) {
        const qsizetype from = recorder->samples().size();
        player->player.playAll(list);
        player->waitUntilDone(++lists);
        qsizetype end = std::max<qsizetype>(0, from - 2000);
        double worst = 0;
        for (int i = 0; i < list.size(); ++i) {
            const QByteArray pcm = bank.find(list[i]).value_or(bank.fallback()).pcm;
            const std::optional<qsizetype> start = recorder->waitForSound(pcm, i == 0 ? end : end - 55);
            if (!start) {
                state.SkipWithError(("syllable " + list[i] + " was not heard").toStdString().c_str());
                return;
            }
            if (i > 0)
                worst = std::max(worst, std::abs(double(*start - end)) * 1000 / MonitorRecorder::sampleRate);
            end = *start + pcm.size();
        }
        largest = std::max(largest, worst);
        state.SetIterationTime(worst / 1000);
    }
    state.counters["max_gap_ms"] = largest;
}

} // namespace

BENCHMARK(ButtonToFirstSample)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAllGap)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
