/*
 * Measures loudness and true peak for the master bus. integratedLoudness K-weights each channel
 * with two cascaded biquads, averages power over 100 ms steps, groups four steps into overlapping
 * 400 ms blocks and applies the absolute and relative gates. framePeaks interpolates three points
 * between samples with fixed windowed-sinc kernels and keeps the largest magnitude per frame
 * across both channels; truePeakDb reduces that to one value.
 */
#include "Metering.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "Score.h"

namespace tess::songgen {
namespace {

constexpr double kRate = Score::kSampleRate;

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0;
    double z2 = 0.0;

    double process(double x) {
        // Transposed direct form II: z1 and z2 carry state between calls, and a1 and a2 are
        // subtracted, so they keep the sign of the usual denominator.
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The K-weighting pre-filter (high shelf) and RLB high-pass, derived for any sample rate from
// the analogue prototypes behind the coefficients the standard lists for 48 kHz.
Biquad highShelf() {
    const double f0 = 1681.974450955533;
    const double gainDb = 3.999843853973347;
    const double q = 0.7071752369554196;
    // Bilinear transform with prewarped k = tan(π·f0/rate), so the shelf's corner lands at f0 at
    // any sample rate.
    const double k = std::tan(std::numbers::pi * f0 / kRate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad rlbHighpass() {
    const double f0 = 38.13547087602444;
    const double q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / kRate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator is fixed at 1, -2, 1, a second-order high-pass with its zeros at DC, left
    // unscaled by a0.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Mean square of the K-weighted channel over each 100 ms step.
std::vector<double> stepPowers(const std::vector<float>& samples, std::size_t step) {
    Biquad shelf = highShelf();
    Biquad highpass = rlbHighpass();
    std::vector<double> powers;
    double sum = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double y = highpass.process(shelf.process(samples[i]));
        sum += y * y;
        // A trailing partial step is dropped, so samples after the last full step never count.
        if ((i + 1) % step == 0) {
            powers.push_back(sum / static_cast<double>(step));
            sum = 0.0;
        }
    }
    return powers;
}

double loudnessOf(double power) {
    return -0.691 + 10.0 * std::log10(power);
}

constexpr int kTaps = 32;
constexpr int kPhases = 3;

// Windowed-sinc kernels for the points 1/4, 2/4 and 3/4 of the way to the next sample.
std::array<std::array<double, kTaps>, kPhases> interpolationKernels() {
    std::array<std::array<double, kTaps>, kPhases> kernels{};
    for (int p = 0; p < kPhases; ++p) {
        const double fraction = (p + 1) / 4.0;
        double sum = 0.0;
        for (int j = 0; j < kTaps; ++j) {
            // Tap j reads the sample j - 15 places from i, so x is its distance from the point i +
            // fraction; fraction is never whole, so x is never zero and the sinc never divides by
            // zero.
            const double x = (j - kTaps / 2 + 1) - fraction;  // distance from the sample at tap j
            const double sinc = std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            // A Hann window reaching zero 16 samples either side; dividing by the sum afterwards
            // gives each kernel unit gain at DC, so a constant signal interpolates to itself.
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / (kTaps / 2.0));
            kernels[static_cast<std::size_t>(p)][static_cast<std::size_t>(j)] = sinc * window;
            sum += sinc * window;
        }
        for (double& k : kernels[static_cast<std::size_t>(p)])
            k /= sum;
    }
    return kernels;
}

void accumulatePeaks(const std::vector<float>& x, std::vector<float>& peaks) {
    static const auto kernels = interpolationKernels();
    const auto n = static_cast<std::ptrdiff_t>(x.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        double peak = std::abs(x[static_cast<std::size_t>(i)]);
        for (const auto& kernel : kernels) {
            double y = 0.0;
            for (int j = 0; j < kTaps; ++j) {
                const std::ptrdiff_t at = i + j - kTaps / 2 + 1;
                // Samples beyond either end count as zero.
                if (at >= 0 && at < n)
                    y += kernel[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(at)];
            }
            peak = std::max(peak, std::abs(y));
        }
        float& slot = peaks[static_cast<std::size_t>(i)];
        // Keeps the larger of the stored and new peak, so calling this for left then right leaves
        // the per-frame maximum of both; peaks must already hold one zeroed entry per frame.
        slot = std::max(slot, static_cast<float>(peak));
    }
}

}  // namespace

double integratedLoudness(const StereoBuffer& buffer) {
    const auto step = static_cast<std::size_t>(kRate / 10);
    const std::vector<double> left = stepPowers(buffer.left, step);
    const std::vector<double> right = stepPowers(buffer.right, step);
    std::vector<double> blocks;
    // Each block averages four consecutive steps and blocks start one step apart, so one second
    // gives ten steps and seven blocks; left and right powers add with equal weight.
    for (std::size_t i = 3; i < left.size(); ++i) {
        double power = 0.0;
        for (std::size_t j = i - 3; j <= i; ++j)
            power += left[j] + right[j];
        blocks.push_back(power / 4.0);
    }
    const auto gatedMean = [&](double gate) {
        double sum = 0.0;
        std::size_t count = 0;
        for (double z : blocks) {
            // Zero-power blocks are skipped because their log would be minus infinity.
            if (z > 0.0 && loudnessOf(z) > gate) {
                sum += z;
                ++count;
            }
        }
        return count == 0 ? 0.0 : sum / static_cast<double>(count);
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0.0)
        return -std::numeric_limits<double>::infinity();
    // The relative gate sits 10 LU below the loudness of the absolute-gated mean, but never below
    // -70.
    const double relative = gatedMean(std::max(-70.0, loudnessOf(absolute) - 10.0));
    return relative <= 0.0 ? -std::numeric_limits<double>::infinity() : loudnessOf(relative);
}

std::vector<float> framePeaks(const StereoBuffer& buffer) {
    std::vector<float> peaks(buffer.frames(), 0.0f);
    accumulatePeaks(buffer.left, peaks);
    accumulatePeaks(buffer.right, peaks);
    return peaks;
}

double truePeakDb(const StereoBuffer& buffer) {
    const std::vector<float> peaks = framePeaks(buffer);
    const float peak = peaks.empty() ? 0.0f : *std::max_element(peaks.begin(), peaks.end());
    // For example, a largest peak of 0.5 gives about -6.02 dBTP.
    return peak > 0.0f ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

}  // namespace tess::songgen
