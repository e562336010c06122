#include "SystemCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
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

// readToEnd gets its room from a file's size, and doubles it for a pipe: every byte comes,
// in order, whatever the size against that room, from the file's offset on; past the limit
// it stops, with more than the limit so that the caller sees the oversize.
TEST(SystemCalls, ReadToEndBringsEveryByteOfAFileOrAPipeUpToItsLimit)
{
    const struct {
        const char* name;
        std::size_t size;
        std::size_t offset; // where the file is read from; a pipe is read from its start
        std::size_t limit;
    } cases[] = {
        {"empty", 0, 0, 100},
        {"one byte", 1, 0, 100},
        {"just the least room", 65536, 0, 1000000},
        {"one byte past the least room", 65537, 0, 1000000},
        {"several times the least room", 300001, 0, 1000000},
        {"from an offset", 300001, 12345, 1000000},
        {"over the limit", 300001, 0, 70000},
    };
    for (const auto& c : cases) {
        std::string bytes(c.size, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>('a' + i * 7 % 26);
        const auto check = [&c](const std::optional<std::string>& got, const std::string& expected) {
            ASSERT_TRUE(got);
            if (expected.size() <= c.limit) {
                EXPECT_EQ(*got, expected);
            } else {
                EXPECT_GT(got->size(), c.limit);
                EXPECT_EQ(*got, expected.substr(0, got->size()));
            }
        };
        {
            SCOPED_TRACE(std::string(c.name) + ", a file");
            std::FILE* file = std::tmpfile();
            ASSERT_NE(file, nullptr);
            const int fd = ::fileno(file);
            ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            ASSERT_EQ(::lseek(fd, static_cast<off_t>(c.offset), SEEK_SET), static_cast<off_t>(c.offset));
            check(readToEnd(fd, c.limit), bytes.substr(std::min(c.offset, bytes.size())));
            std::fclose(file);
        }
        if (c.offset == 0) {
            SCOPED_TRACE(std::string(c.name) + ", a pipe");
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            std::thread writer([&] {
                (void)!writeAll(fds[1], bytes.data(), bytes.size());
                ::close(fds[1]);
            });
            const auto got = readToEnd(fds[0], c.limit);
            // What is left past the limit is drained, so that the writer ends.
            (void)readToEnd(fds[0], bytes.size());
            writer.join();
            ::close(fds[0]);
            check(got, bytes);
        }
    }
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
