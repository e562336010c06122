// The reading view on a book, as the learner meets it: F8 after F2 on a large text. Prints the
// time from F8 to the view's first paint, the longest pause while paging from the top to the
// bottom (Page Down, each page painted) and while the scroll bar is dragged across the book,
// and the process's peak memory before and after: `bench_reading_view [CHARACTERS]`
// (1,000,000 by default). Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "BookText.h"
#include "MainWindow.h"
#include "PeakMemory.h"
#include "ReadingView.h"
#include "ReadingWindow.h"
#include "VoxlingaApplication.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using voxlinga::bench::peakMegabytes;

namespace {

// Notes when the widget has painted.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    voxlinga::VoxlingaApplication application(argc, argv);
    const qsizetype characters = argc > 1 ? std::atoll(argv[1]) : 1'000'000;
    QTemporaryDir settings;
    voxlinga::MainWindow window(voxlinga::Installation::defaultProgramDir(),
                                settings.filePath(QStringLiteral("Voxlinga.ini")));
    if (window.startupFailed())
        return 1;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.findChild<QPlainTextEdit*>(QStringLiteral("MemTop"))->setPlainText(voxlinga::bench::bookText(characters));
    QTest::qWait(500);
    window.onConvert();
    const auto converting = [&window] {
        bool busy = false;
        return QMetaObject::invokeMethod(&window, "isConverting", Qt::DirectConnection, Q_RETURN_ARG(bool, busy)) &&
               busy;
    };
    while (converting())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QTest::qWait(300);
    const double peakBefore = peakMegabytes();

    QElapsedTimer clock;
    clock.start();
    window.onReadingView();
    auto* reading = window.findChild<voxlinga::ReadingWindow*>();
    voxlinga::ReadingView* view = reading->view();
    PaintWatch watch;
    view->viewport()->installEventFilter(&watch);
    while (!watch.painted && clock.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const qint64 firstPaint = clock.elapsed();

    // Page after page, each one painted before the next, to the end of the book.
    qint64 longestPage = 0;
    long pages = 0;
    const std::size_t lastBlock = window.session().reading().blockCount() - 1;
    clock.restart();
    // The end is reached when a page no longer moves the view.
    for (int still = 0; still < 3;) {
        const std::size_t top = view->topBlock();
        const int value = view->verticalScrollBar()->value();
        QElapsedTimer step;
        step.start();
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
        longestPage = std::max(longestPage, step.elapsed());
        ++pages;
        still = top == view->topBlock() && value == view->verticalScrollBar()->value() ? still + 1 : 0;
    }
    const qint64 pagingTime = clock.elapsed();

    // The scroll bar dragged from top to bottom in a hundred steps, each painted.
    qint64 longestJump = 0;
    QScrollBar* bar = view->verticalScrollBar();
    for (int step = 0; step <= 100; ++step) {
        QElapsedTimer jump;
        jump.start();
        bar->setValue(bar->maximum() * step / 100);
        view->viewport()->repaint();
        longestJump = std::max(longestJump, jump.elapsed());
    }
    std::printf("characters %lld  blocks %zu  first paint %lld ms after F8  paging: %ld pages in %lld ms, longest "
                "%lld ms  scroll bar: longest step %lld ms  peak %.0f MB (%.0f MB before F8)\n",
                static_cast<long long>(characters), lastBlock + 1, static_cast<long long>(firstPaint), pages,
                static_cast<long long>(pagingTime), static_cast<long long>(longestPage),
                static_cast<long long>(longestJump), peakMegabytes(), peakBefore);
    return 0;
}
