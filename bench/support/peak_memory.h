#pragma once
// The process's peak resident memory so far, as /usr/bin/time -v reports it
// (getrusage's maximum resident set size), and what it holds now.
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace kelvora::bench {

inline long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The resident set size at this moment (VmRSS), -1 when it cannot be read.
inline long residentMegabytes()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    long kilobytes = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            std::sscanf(line + 6, "%ld", &kilobytes);
            break;
        }
    std::fclose(status);
    return kilobytes < 0 ? -1 : kilobytes / 1024;
}

}  // namespace kelvora::bench
