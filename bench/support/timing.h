#pragma once
// Wall-clock figures of the benchmarks: the milliseconds since a start, and
// the best and the median of several runs.
#include <algorithm>
#include <chrono>
#include <vector>

namespace kelvora::bench {

inline double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    std::vector<double> ms;
    double best() { std::sort(ms.begin(), ms.end()); return ms.front(); }
    double median() { std::sort(ms.begin(), ms.end()); return ms[ms.size() / 2]; }
};

}  // namespace kelvora::bench
