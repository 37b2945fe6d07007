/*
 * Turns interleaved PCM into mean filter-bank powers per hop of about 10 ms. feed accepts chunks
 * of any size, because each channel's filter state, the sums of the open hop and its frame count
 * carry over between calls. finish closes a last short hop and moves the results out.
 */
#include "audio/HopPowers.h"

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

// (1 − a) of the one-pole low-pass y ← y + (x − y)(1 − a), a = exp(−2πf ÷ rate) in double.
float onePole(double cutoff, double sampleRate) {
    // At 44100 Hz and 180 Hz, a = exp(−0.02565) ≈ 0.9747, so each step moves y about 2.5% of the
    // way toward x.
    const double a = std::exp(-2.0 * M_PI * cutoff / sampleRate);
    return static_cast<float>(1.0 - a);
}

}  // namespace

std::int64_t hopFramesFor(double sampleRate) {
    const double hop = std::round(sampleRate * 0.01);
    // Also catches NaN, zero and rates under 50 Hz, which round below 1. For example, 44100 Hz
    // gives 441 frames, and 22050 Hz gives 220.5, which rounds to 221.
    if (!(hop >= 1.0)) {
        return 1;
    }
    // The cap keeps an infinite or huge product within int64_t before the cast.
    return static_cast<std::int64_t>(std::min(hop, 1e15));
}

HopPowerAccumulator::HopPowerAccumulator(double sampleRate, int channels)
    : channels_(std::max(1, channels)),
      hopFrames_(hopFramesFor(sampleRate)),
      bandCoefficient_{onePole(123, sampleRate), onePole(552, sampleRate),
                       onePole(2960, sampleRate)},
      bassCoefficient_(onePole(180, sampleRate)),
      midCoefficient_(onePole(1800, sampleRate)),
      state_(static_cast<std::size_t>(channels_)) {}

void HopPowerAccumulator::feed(const float* interleaved, std::int64_t frames) {
    const std::size_t c = static_cast<std::size_t>(channels_);
    const float k0 = bandCoefficient_[0], k1 = bandCoefficient_[1], k2 = bandCoefficient_[2];
    const float kb = bassCoefficient_, km = midCoefficient_;
    std::int64_t at = 0;
    while (at < frames) {
        // A run never crosses a hop boundary. With 441-frame hops, 400 frames already in and 100
        // fed, 41 frames close the hop and the next 59 start a new one.
        const std::int64_t take = std::min(frames - at, hopFrames_ - framesInHop_);
        for (std::size_t ch = 0; ch < c; ++ch) {
            ChannelState s = state_[ch];
            float bass = 0, mid = 0, treble = 0, b0 = 0, b1 = 0, b2 = 0, b3 = 0;
            const float* x = interleaved + static_cast<std::size_t>(at) * c + ch;
            for (std::int64_t i = 0; i < take; ++i, x += c) {
                const float v = *x;
                s.first[0] += (v - s.first[0]) * k0;
                s.first[1] += (v - s.first[1]) * k1;
                s.first[2] += (v - s.first[2]) * k2;
                s.second[0] += (s.first[0] - s.second[0]) * k0;
                s.second[1] += (s.first[1] - s.second[1]) * k1;
                s.second[2] += (s.first[2] - s.second[2]) * k2;
                s.bass1 += (v - s.bass1) * kb;
                s.bass2 += (s.bass1 - s.bass2) * kb;
                s.mid += (v - s.mid) * km;
                // h starts as the signal less its 1800 Hz low-pass; each cascade stage removes
                // another low-pass from it.
                float h = v - s.mid;
                for (float& g : s.cascade) {
                    g += (h - g) * km;
                    h = h - g;
                }
                // The four bands are differences of the successive second-order low-passes, so l0
                // + l1 + l2 + l3 equals v in exact arithmetic.
                const float l0 = s.second[0];
                const float l1 = s.second[1] - s.second[0];
                const float l2 = s.second[2] - s.second[1];
                const float l3 = v - s.second[2];
                b0 += l0 * l0;
                b1 += l1 * l1;
                b2 += l2 * l2;
                b3 += l3 * l3;
                bass += s.bass2 * s.bass2;
                const float m = s.mid - s.bass1;
                mid += m * m;
                treble += h * h;
            }
            state_[ch] = s;
            sums_.bass += bass;
            sums_.mid += mid;
            sums_.treble += treble;
            sums_.band[0] += b0;
            sums_.band[1] += b1;
            sums_.band[2] += b2;
            sums_.band[3] += b3;
        }
        framesInHop_ += take;
        at += take;
        if (framesInHop_ == hopFrames_) {
            emitHop();
        }
    }
}

void HopPowerAccumulator::emitHop() {
    // Dividing by frames times channels makes a short final hop, say 100 stereo frames, average
    // over its own 200 values.
    const float n = static_cast<float>(framesInHop_ * channels_);
    out_.bass.push_back(sums_.bass / n);
    out_.mid.push_back(sums_.mid / n);
    out_.treble.push_back(sums_.treble / n);
    out_.bands.push_back(
        Float4{sums_.band[0] / n, sums_.band[1] / n, sums_.band[2] / n, sums_.band[3] / n});
    sums_ = Sums{};
    framesInHop_ = 0;
}

HopPowers HopPowerAccumulator::finish() {
    if (framesInHop_ > 0) {
        emitHop();
    }
    return std::move(out_);
}

}  // namespace tess
