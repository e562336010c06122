#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>

namespace voxlinga {

// System calls made again when a signal interrupts them (EINTR): a handler installed
// without SA_RESTART, by the program or by a library it loads, must cost no data. Each
// fails as the call itself does, with errno set.

// One read of at most `size` bytes: how many came, 0 at the end, -1 on failure.
ssize_t readSome(int fd, void* buffer, std::size_t size);

// Reads until `size` bytes have come or the end is reached: how many came, -1 on failure.
ssize_t readFull(int fd, void* buffer, std::size_t size);

// From the descriptor's offset to the end, or until more than `maxBytes` have come, so
// that an oversized file shows as one. nullopt on failure.
std::optional<std::string> readToEnd(int fd, std::size_t maxBytes);

// Writes every byte, from the descriptor's offset or, with writeAllAt, from `offset` on;
// false on failure. A write that makes no progress counts as a full disk (ENOSPC).
bool writeAll(int fd, const void* data, std::size_t size);
bool writeAllAt(int fd, const void* data, std::size_t size, off_t offset);

// Waits for the child to end and stores its status: the child's id, or -1 on failure.
pid_t waitForChild(pid_t pid, int& status);

// Waits until `fd` has something to read (or its writer has gone) or `deadline` passes:
// 1 when readable, 0 at the deadline, -1 on failure. An interrupted wait goes on for the
// time that is left.
int waitReadable(int fd, std::chrono::steady_clock::time_point deadline);

} // namespace voxlinga
