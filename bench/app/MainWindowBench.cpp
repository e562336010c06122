// The window side of the figures: start-up to a shown, ready window next to a bare
// Qt main window, and a whole book converted and shown, with the process's peak memory.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "BookText.h"
#include "Unit1.h"
#include "VoxlingaApplication.h"

#include <benchmark/benchmark.h>

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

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

void BM_StartupBareMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow window;
        window.setCentralWidget(new QPlainTextEdit);
        window.resize(577, 479);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            state.SkipWithError("window not exposed");
    }
}
BENCHMARK(BM_StartupBareMainWindow)->Unit(benchmark::kMillisecond);

void BM_StartupMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        voxlinga::TForm1 window(programDir(), scratchSettings());
        if (window.startupFailed())
            state.SkipWithError("the dictionary did not load");
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            state.SkipWithError("window not exposed");
    }
}
BENCHMARK(BM_StartupMainWindow)->Unit(benchmark::kMillisecond);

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
