/*
 * Writes the opening stretch of decoded audio as a 16-bit PCM WAV file. writeWavExcerpt reads
 * floats from a PcmStore, writes the 44-byte header and converts each sample.
 * writeBuiltInSongExcerpt first finds and decodes the bundled song, and returns false at the first
 * step that fails.
 */
#include "WavExcerpt.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "audio/AudioDecoder.h"
#include "audio/BundledSoundtrack.h"
#include "audio/PcmStore.h"

namespace tess {

bool writeWavExcerpt(const PcmStore& store, double seconds, const std::filesystem::path& out) {
    const int channels = store.channels();
    // The frame count is seconds × rate, capped at the stored length; 2.5 s at 48000 Hz asks for
    // 120000 frames.
    const auto frames = std::min<std::int64_t>(
        store.frames(), static_cast<std::int64_t>(seconds * store.sampleRate()));
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    store.read(0, frames, samples.data());
    std::ofstream wav(out, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
    const auto rate = static_cast<std::uint32_t>(store.sampleRate());
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    wav << "RIFF";
    // The RIFF size counts everything after this field: the 36 header bytes still to come plus the
    // sample data.
    u32(36 + bytes);
    wav << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(rate);
    u32(rate * static_cast<std::uint32_t>(channels) * 2);
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    wav << "data";
    u32(bytes);
    for (const float s : samples) {
        // Clamping first keeps loud floats from wrapping; 1.0 becomes 32767 and -1.0 becomes
        // -32767.
        const auto v = static_cast<std::int16_t>(std::clamp(s, -1.0F, 1.0F) * 32767.0F);
        wav.write(reinterpret_cast<const char*>(&v), 2);
    }
    return static_cast<bool>(wav);
}

bool writeBuiltInSongExcerpt(const std::filesystem::path& out, double seconds) {
    const auto song = BundledSoundtrack::url();
    if (!song) {
        return false;
    }
    auto decoded = AudioDecoder::decode(*song);
    if (!decoded) {
        return false;
    }
    return writeWavExcerpt(**decoded, seconds, out);
}

}  // namespace tess
