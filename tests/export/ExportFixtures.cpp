/*
 * Builds the media and folders the export tests work on: solid BGRA frames, WAV tones, audio
 * encoded by running the ffmpeg command-line tool, a copy of the bundled MP3 with a rewritten
 * frame count, and a freshly emptied folder under the scratch area. writeVideo drives H264Writer
 * through open, one append per frame index and then finish, and returns the first error it meets.
 */
#include "ExportFixtures.h"

#include "AudioTestSupport.h"
#include "export/H264Writer.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

namespace tess::testing {

namespace fs = std::filesystem;

BgraFrame solidFrame(int width, int height, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue) {
    BgraFrame frame(width, height);
    // Four bytes per pixel in blue, green, red, alpha order, with alpha fully opaque.
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
        frame.pixels[i] = blue;
        frame.pixels[i + 1] = green;
        frame.pixels[i + 2] = red;
        frame.pixels[i + 3] = 255;
    }
    return frame;
}

std::uint8_t greyOf(std::int64_t index) {
    // Steps of 10 from 30 up to 220, repeating every 20 frames; for example, frame 7 and frame 27
    // are both 100.
    return static_cast<std::uint8_t>(30 + (index % 20) * 10);
}

ExportStatus writeVideo(const fs::path& file, const VideoFormat& format, double duration,
                        bool faststart, const std::function<BgraFrame(std::int64_t)>& frameOf) {
    H264Settings settings;
    settings.format = format;
    settings.duration = duration;
    settings.faststart = faststart;
    settings.preset = H264Writer::kExportPreset;
    auto writer = H264Writer::open(file, settings);
    if (!writer) {
        return writer.error();
    }
    // The count comes from VideoFormat::totalFrames, and each index from 0 to total minus 1 is
    // appended once, in order.
    const std::int64_t total = VideoFormat::totalFrames(duration, format.fps);
    for (std::int64_t i = 0; i < total; ++i) {
        const std::uint8_t grey = greyOf(i);
        const BgraFrame frame =
            frameOf ? frameOf(i) : solidFrame(format.width, format.height, grey, grey, grey);
        if (auto error = (*writer)->append(frame, i)) {
            return error;
        }
    }
    return (*writer)->finish();
}

void writeTone(const fs::path& file, int sampleRate, int channels, double seconds, double frequency,
               double amplitude, double silentFor) {
    const Signal signal = makeSignal(sampleRate, channels, seconds, [&](double t) {
        // Samples before silentFor seconds are zero; the sine after that keeps its phase from t =
        // 0.
        if (t < silentFor) {
            return 0.0F;
        }
        return static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * t));
    });
    writeWav(file, signal, WavFormat::Int16);
}

void encodeTone(const fs::path& file, double seconds) {
    // The source WAV sits beside the output under a replaced extension, and it is removed once the
    // encode succeeds.
    const fs::path tone = fs::path(file).replace_extension(".source.wav");
    writeTone(tone, 44100, 2, seconds);
    // Any extension other than .mp3 is encoded as AAC.
    const std::string codec = file.extension() == ".mp3" ? "libmp3lame" : "aac";
    const std::string command = "ffmpeg -nostdin -v error -y -i '" + tone.string() + "' -c:a " +
                                codec + " -b:a 128k '" + file.string() + "'";
    // An ASSERT inside a void helper returns only from this helper, so the source WAV stays when
    // ffmpeg fails.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove(tone);
}

void writeStatedLength(const fs::path& file, std::uint32_t frames) {
    const auto song = Resources::find("Audio/Tessaluvine.mp3");
    ASSERT_TRUE(song.has_value());
    std::ifstream in(*song, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The "Info" (or "Xing") tag of the first frame: a flags word, then the frame count.
    auto tag = bytes.find("Info");
    if (tag == std::string::npos) {
        tag = bytes.find("Xing");
    }
    ASSERT_NE(tag, std::string::npos);
    // Bit 0 of the flag word's last byte must say that a frame count follows. The four bytes after
    // the flags are then overwritten most significant first, so 0x01020304 is written as 01 02 03
    // 04.
    ASSERT_NE(static_cast<unsigned char>(bytes[tag + 7]) & 1, 0);
    for (int i = 0; i < 4; ++i) {
        bytes[tag + 8 + static_cast<std::size_t>(i)] = static_cast<char>(frames >> (24 - 8 * i));
    }
    std::ofstream(file, std::ios::binary) << bytes;
}

fs::path freshFolder(const std::string& name) {
    const fs::path folder = scratchFolder() / name;
    // Anything an earlier run left under this name is removed first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

}  // namespace tess::testing
