#pragma once

#include <array>
#include <complex>

namespace tess::spectrum {

inline constexpr int kFftLength = 2048;
inline constexpr int kBins = kFftLength / 2;
inline constexpr int kBands = 32;

// The 2048-point Hann window at the gain of the normalised (unit RMS) form:
// 0.8165 · (1 − cos(2πn ÷ 2048)).
const std::array<float, kFftLength>& hannWindow();

// The inclusive FFT bin range of each band: logarithmic from 40 Hz to min(rate ÷ 2, 16 kHz).
struct BandBins {
    std::array<int, kBands> first{};
    std::array<int, kBands> last{};
};
BandBins bandBins(double sampleRate);

// The band level 0…1 of a peak squared magnitude.
float bandLevel(float peakPower);

// Adds |2·X_k|² ÷ divisor for bins 0…1023 of the 2048-point real DFT of `frame` into `power`
// (bin 0 keeps only its DC term). `frame` must be aligned to 64 bytes. Thread-safe.
void addPower(const float* frame, float* power, float divisor);

}  // namespace tess::spectrum
