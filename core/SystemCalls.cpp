#include "SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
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

// The bytes from a regular file's offset to its end; 0 for anything else (a pipe, a
// terminal), whose length is known only once it has been read.
std::size_t bytesLeftIn(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    return offset >= 0 && status.st_size > offset ? static_cast<std::size_t>(status.st_size - offset) : 0;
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
    // Read in place, into room that doubles when full: a megabyte's file is not copied from a
    // buffer nor moved as the string grows. A file that tells its size gets room for it and one
    // byte more at once, so its end shows without growing.
    constexpr std::size_t kLeastRoom = std::size_t{1} << 16;
    std::string bytes(std::max(kLeastRoom, std::min(bytesLeftIn(fd), maxBytes) + 1), '\0');
    std::size_t size = 0;
    while (size <= maxBytes) {
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = readSome(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
    }
    bytes.resize(size);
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
