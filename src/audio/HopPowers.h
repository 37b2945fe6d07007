#pragma once

#include "values/AudioFeatures.h"

#include <cstdint>
#include <vector>

namespace tess {

// Mean powers per hop (about 10 ms) of the analysis filter bank, averaged over frames and
// channels.
struct HopPowers {
    std::vector<float> bass;    // second-order low-pass at 180 Hz
    std::vector<float> mid;     // 1800 Hz low-pass less the first 180 Hz stage
    std::vector<float> treble;  // fourth-order high-pass at 1800 Hz
    std::vector<Float4> bands;  // below 123, 123–552, 552–2960, above 2960 Hz

    std::size_t size() const { return bass.size(); }
};

// The hop length in frames for a sample rate: 10 ms rounded half away from zero, at least 1.
std::int64_t hopFramesFor(double sampleRate);

// Runs the one-pole filter bank over interleaved frames fed in order, each channel with its own
// state carried across calls, and cuts the result into hops of hopFramesFor(sampleRate) frames.
class HopPowerAccumulator {
public:
    HopPowerAccumulator(double sampleRate, int channels);

    void feed(const float* interleaved, std::int64_t frames);
    // Closes a final short hop, averaged over its own frame count.
    HopPowers finish();

    std::int64_t hopFrames() const { return hopFrames_; }

private:
    struct ChannelState {
        float first[3]{};
        float second[3]{};
        float bass1 = 0;
        float bass2 = 0;
        float mid = 0;
        float cascade[3]{};
    };
    struct Sums {
        float bass = 0, mid = 0, treble = 0;
        float band[4]{};
    };

    void emitHop();

    int channels_;
    std::int64_t hopFrames_;
    float bandCoefficient_[3];
    float bassCoefficient_;
    float midCoefficient_;
    std::vector<ChannelState> state_;
    Sums sums_;
    std::int64_t framesInHop_ = 0;
    HopPowers out_;
};

}  // namespace tess
