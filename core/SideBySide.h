#pragma once

#include <algorithm>
#include <cstddef>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

namespace voxlinga {

// Work cut into independent parts, done on a few threads at once: a book's conversion and
// the lines written from it.

// The most threads one job takes: the machine is the user's, shared with the rest of the desktop.
constexpr std::size_t kMostSideBySide = 4;

// Into how many parts to cut `size` items so that each holds at least `leastPerPart` (a
// thread must pay for itself): one for a small job, at most the machine's cores and
// kMostSideBySide.
inline std::size_t sideBySideParts(std::size_t size, std::size_t leastPerPart)
{
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostSideBySide);
    return std::clamp<std::size_t>(size / std::max<std::size_t>(leastPerPart, 1), 1, cores);
}

// Calls work(0) … work(count - 1), the first on this thread and the others on threads of
// their own, and returns when all have ended; a part's exception is passed on. A part that
// gets no thread (the system has none to give) is done on this one.
template <typename Work> void runSideBySide(std::size_t count, Work work)
{
    std::vector<std::future<void>> others;
    for (std::size_t part = 1; part < count; ++part) {
        try {
            others.push_back(std::async(std::launch::async, [&work, part] { work(part); }));
        } catch (const std::system_error&) {
            work(part);
        }
    }
    if (count > 0)
        work(std::size_t{0});
    for (std::future<void>& other : others)
        other.get();
}

} // namespace voxlinga
