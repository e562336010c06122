#include "SystemCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace voxlinga {
namespace {

using namespace std::chrono_literals;

volatile std::sig_atomic_t interruptions = 0;

void countInterruption(int)
{
    interruptions = interruptions + 1;
}

// A handler without SA_RESTART makes a blocked call fail with EINTR; the helpers go on and
// bring every byte the writer sends, in two parts, after the signal.
TEST(SystemCalls, InterruptedWaitsAndReadsStillGetEveryByte)
{
    const struct {
        const char* name;
        std::function<std::string(int fd)> read;
        std::string expected;
    } cases[] = {
        {"readFull",
         [](int fd) {
             char buffer[4];
             const ssize_t got = readFull(fd, buffer, sizeof buffer);
             return got < 0 ? std::string("failed") : std::string(buffer, static_cast<std::size_t>(got));
         },
         "abcd"},
        {"readToEnd", [](int fd) { return readToEnd(fd, 100).value_or("failed"); }, "abcd"},
        {"waitReadable, then readSome",
         [](int fd) {
             if (waitReadable(fd, std::chrono::steady_clock::now() + 10s) != 1)
                 return std::string("not readable");
             char buffer[4];
             const ssize_t got = readSome(fd, buffer, sizeof buffer);
             return got < 0 ? std::string("failed") : std::string(buffer, static_cast<std::size_t>(got));
         },
         "ab"},
    };
    struct sigaction interrupt {};
    interrupt.sa_handler = countInterruption;
    sigemptyset(&interrupt.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(::sigaction(SIGUSR1, &interrupt, &saved), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        interruptions = 0;
        const pthread_t reader = ::pthread_self();
        std::thread writer([&] {
            // The signal comes while the reader waits on the empty pipe.
            std::this_thread::sleep_for(100ms);
            ::pthread_kill(reader, SIGUSR1);
            std::this_thread::sleep_for(100ms);
            (void)!::write(fds[1], "ab", 2);
            std::this_thread::sleep_for(100ms);
            (void)!::write(fds[1], "cd", 2);
            ::close(fds[1]);
        });
        const std::string got = c.read(fds[0]);
        writer.join();
        ::close(fds[0]);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(interruptions, 1);
    }
    ::sigaction(SIGUSR1, &saved, nullptr);
}

TEST(SystemCalls, WaitReadableEndsAtTheDeadline)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(waitReadable(fds[0], start + 50ms), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
    ::close(fds[0]);
    ::close(fds[1]);
}

} // namespace
} // namespace voxlinga
