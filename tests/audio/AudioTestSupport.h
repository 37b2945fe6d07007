#pragma once

#include "audio/PcmStore.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tess::testing {

// Interleaved samples of a synthetic signal.
struct Signal {
    double sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;

    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size()) / channels; }
};

// A signal of `seconds` where every channel holds f(t) for frame time t.
Signal makeSignal(double sampleRate, int channels, double seconds,
                  const std::function<float(double)>& f);
Signal makeSignalFrames(double sampleRate, int channels, std::int64_t frames,
                        const std::function<float(double)>& f);
// Short bursts of a low sine (60 Hz, full scale, 30 ms) every `period` seconds from `offset`.
Signal clickTrack(double sampleRate, int channels, double seconds, double period,
                  double offset = 0.0);

std::shared_ptr<const PcmStore> storeOf(const Signal& signal);

enum class WavFormat { Float32, Int16 };
// Writes a RIFF WAV file of the signal.
void writeWav(const std::filesystem::path& path, const Signal& signal,
              WavFormat format = WavFormat::Float32);

// A fresh folder below the test's temporary space, removed at exit of the test program.
std::filesystem::path scratchFolder();

// The fixture folder of the audio tests.
std::filesystem::path fixture(const std::string& name);

}  // namespace tess::testing
