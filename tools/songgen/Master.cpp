/*
 * Masters a mix in place: master high-passes both channels, measures loudness and per-frame true
 * peaks once, then runs limit with an adjusted gain until the limited loudness is within 0.02 LU
 * of the target, for at most six passes. limit turns the peaks into a per-frame gain ceiling,
 * spreads each dip backwards with a sliding minimum, adds a slow recovery and smooths it with a
 * moving average.
 */
#include "Master.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "Metering.h"
#include "Score.h"
#include "StateVariableFilter.h"

namespace tess::songgen {
namespace {

constexpr double kRate = Score::kSampleRate;

void removeSubsonic(std::vector<float>& channel) {
    StateVariableFilter highpass;
    highpass.setup(25.0, 0.707, kRate);
    for (float& x : channel)
        x = static_cast<float>(highpass.highpass(x));
}

// Minimum of values[i … i + window - 1], clipped at the end.
std::vector<double> forwardMinimum(const std::vector<double>& values, std::size_t window) {
    // A monotonic deque gives each window's minimum in linear time: every index is pushed and
    // popped at most once, and the front is the smallest value still in range.
    std::vector<double> out(values.size());
    std::deque<std::size_t> candidates;  // indices with increasing values
    const std::size_t n = values.size();
    std::size_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (next < n && next < i + window) {
            while (!candidates.empty() && values[candidates.back()] >= values[next])
                candidates.pop_back();
            candidates.push_back(next++);
        }
        while (candidates.front() < i)
            candidates.pop_front();
        out[i] = values[candidates.front()];
    }
    return out;
}

}  // namespace

double limit(const StereoBuffer& in, const std::vector<float>& peaks, double gain, double ceiling,
             StereoBuffer& out) {
    const std::size_t n = in.frames();
    const auto lookahead = static_cast<std::size_t>(0.003 * kRate);
    std::vector<double> required(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double peak = peaks[i] * gain;
        // For example, ceiling 0.84 and a scaled peak of 1.2 need 0.7; frames under the ceiling
        // need no reduction.
        required[i] = peak > ceiling ? ceiling / peak : 1.0;
    }
    const std::vector<double> held = forwardMinimum(required, lookahead);
    // Per-frame coefficient of an exponential rise with a 150 ms time constant: the level drops at
    // once to what held demands but climbs back toward 1 gradually.
    const double recovery = 1.0 - std::exp(-1.0 / (0.15 * kRate));
    std::vector<double> curve(n);
    double level = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        level = std::min(held[i], level + (1.0 - level) * recovery);
        curve[i] = level;
    }
    out = StereoBuffer(n);
    double sum = 0.0;
    double deepest = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Running sum of the last lookahead curve values; the moving average turns each instant
        // drop into a ramp lasting the look-ahead.
        sum += curve[i];
        if (i >= lookahead)
            sum -= curve[i - lookahead];
        // Every value in the window is at most what the frame's own peak needs, so their average
        // is too; the first frames average over the fewer values there are.
        const double g = sum / static_cast<double>(std::min(i + 1, lookahead));
        deepest = std::min(deepest, g);
        out.left[i] = static_cast<float>(in.left[i] * gain * g);
        out.right[i] = static_cast<float>(in.right[i] * gain * g);
    }
    // For example, a deepest gain of 0.5 is reported as about 6.02 dB.
    return deepest < 1.0 ? -20.0 * std::log10(deepest) : 0.0;
}

MasterReport master(StereoBuffer& mix, const MasterSettings& settings) {
    removeSubsonic(mix.left);
    removeSubsonic(mix.right);
    // Peaks are taken before any gain because limit scales them by each pass's gain itself.
    const std::vector<float> peaks = framePeaks(mix);
    const double ceiling = std::pow(10.0, settings.ceilingDbtp / 20.0);
    double gain = std::pow(10.0, (settings.targetLufs - integratedLoudness(mix)) / 20.0);
    StereoBuffer out;
    double loudness = 0.0;
    double reduction = 0.0;
    for (int pass = 0; pass < 6; ++pass) {
        reduction = limit(mix, peaks, gain, ceiling, out);
        loudness = integratedLoudness(out);
        if (std::abs(loudness - settings.targetLufs) < 0.02)
            break;
        // Each pass corrects the gain by the remaining loudness error, since limiting pulls the
        // loudness below what the gain alone would give.
        gain *= std::pow(10.0, (settings.targetLufs - loudness) / 20.0);
    }
    mix = std::move(out);
    return {20.0 * std::log10(gain), loudness, truePeakDb(mix), reduction};
}

}  // namespace tess::songgen
