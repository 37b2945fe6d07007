/*
 * Helpers for the audio tests. They build synthetic interleaved signals, wrap them in a PcmStore,
 * write them as RIFF WAV files, create scratch folders and locate fixture files. Signals come from
 * makeSignalFrames, which makeSignal and clickTrack call, and then go to storeOf or writeWav.
 */
#include "AudioTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tess::testing {

namespace fs = std::filesystem;

// Frame i is sampled at time i / sampleRate, and its one value is copied to every channel, so
// samples are interleaved frame by frame.
Signal makeSignalFrames(double sampleRate, int channels, std::int64_t frames,
                        const std::function<float(double)>& f) {
    Signal s{sampleRate, channels, {}};
    s.samples.reserve(static_cast<std::size_t>(frames * channels));
    for (std::int64_t i = 0; i < frames; ++i) {
        const float v = f(static_cast<double>(i) / sampleRate);
        for (int c = 0; c < channels; ++c) {
            s.samples.push_back(v);
        }
    }
    return s;
}

// Rounds to the nearest frame: 0.25 s at 22050 Hz is 5512.5, which becomes 5513 frames.
Signal makeSignal(double sampleRate, int channels, double seconds,
                  const std::function<float(double)>& f) {
    return makeSignalFrames(sampleRate, channels,
                            static_cast<std::int64_t>(std::llround(seconds * sampleRate)), f);
}

// Each period opens with 30 ms of a 60 Hz sine and then stays silent; with period 0.1 and offset
// 0, t = 0.25 has phase 0.05 and gives 0.
Signal clickTrack(double sampleRate, int channels, double seconds, double period, double offset) {
    return makeSignal(sampleRate, channels, seconds, [=](double t) {
        if (t < offset) {
            return 0.0f;
        }
        const double phase = std::fmod(t - offset, period);
        return phase < 0.03 ? static_cast<float>(std::sin(2 * M_PI * 60.0 * phase)) : 0.0f;
    });
}

std::shared_ptr<const PcmStore> storeOf(const Signal& signal) {
    PcmStoreBuilder builder(signal.sampleRate, signal.channels);
    builder.append(signal.samples.data(), signal.frames());
    return builder.finish();
}

namespace {

// Bytes are written in host order, which matches the little-endian RIFF fields on little-endian
// machines.
void put16(std::ofstream& out, std::uint16_t v) {
    out.write(reinterpret_cast<char*>(&v), 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
    out.write(reinterpret_cast<char*>(&v), 4);
}

}  // namespace

// A 44-byte header with one 16-byte fmt chunk. The RIFF size of 36 + data counts "WAVE", the
// 24-byte fmt chunk and the 8-byte data header, and the format tag is 3 for IEEE float and 1 for
// PCM.
void writeWav(const fs::path& path, const Signal& signal, WavFormat format) {
    std::ofstream out(path, std::ios::binary);
    const bool isFloat = format == WavFormat::Float32;
    const std::uint16_t bytesPerSample = isFloat ? 4 : 2;
    const auto dataBytes = static_cast<std::uint32_t>(signal.samples.size() * bytesPerSample);
    const auto rate = static_cast<std::uint32_t>(signal.sampleRate);
    const auto channels = static_cast<std::uint16_t>(signal.channels);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, isFloat ? 3 : 1);
    put16(out, channels);
    put32(out, rate);
    // Byte rate; for stereo float at 44100 Hz it is 44100 × 2 × 4 = 352800.
    put32(out, rate * channels * bytesPerSample);
    put16(out, static_cast<std::uint16_t>(channels * bytesPerSample));
    put16(out, static_cast<std::uint16_t>(bytesPerSample * 8));
    out.write("data", 4);
    put32(out, dataBytes);
    for (const float v : signal.samples) {
        if (isFloat) {
            out.write(reinterpret_cast<const char*>(&v), 4);
        } else {
            // Clamped to [-1, 1] before scaling, so 16-bit values stay within ±32767.
            const auto i =
                static_cast<std::int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
            out.write(reinterpret_cast<const char*>(&i), 2);
        }
    }
}

// The process id and a per-process counter give each call its own folder; any folder left with the
// same name is removed first.
fs::path scratchFolder() {
    static int counter = 0;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const fs::path base = cache != nullptr ? fs::path(cache) : fs::temp_directory_path();
    const fs::path folder =
        base / ("audio-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Throws instead of returning a path when the fixture root is not set.
fs::path fixture(const std::string& name) {
    const char* root = std::getenv("TESS_TEST_FIXTURES");
    if (root == nullptr) {
        throw std::runtime_error("TESS_TEST_FIXTURES is not set");
    }
    return fs::path(root) / "audio" / name;
}

}  // namespace tess::testing
