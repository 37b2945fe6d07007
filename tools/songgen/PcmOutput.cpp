/*
 * Converts a stereo buffer to interleaved 16-bit samples, hashes them and writes WAVE files. Every
 * multi-byte value goes through putLittleEndian, which emits the low byte first by shifting, so
 * the output does not depend on the host's byte order. writeWav builds the whole header and data
 * in memory before opening the file, and returns an error text or nothing.
 */
#include "PcmOutput.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

#include "Score.h"

namespace tess::songgen {
namespace {

void putLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<std::int16_t> quantise16(const StereoBuffer& buffer, double scale) {
    std::vector<std::int16_t> out;
    out.reserve(buffer.frames() * 2);
    const auto convert = [scale](float x) {
        // With scale 1, 1.0 maps to 32767 and -1.0 to -32767; anything beyond is clamped, so
        // -32768 appears only through clamping.
        const double v = std::nearbyint(static_cast<double>(x) * scale * 32767.0);
        return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    };
    for (std::size_t i = 0; i < buffer.frames(); ++i) {
        out.push_back(convert(buffer.left[i]));
        out.push_back(convert(buffer.right[i]));
    }
    return out;
}

std::uint64_t fingerprint(const std::vector<std::int16_t>& samples) {
    // The 64-bit FNV-1a offset basis and prime; each sample contributes its low byte, then its
    // high byte.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        for (int b = 0; b < 2; ++b) {
            hash ^= (u >> (8 * b)) & 0xFFu;
            hash *= 0x100000001B3ull;
        }
    }
    return hash;
}

std::optional<std::string> writeWav(const std::string& path, const StereoBuffer& buffer,
                                    SampleFormat format) {
    const bool isFloat = format == SampleFormat::Float32;
    const int bytesPerSample = isFloat ? 4 : 2;
    const std::uint64_t dataBytes =
        buffer.frames() * 2 * static_cast<std::uint64_t>(bytesPerSample);
    // The RIFF size fields are 32 bits wide, so the data must leave room for the header.
    if (dataBytes > 0xFFFFFFFFull - 64)
        return "The audio is too long for a WAVE file.";

    std::string header;
    header += "RIFF";
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data.
    putLittleEndian(header, 36 + dataBytes, 4);
    header += "WAVEfmt ";
    putLittleEndian(header, 16, 4);
    // Format tag 3 is IEEE float and 1 is integer PCM; then two channels, the rate, bytes per
    // second, bytes per frame and bits per sample.
    putLittleEndian(header, isFloat ? 3 : 1, 2);
    putLittleEndian(header, 2, 2);
    putLittleEndian(header, Score::kSampleRate, 4);
    putLittleEndian(header, static_cast<std::uint64_t>(Score::kSampleRate) * 2 * bytesPerSample, 4);
    putLittleEndian(header, 2 * bytesPerSample, 2);
    putLittleEndian(header, 8 * bytesPerSample, 2);
    header += "data";
    putLittleEndian(header, dataBytes, 4);

    std::string data;
    data.reserve(dataBytes);
    if (isFloat) {
        for (std::size_t i = 0; i < buffer.frames(); ++i) {
            // bit_cast writes each float's IEEE bit pattern unchanged.
            putLittleEndian(data, std::bit_cast<std::uint32_t>(buffer.left[i]), 4);
            putLittleEndian(data, std::bit_cast<std::uint32_t>(buffer.right[i]), 4);
        }
    } else {
        for (std::int16_t s : quantise16(buffer))
            putLittleEndian(data, static_cast<std::uint16_t>(s), 2);
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return "Cannot create " + path;
    file.write(header.data(), static_cast<std::streamsize>(header.size()));
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!file)
        return "Cannot write " + path;
    return std::nullopt;
}

}  // namespace tess::songgen
