#pragma once
// A small deterministic random source for the sample data: the same seed gives
// the same database on every platform and compiler (the standard library's
// distributions are not portable, so ranges are drawn here).
#include <cstdint>
#include <string>
#include <vector>

namespace kelvora::sample {

class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) : state_(seed ^ 0x6b656c766f7261ULL) {}

    // splitmix64: good enough spread for sample data, trivially portable.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // A whole number from lo to hi, both included.
    long long between(long long lo, long long hi)
    {
        if (hi <= lo)
            return lo;
        const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<long long>(next() % span);
    }

    // A number in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }

    // True with the given probability.
    bool chance(double probability) { return unit() < probability; }

    template <typename T>
    const T& pick(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(between(0LL, static_cast<long long>(items.size()) - 1))];
    }

    // An index drawn by weight.
    std::size_t weighted(const std::vector<double>& weights)
    {
        double total = 0;
        for (double w : weights)
            total += w;
        double r = unit() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i])
                return i;
            r -= weights[i];
        }
        return weights.empty() ? 0 : weights.size() - 1;
    }

private:
    std::uint64_t state_;
};

} // namespace kelvora::sample
