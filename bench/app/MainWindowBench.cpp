// The window side of the figures: start-up to a shown, ready window next to a bare
// Qt main window, and a whole book converted and shown, with the process's peak memory.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "BookText.h"
#include "Unit1.h"
#include "VoxlingaApplication.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

QString programDir() { return QCoreApplication::applicationDirPath(); }

QString scratchSettings()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("Voxlinga.ini"));
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// One whole start-up in a fresh process, from exec to a shown window, by one of the two
// small programs built beside this one.
void startProcess(benchmark::State& state, const char* program)
{
    const std::string path = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(program)).toStdString();
    for (auto _ : state) {
        char* childArgv[] = {const_cast<char*>(path.c_str()), nullptr};
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, childArgv, environ) != 0
            || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the start-up program failed");
    }
}

void BM_ProcessStartupBareQtWindow(benchmark::State& state) { startProcess(state, "startup_bare_window"); }
BENCHMARK(BM_ProcessStartupBareQtWindow)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_ProcessStartupVoxlinga(benchmark::State& state) { startProcess(state, "startup_voxlinga"); }
BENCHMARK(BM_ProcessStartupVoxlinga)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_ConvertAndShowBook(benchmark::State& state)
{
    const QString book = voxlinga::bench::bookText();
    voxlinga::TForm1 window(programDir(), scratchSettings());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        state.SkipWithError("window not exposed");
    window.findChild<QPlainTextEdit*>(QStringLiteral("MemTop"))->setPlainText(book);
    for (auto _ : state) {
        window.TB_TransferClick();
        window.repaint(); // the results on screen, not just in memory
        QCoreApplication::processEvents();
    }
    state.counters["characters"] = static_cast<double>(book.size());
    state.counters["play_list"] = static_cast<double>(window.playList().size());
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ConvertAndShowBook)->Unit(benchmark::kMillisecond)->Iterations(3);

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
