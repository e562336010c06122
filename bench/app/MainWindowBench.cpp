// The window side of the figures: start-up to a shown, ready window next to a bare
// Qt main window, and a whole book converted and shown, with the process's peak memory.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; with xcb, start-up is
// timed as on a desktop, the X server's and the window manager's part included.
#include "BookText.h"
#include "MainWindow.h"
#include "PeakMemory.h"
#include "ProgramFolder.h"
#include "StartupProbe.h"
#include "VoxlingaApplication.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using voxlinga::bench::peakMegabytes;

namespace {

QString programDir()
{
    return voxlinga::Installation::defaultProgramDir();
}

QString scratchSettings()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("Voxlinga.ini"));
}

// One whole start-up in a fresh process, from the spawn to the window on screen, by one of
// the two small programs built beside this one; nothing when the program failed. The exit
// that follows is not timed.
std::optional<double> startupSeconds(const char* program)
{
    const std::string path = voxlinga::besideProgram(program);
    constexpr int kReadyDescriptor = 3;
    const std::string readyVariable =
        std::string(voxlinga::bench::kReadyDescriptorVariable) + '=' + std::to_string(kReadyDescriptor);
    std::vector<char*> childEnvironment{const_cast<char*>(readyVariable.c_str())};
    for (char** variable = environ; *variable; ++variable)
        childEnvironment.push_back(*variable);
    childEnvironment.push_back(nullptr);

    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], kReadyDescriptor);
    char* childArgv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const bool spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, childArgv, childEnvironment.data()) == 0;
    close(ready[1]);
    char signal = 0;
    const bool shown = spawned && read(ready[0], &signal, 1) == 1;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    close(ready[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!shown || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return elapsed.count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The compiled dictionary, as a window that stayed open past its words' load leaves it for
// the next start (the start-up programs end as soon as they are shown).
void compileDictionary()
{
    const QString programDir = voxlinga::Installation::defaultProgramDir();
    const auto settings =
        voxlinga::InstallationSettings::load(QDir(programDir).filePath(QStringLiteral("install.ini")));
    voxlinga::loadDictionary(
        QFile::encodeName(QDir(programDir).filePath(QStringLiteral("tongue.mdb"))).toStdString(),
        settings.dictionaryPassword.toStdString(),
        QFile::encodeName(voxlinga::Installation::defaultDictionaryCache(programDir)).toStdString());
}

// The program's start-up next to a bare Qt main window's: each round starts one and then
// the other, so both meet the machine in the same state. The time shown is the program's;
// the counters give both medians and their ratio. The program keeps its compiled dictionary
// in a folder of the benchmark's own: with `firstStart`, an empty one each round (the first
// start after an installation or an update of the dictionary), otherwise one kept across
// the rounds and made before them (every later start).
// The learner's corrected readings, as many lines as given: words of the dictionary's source
// (dictionary/data/cy.tsv), each with its syllables, spread over the whole table.
bool writeCorrections(const QString& path, int lines)
{
    QFile source(QStringLiteral(VOXLINGA_WORD_SOURCE));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> words = source.readAll().split('\n');
    QByteArray text;
    const qsizetype step = std::max<qsizetype>(1, words.size() / lines);
    for (qsizetype at = 0, written = 0; at < words.size() && written < lines; at += step) {
        const QList<QByteArray> fields = words[at].split('\t');
        if (fields.size() < 2)
            continue;
        text += fields[0] + '\t' + fields[1] + '\n';
        ++written;
    }
    QFile corrections(path);
    return corrections.open(QIODevice::WriteOnly) && corrections.write(text) == text.size();
}

// With `correctionLines`, the user's data folder is one of the benchmark's own, holding a
// corrections file of that many lines.
void startupNextToBareWindow(benchmark::State& state, bool firstStart, int correctionLines = 0)
{
    std::vector<double> bare;
    std::vector<double> voxlinga;
    std::optional<QTemporaryDir> cache;
    const QByteArray userCache = qgetenv("XDG_CACHE_HOME");
    const QByteArray userData = qgetenv("XDG_DATA_HOME");
    QTemporaryDir data;
    if (correctionLines > 0) {
        if (!QDir(data.path()).mkpath(QStringLiteral("Voxlinga")) ||
            !writeCorrections(data.filePath(QStringLiteral("Voxlinga/readings.tsv")), correctionLines)) {
            state.SkipWithError("the corrections file could not be written");
            return;
        }
        setenv("XDG_DATA_HOME", QFile::encodeName(data.path()).constData(), 1);
    }
    for (auto _ : state) {
        const bool newCache = firstStart || !cache;
        if (newCache)
            cache.emplace();
        setenv("XDG_CACHE_HOME", QFile::encodeName(cache->path()).constData(), 1);
        if (newCache && !firstStart)
            compileDictionary();
        const auto bareSeconds = startupSeconds("startup_bare_window");
        const auto ownSeconds = startupSeconds("startup_voxlinga");
        if (!bareSeconds || !ownSeconds) {
            state.SkipWithError("a start-up program failed");
            return;
        }
        bare.push_back(*bareSeconds);
        voxlinga.push_back(*ownSeconds);
        state.SetIterationTime(*ownSeconds);
    }
    for (const auto& [name, value] : {std::pair{"XDG_CACHE_HOME", userCache}, std::pair{"XDG_DATA_HOME", userData}}) {
        if (value.isNull())
            unsetenv(name);
        else
            setenv(name, value.constData(), 1);
    }
    state.counters["bare_median_ms"] = 1000 * median(bare);
    state.counters["voxlinga_median_ms"] = 1000 * median(voxlinga);
    state.counters["ratio"] = median(voxlinga) / median(bare);
}

void BM_StartupNextToBareWindow(benchmark::State& state)
{
    startupNextToBareWindow(state, false);
}
BENCHMARK(BM_StartupNextToBareWindow)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();

void BM_FirstStartupNextToBareWindow(benchmark::State& state)
{
    startupNextToBareWindow(state, true);
}
BENCHMARK(BM_FirstStartupNextToBareWindow)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();

// Every later start with 10,000 corrected readings in the user's data folder.
void BM_StartupWithCorrectionsNextToBareWindow(benchmark::State& state)
{
    startupNextToBareWindow(state, false, 10'000);
}
BENCHMARK(BM_StartupWithCorrectionsNextToBareWindow)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();

void BM_ConvertAndShowBook(benchmark::State& state)
{
    const QString book = voxlinga::bench::bookText();
    voxlinga::MainWindow window(programDir(), scratchSettings());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        state.SkipWithError("window not exposed");
    window.findChild<QPlainTextEdit*>(QStringLiteral("MemTop"))->setPlainText(book);
    for (auto _ : state) {
        window.onConvert();
        while (window.isConverting()) // a book converts on a thread of its own
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        window.repaint(); // the results on screen, not just in memory
        QCoreApplication::processEvents();
    }
    state.counters["characters"] = static_cast<double>(book.size());
    state.counters["play_list"] = static_cast<double>(window.playList().size());
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ConvertAndShowBook)->Unit(benchmark::kMillisecond)->Iterations(3);

// The practice window's list of the book's words, each once, made when F7 opens it.
void BM_PracticeWordsOfBook(benchmark::State& state)
{
    const QString book = voxlinga::bench::bookText();
    voxlinga::MainWindow window(programDir(), scratchSettings());
    window.findChild<QPlainTextEdit*>(QStringLiteral("MemTop"))->setPlainText(book);
    window.onConvert();
    while (window.isConverting())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    std::size_t words = 0;
    for (auto _ : state)
        words = window.session().practiceWords().size();
    state.counters["characters"] = static_cast<double>(book.size());
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_PracticeWordsOfBook)->Unit(benchmark::kMillisecond)->Iterations(3);

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The idle window with the caret blinking in an input box that holds one line of 5 MB:
// the share of a core it takes, next to the same window with a short text.
void BM_IdleCaretOnALongLine(benchmark::State& state)
{
    QString line = voxlinga::bench::bookText(5'000'000);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.truncate(line.size() * 5'000'000 / line.toUtf8().size());
    voxlinga::MainWindow window(programDir(), scratchSettings());
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        state.SkipWithError("window not active");
    auto* memTop = window.findChild<QPlainTextEdit*>(QStringLiteral("MemTop"));
    memTop->setFocus();
    const auto busyShare = [](int milliseconds) {
        QTest::qWait(1000); // whatever the new text set off is over
        const double before = cpuSeconds();
        QTest::qWait(milliseconds);
        return 100 * (cpuSeconds() - before) / (milliseconds / 1000.0);
    };
    for (auto _ : state) {
        memTop->setPlainText(QStringLiteral("短"));
        state.counters["short_text_core_percent"] = busyShare(5000);
        memTop->setPlainText(line);
        state.counters["long_line_core_percent"] = busyShare(5000);
    }
    state.counters["line_MB"] = line.toUtf8().size() / 1e6;
}
BENCHMARK(BM_IdleCaretOnALongLine)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    voxlinga::VoxlingaApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
