#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <unistd.h>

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

// The benchmark that starts this program passes the descriptor of a pipe in this variable.
// One byte on it says "the window is on screen", so start-up is timed without the exit
// that follows.
constexpr const char* kReadyDescriptorVariable = "VOXLINGA_STARTUP_READY_FD";

// Waits for the window, then tells the benchmark. Returns the exit status for main().
inline int reportWhenExposed(QWidget& window)
{
    if (!waitUntilExposed(window))
        return 1;
    if (const char* descriptor = std::getenv(kReadyDescriptorVariable)) {
        const char ready = '1';
        if (write(std::atoi(descriptor), &ready, 1) != 1)
            return 1;
    }
    return 0;
}

} // namespace voxlinga::bench
