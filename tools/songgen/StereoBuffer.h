/*
 * Sample storage for buses, sends and the mix; both channels are sized together, and frames()
 * reads the left channel's length.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tess::songgen {

// Two channels of 32-bit float samples at the song's sample rate.
struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    StereoBuffer() = default;
    explicit StereoBuffer(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}

    std::size_t frames() const { return left.size(); }

    void clear() {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
    }

    void add(std::size_t frame, double l, double r) {
        // Accumulates rather than overwrites, so overlapping voices sum; frame must be below
        // frames(), as no bounds check is made.
        left[frame] += static_cast<float>(l);
        right[frame] += static_cast<float>(r);
    }
};

}  // namespace tess::songgen
