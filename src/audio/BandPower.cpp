#include "audio/BandPower.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace tess::spectrum {
namespace {

// FFTW's planner is not thread-safe, its execution is: the one plan is made once, under a lock,
// and every caller executes it on its own arrays.
fftwf_plan forwardPlan() {
    static std::once_flag once;
    static fftwf_plan plan = nullptr;
    std::call_once(once, [] {
        float* in = fftwf_alloc_real(kFftLength);
        fftwf_complex* out = fftwf_alloc_complex(kBins + 1);
        plan = fftwf_plan_dft_r2c_1d(kFftLength, in, out, FFTW_ESTIMATE);
        fftwf_free(in);
        fftwf_free(out);
    });
    return plan;
}

}  // namespace

const std::array<float, kFftLength>& hannWindow() {
    static const std::array<float, kFftLength> window = [] {
        std::array<float, kFftLength> w{};
        for (int n = 0; n < kFftLength; ++n) {
            w[static_cast<std::size_t>(n)] = static_cast<float>(
                0.8165 * (1.0 - std::cos(2.0 * M_PI * static_cast<double>(n) / kFftLength)));
        }
        return w;
    }();
    return window;
}

BandBins bandBins(double sampleRate) {
    BandBins bins;
    const double top = std::min(sampleRate / 2.0, 16000.0);
    const double ratio = top / 40.0;
    auto bin = [&](double hz) {
        const double b = hz * kFftLength / sampleRate;
        return static_cast<int>(std::clamp(b, 0.0, static_cast<double>(kBins - 1)));
    };
    for (int b = 0; b < kBands; ++b) {
        const double lower = 40.0 * std::pow(ratio, static_cast<double>(b) / kBands);
        const double upper = 40.0 * std::pow(ratio, static_cast<double>(b + 1) / kBands);
        const int first = std::min(kBins - 1, std::max(1, bin(lower)));
        const int last = std::min(kBins - 1, std::max(first, bin(upper)));
        bins.first[static_cast<std::size_t>(b)] = first;
        bins.last[static_cast<std::size_t>(b)] = last;
    }
    return bins;
}

float bandLevel(float peakPower) {
    const float amplitude = std::sqrt(std::max(0.0f, peakPower)) / 2048.0f - 0.0005f;
    return std::min(1.0f, std::pow(5.0f * std::max(0.0f, amplitude), 0.6f));
}

void addPower(const float* frame, float* power, float divisor) {
    alignas(64) fftwf_complex out[kBins + 1];
    fftwf_execute_dft_r2c(forwardPlan(), const_cast<float*>(frame), out);
    // FFTW's forward transform is the plain DFT X_k; |2·X_k|² = 4·(re² + im²). Bin 0 keeps only
    // its real (DC) part; the Nyquist bin is not used.
    power[0] += 4.0f * (out[0][0] * out[0][0]) / divisor;
    for (int k = 1; k < kBins; ++k) {
        const float re = out[k][0];
        const float im = out[k][1];
        power[k] += 4.0f * (re * re + im * im) / divisor;
    }
}

}  // namespace tess::spectrum
