#pragma once

#include "export/BgraFrame.h"
#include "export/ExportError.h"
#include "export/VideoFormat.h"

#include <cstdint>
#include <filesystem>
#include <functional>

// Small media the export tests make for themselves.
namespace tess::testing {

// A frame of one colour (BGRA bytes).
BgraFrame solidFrame(int width, int height, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue);
// The grey level the fixtures give frame `index`, distinct for the first twenty frames.
std::uint8_t greyOf(std::int64_t index);

// Writes a silent video of `format` and `duration` through the export's H.264 writer, frame i a
// grey of greyOf(i) unless `frameOf` says otherwise.
ExportStatus writeVideo(const std::filesystem::path& file, const VideoFormat& format,
                        double duration, bool faststart = false,
                        const std::function<BgraFrame(std::int64_t)>& frameOf = {});

// A WAV file of a sine of `frequency` Hz and `amplitude` (16-bit), `seconds` long; with
// `silentFor` seconds of silence at its start.
void writeTone(const std::filesystem::path& file, int sampleRate, int channels, double seconds,
               double frequency = 440.0, double amplitude = 0.5, double silentFor = 0.0);

// A tone of `seconds` at 44.1 kHz stereo encoded by the ffmpeg tool into `file`, an MP3 (LAME,
// whose header counts the encoder's delay and padding) or an M4A (AAC) by its extension.
void encodeTone(const std::filesystem::path& file, double seconds);

// A copy of the built-in song (an MP3 with a length header) whose header states `frames`
// MPEG frames of 1152 samples, however long the audio really is.
void writeStatedLength(const std::filesystem::path& file, std::uint32_t frames);

// A fresh empty folder for one test.
std::filesystem::path freshFolder(const std::string& name);

}  // namespace tess::testing
