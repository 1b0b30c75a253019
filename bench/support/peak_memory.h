#pragma once
// The process's peak resident memory so far, as /usr/bin/time -v reports it
// (getrusage's maximum resident set size).
#include <sys/resource.h>

namespace kelvora::bench {

inline long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace kelvora::bench
