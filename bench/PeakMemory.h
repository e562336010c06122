#pragma once

#include <sys/resource.h>

namespace voxlinga::bench {

// The most memory this process has held so far (its peak resident set), in MiB.
inline double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace voxlinga::bench
