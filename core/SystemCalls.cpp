#include "SystemCalls.h"

#include <cerrno>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace voxlinga {
namespace {

// The call's result, the call made again for as long as a signal interrupts it.
template <typename Call> auto retryOnInterrupt(Call call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// Every byte through `put(data, size, done)`, which writes from byte `done` on.
template <typename Put> bool putAll(const void* data, std::size_t size, Put put)
{
    const auto* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = retryOnInterrupt([&] { return put(bytes + done, size - done, done); });
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

ssize_t readSome(int fd, void* buffer, std::size_t size)
{
    return retryOnInterrupt([&] { return ::read(fd, buffer, size); });
}

ssize_t readFull(int fd, void* buffer, std::size_t size)
{
    auto* bytes = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = readSome(fd, bytes + got, size - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

std::optional<std::string> readToEnd(int fd, std::size_t maxBytes)
{
    std::string bytes;
    char buffer[1 << 16];
    while (bytes.size() <= maxBytes) {
        const ssize_t n = readSome(fd, buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool writeAll(int fd, const void* data, std::size_t size)
{
    return putAll(data, size,
                  [fd](const char* from, std::size_t left, std::size_t) { return ::write(fd, from, left); });
}

bool writeAllAt(int fd, const void* data, std::size_t size, off_t offset)
{
    return putAll(data, size, [fd, offset](const char* from, std::size_t left, std::size_t done) {
        return ::pwrite(fd, from, left, offset + static_cast<off_t>(done));
    });
}

pid_t waitForChild(pid_t pid, int& status)
{
    return retryOnInterrupt([&] { return ::waitpid(pid, &status, 0); });
}

int waitReadable(int fd, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return 0;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

} // namespace voxlinga
