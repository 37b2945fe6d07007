#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace tess::bench {

// The middle of the timings of a hand-timed loop (the upper one of an even count): one slow
// outlier of a shared machine does not move it.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double micros(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace tess::bench
