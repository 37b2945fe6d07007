#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "StereoBuffer.h"

namespace tess::songgen {

enum class SampleFormat { Float32, Int16 };

// Interleaved 16-bit samples: each value scaled by 32767, rounded to nearest and clamped.
std::vector<std::int16_t> quantise16(const StereoBuffer& buffer, double scale = 1.0);

// FNV-1a over the little-endian bytes of the samples: a fingerprint that does not depend on the
// machine's byte order.
std::uint64_t fingerprint(const std::vector<std::int16_t>& samples);

// Writes a RIFF WAVE file (IEEE float or 16-bit PCM, stereo, 44.1 kHz). Returns an error text on
// failure.
std::optional<std::string> writeWav(const std::string& path, const StereoBuffer& buffer,
                                    SampleFormat format);

}  // namespace tess::songgen
