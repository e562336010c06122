#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace voxlinga::bench {

// Returns once the window is on screen. Unlike QTest's polling in 10 ms steps, it wakes
// on the very event that exposes the window, so both start-up programs are timed alike.
inline bool waitUntilExposed(QWidget& window)
{
    for (int events = 0; events < 100000; ++events) {
        if (window.windowHandle() && window.windowHandle()->isExposed())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return false;
}

} // namespace voxlinga::bench
