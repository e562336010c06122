// F2 on a large text, as the user meets it: the longest time the window's event loop goes
// without an answer while the text converts and shows, the time until the results are on
// screen, and the process's peak memory. One size per run, so that the peak is that size's
// own: `bench_large_conversion 5000000`; `one-line` after the size makes the text's line breaks
// spaces, `again` times a second F2 that replaces the results of the first, and `close=MS`
// ends the program MS milliseconds after F2 and times how long the window takes to go. bench/app/large-conversion.sh
// runs the usual sizes. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "BookText.h"
#include "MainWindow.h"
#include "PeakMemory.h"
#include "VoxlingaApplication.h"

#include <QAbstractItemView>
#include <QAction>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

using voxlinga::bench::peakMegabytes;

namespace {

// The longest gap between two turns of the event loop, watched by a timer that wants to run
// every few milliseconds.
class PauseWatch : public QObject {
public:
    PauseWatch()
    {
        m_timer.setInterval(5);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 gap = m_sinceLast.restart();
            if (gap > m_longest) {
                m_longest = gap;
                m_longestEnded = m_clock.elapsed();
            }
        });
    }
    void start()
    {
        m_clock.start();
        m_longest = 0;
        m_sinceLast.start();
        m_timer.start();
    }
    // The longest pause, and when it ended, in milliseconds since start().
    std::pair<qint64, qint64> stop()
    {
        m_timer.stop();
        if (m_sinceLast.elapsed() > m_longest) {
            m_longest = m_sinceLast.elapsed();
            m_longestEnded = m_clock.elapsed();
        }
        return {m_longest, m_longestEnded};
    }

private:
    qint64 m_longestEnded = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir data; // where close= keeps the text, never the user's own folder
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    voxlinga::VoxlingaApplication application(argc, argv);
    const qsizetype characters = argc > 1 ? std::atoll(argv[1]) : 5'000'000;
    bool oneLine = false;
    bool again = false;
    qint64 closeAfter = -1; // milliseconds after F2, or none
    for (int i = 2; i < argc; ++i) {
        if (std::strncmp(argv[i], "close=", 6) == 0)
            closeAfter = std::atoll(argv[i] + 6);
        oneLine = oneLine || std::strcmp(argv[i], "one-line") == 0;
        again = again || std::strcmp(argv[i], "again") == 0;
    }

    QTemporaryDir settings;
    auto ownWindow = std::make_unique<voxlinga::MainWindow>(voxlinga::Installation::defaultProgramDir(),
                                                            settings.filePath(QStringLiteral("Voxlinga.ini")));
    voxlinga::MainWindow& window = *ownWindow;
    if (window.startupFailed())
        return 1;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* input = window.findChild<QPlainTextEdit*>(QStringLiteral("MemTop"));
    QString text = voxlinga::bench::bookText(characters);
    if (oneLine) // as pasted from a source without line breaks
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    input->setPlainText(text);
    text.clear();
    QTest::qWait(500); // the words load and the new input settles
    const double peakBefore = peakMegabytes();

    // A conversion that goes on after F2 says so through isConverting(); a window without it
    // converts within F2.
    const auto converting = [&window] {
        bool busy = false;
        return QMetaObject::invokeMethod(&window, "isConverting", Qt::DirectConnection, Q_RETURN_ARG(bool, busy)) &&
               busy;
    };

    if (again) { // the results of the same text on show already, to be replaced
        window.findChild<QAction*>(QStringLiteral("N7"))->trigger();
        while (converting())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QTest::qWait(2000);
    }
    PauseWatch watch;
    watch.start();
    QElapsedTimer clock;
    clock.start();
    window.findChild<QAction*>(QStringLiteral("N7"))->trigger();
    if (closeAfter >= 0) {
        // The program ended during the conversion: the menu's 退出, then the window goes.
        QTest::qWait(int(closeAfter));
        const bool stillConverting = converting();
        QElapsedTimer ending;
        ending.start();
        window.findChild<QAction*>(QStringLiteral("N10"))->trigger();
        ownWindow.reset();
        std::printf("characters %lld  closed %lld ms after F2%s: the window was gone %lld ms later\n",
                    static_cast<long long>(characters), static_cast<long long>(closeAfter),
                    stillConverting ? " while converting" : ", the conversion over",
                    static_cast<long long>(ending.elapsed()));
        return 0;
    }
    while (converting())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    window.repaint(); // the results on screen, not just in memory
    const qint64 shownAfter = clock.elapsed();
    // What the results set off in the event loop counts as part of the pause: the buttons are
    // placed in batches, until the list scrolls over all of them.
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("ScrollBox1"));
    const auto listPlaced = [list] {
        const int rows = list->model()->rowCount();
        return rows == 0 || list->visualRect(list->model()->index(rows - 1, 0)).isValid();
    };
    while (!listPlaced() && clock.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const qint64 placedAfter = clock.elapsed();
    QTest::qWait(300);
    const auto [longestPause, pauseEnded] = watch.stop();
    std::printf("characters %lld%s%s  longest pause %lld ms (ended %lld ms after F2)  converted and shown in %lld ms  "
                "buttons placed in %lld ms  peak %.0f MB (%.0f MB before F2)  play list %lld\n",
                static_cast<long long>(characters), oneLine ? " in one line" : "", again ? " again" : "",
                static_cast<long long>(longestPause), static_cast<long long>(pauseEnded),
                static_cast<long long>(shownAfter), static_cast<long long>(placedAfter), peakMegabytes(), peakBefore,
                static_cast<long long>(window.playList().size()));
    return 0;
}
