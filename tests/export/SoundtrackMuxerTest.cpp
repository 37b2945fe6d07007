#include "AudioTestSupport.h"
#include "ExportFixtures.h"
#include "MediaReadback.h"
#include "audio/SoundtrackAnalyzer.h"
#include "export/SoundtrackMuxer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <fstream>
#include <limits>

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::freshFolder;
using testing::probe;
using testing::streamOf;

constexpr double kAacFrame = 1024.0 / 44100.0;

double rms(const std::vector<float>& samples, int channels, int channel, std::size_t begin,
           std::size_t end) {
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const float v =
            samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
        sum += static_cast<double>(v) * v;
        ++count;
    }
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

class SoundtrackMuxerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        video = folder / "frames.mp4";
        output = folder / "complete.mp4";
        ASSERT_EQ(testing::writeVideo(video, {64, 36, 24}, kDuration), std::nullopt);
    }

    ExportStatus mux(const fs::path& soundtrack, double start = 0.0,
                     SoundtrackMuxer::Hooks hooks = {}) {
        return SoundtrackMuxer::mux({soundtrack, start, kDuration, video, output}, hooks);
    }

    static constexpr double kDuration = 1.5;
    fs::path folder;
    fs::path video;
    fs::path output;
};

// The video is copied sample for sample; the soundtrack becomes stereo AAC-LC at 44.1 kHz of the
// video's length, whatever its own rate and channels; the index is at the front.
TEST_F(SoundtrackMuxerTest, CopiesTheVideoAndEncodesTheSoundtrack) {
    const auto soundtrack = folder / "stereo.wav";
    testing::writeTone(soundtrack, 48000, 2, kDuration);
    ASSERT_EQ(mux(soundtrack), std::nullopt);

    const auto probed = probe(output);
    EXPECT_EQ(testing::streamCount(probed, "video"), 1);
    EXPECT_EQ(testing::streamCount(probed, "audio"), 1);
    const auto audio = streamOf(probed, "audio");
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["profile"], "LC");
    EXPECT_EQ(audio["sample_rate"], "44100");
    EXPECT_EQ(audio["channels"], 2);
    EXPECT_NEAR(std::stod(audio["duration"].get<std::string>()), kDuration, kAacFrame);
    EXPECT_NEAR(std::stod(streamOf(probed, "video")["duration"].get<std::string>()), kDuration,
                1.0 / 60000);

    EXPECT_EQ(testing::packetHashes(output, "video"), testing::packetHashes(video, "video"));
    const auto boxes = testing::topLevelBoxes(output);
    EXPECT_LT(std::ranges::find(boxes, "moov"), std::ranges::find(boxes, "mdat"));
}

// The 192 kbit/s rate holds for music-like content (noise fills every band).
TEST_F(SoundtrackMuxerTest, EncodesAtTheSoundtrackBitRate) {
    const auto soundtrack = folder / "noise.wav";
    const auto noise = testing::makeSignal(44100, 2, kDuration, [](double t) {
        const auto n = static_cast<std::uint32_t>(t * 44100.0);
        const std::uint32_t h = (n * 2654435761U) ^ (n >> 7);
        return static_cast<float>((h % 20001) / 10000.0 - 1.0) * 0.5F;
    });
    testing::writeWav(soundtrack, noise, testing::WavFormat::Int16);
    ASSERT_EQ(mux(soundtrack), std::nullopt);
    const auto audio = streamOf(probe(output), "audio");
    EXPECT_NEAR(std::stod(audio["bit_rate"].get<std::string>()), 192000.0, 19200.0);
}

// A mono source is heard at its own level in both ears, not 3 dB lower.
TEST_F(SoundtrackMuxerTest, DuplicatesMonoAtUnityGain) {
    const auto soundtrack = folder / "mono.wav";
    testing::writeTone(soundtrack, 48000, 1, kDuration, 440.0, 0.5);
    ASSERT_EQ(mux(soundtrack), std::nullopt);
    const auto sound = testing::decodedSound(output);
    ASSERT_EQ(sound.channels, 2);
    ASSERT_EQ(sound.sampleRate, 44100);
    const std::size_t frames = sound.samples.size() / 2;
    ASSERT_GT(frames, 44100U);
    const double left = rms(sound.samples, 2, 0, 4410, frames - 4410);
    const double right = rms(sound.samples, 2, 1, 4410, frames - 4410);
    EXPECT_NEAR(left, 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(right, left, 0.001);
}

// Samples that are no numbers (NaN, infinities) in a float soundtrack are silence, as when it
// plays; the rest of the song is heard as it is.
TEST_F(SoundtrackMuxerTest, NonFiniteSamplesBecomeSilence) {
    const struct {
        const char* name;
        float value;
    } cases[] = {
        {"NaN", std::numeric_limits<float>::quiet_NaN()},
        {"+Inf", std::numeric_limits<float>::infinity()},
        {"-Inf", -std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto soundtrack = folder / "broken.wav";
        auto signal = testing::makeSignal(44100, 2, kDuration, [](double t) {
            return static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * t));
        });
        // A run of broken samples in the first half second.
        for (std::size_t i = 2 * 10000; i < 2 * 10100; ++i) {
            signal.samples[i] = c.value;
        }
        testing::writeWav(soundtrack, signal, testing::WavFormat::Float32);
        ASSERT_EQ(mux(soundtrack), std::nullopt);
        const auto sound = testing::decodedSound(output);
        ASSERT_EQ(sound.channels, 2);
        const std::size_t frames = sound.samples.size() / 2;
        ASSERT_GT(frames, 44100U);
        EXPECT_TRUE(std::ranges::all_of(sound.samples, [](float v) { return std::isfinite(v); }));
        EXPECT_NEAR(rms(sound.samples, 2, 0, 22050, frames - 4410), 0.5 / std::sqrt(2.0), 0.02);
    }
}

// A later start makes the output's sound begin at that point of the soundtrack; a soundtrack
// shorter than the video is followed by silence up to the video's end.
TEST_F(SoundtrackMuxerTest, CutsTheSpanAndPadsWithSilence) {
    const auto soundtrack = folder / "late.wav";
    // One second of silence, then 1.2 s of tone: from 1 s on there is only 1.2 s to take.
    testing::writeTone(soundtrack, 44100, 2, 2.2, 440.0, 0.5, 1.0);
    ASSERT_EQ(mux(soundtrack, 1.0), std::nullopt);
    const auto sound = testing::decodedSound(output);
    ASSERT_EQ(sound.channels, 2);
    const std::size_t frames = sound.samples.size() / 2;
    EXPECT_NEAR(static_cast<double>(frames) / 44100.0, kDuration, 2 * kAacFrame);
    EXPECT_GT(rms(sound.samples, 2, 0, 0, 4410), 0.2);
    // 1.2 s of tone, then silence (a little AAC ringing aside).
    EXPECT_LT(rms(sound.samples, 2, 0, 55000, frames), 0.02);
    EXPECT_NEAR(std::stod(streamOf(probe(output), "audio")["duration"].get<std::string>()),
                kDuration, kAacFrame);
}

// A song whose length is not a whole number of frames: the last frame lasts only until the
// song's end, so the rendered video, the finished file's video and audio tracks and the file
// itself all last exactly as long as the song (to the millisecond).
TEST(SoundtrackMuxerLength, EveryTrackEndsWithTheSong) {
    struct Case {
        int fps;
        double seconds;
    };
    for (const Case c : {Case{30, 15.0017}, Case{24, 6.0005}}) {
        SCOPED_TRACE(c.fps);
        const fs::path folder = freshFolder("length " + std::to_string(c.fps));
        const fs::path song = folder / "song.wav";
        testing::writeTone(song, 44100, 2, c.seconds);
        const double length = std::round(c.seconds * 44100.0) / 44100.0;
        const fs::path frames = folder / "frames.mp4";
        const fs::path complete = folder / "complete.mp4";
        ASSERT_EQ(testing::writeVideo(frames, {64, 36, c.fps}, length), std::nullopt);
        ASSERT_EQ(SoundtrackMuxer::mux({song, 0.0, length, frames, complete}, {}), std::nullopt);

        const auto seconds = [](const nlohmann::json& item) {
            return std::stod(item["duration"].get<std::string>());
        };
        const auto rendered = probe(frames);
        EXPECT_NEAR(seconds(streamOf(rendered, "video")), length, 0.0005);
        EXPECT_NEAR(seconds(rendered["format"]), length, 0.0005);
        const auto finished = probe(complete);
        EXPECT_NEAR(seconds(streamOf(finished, "video")), length, 0.0005);
        EXPECT_NEAR(seconds(streamOf(finished, "audio")), length, 0.0005);
        EXPECT_NEAR(seconds(finished["format"]), length, 0.0005);
        // Every frame is there, the last one starting before the end.
        const auto timings = testing::packets(complete, "video");
        ASSERT_EQ(static_cast<std::int64_t>(timings.size()),
                  VideoFormat::totalFrames(length, c.fps));
        const auto last = std::ranges::max_element(
            timings, [](const auto& a, const auto& b) { return a.pts < b.pts; });
        EXPECT_NEAR(last->pts, static_cast<double>(timings.size() - 1) / c.fps, 1e-6);
    }
}

TEST_F(SoundtrackMuxerTest, ProgressRisesWithinItsBand) {
    const auto soundtrack = folder / "tone.wav";
    testing::writeTone(soundtrack, 44100, 2, kDuration);
    std::vector<double> values;
    SoundtrackMuxer::Hooks hooks;
    hooks.progress = [&](double value) { values.push_back(value); };
    hooks.initialProgress = 0.85;
    ASSERT_EQ(mux(soundtrack, 0.0, hooks), std::nullopt);
    EXPECT_TRUE(std::ranges::is_sorted(values));
    for (const double value : values) {
        EXPECT_GE(value, 0.85);
        EXPECT_LE(value, 0.99);
    }
}

TEST_F(SoundtrackMuxerTest, StopsWhenCancelled) {
    const auto soundtrack = folder / "tone.wav";
    testing::writeTone(soundtrack, 44100, 2, kDuration);
    int asked = 0;
    SoundtrackMuxer::Hooks hooks;
    hooks.cancelled = [&] { return ++asked > 5; };
    const auto result = mux(soundtrack, 0.0, hooks);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->cancelled);
}

// Every way the inputs can be unusable ends with its message and no finished file.
TEST_F(SoundtrackMuxerTest, RefusesUnusableInputs) {
    const auto videoOnly = folder / "video-only.mp4";
    ASSERT_EQ(testing::writeVideo(videoOnly, {64, 36, 24}, 0.5), std::nullopt);
    const auto text = folder / "notes.mp3";
    std::ofstream(text) << "just words";
    const auto tone = folder / "tone.wav";
    testing::writeTone(tone, 44100, 2, kDuration);

    EXPECT_EQ(mux(videoOnly).value_or(ExportError()).message,
              "The soundtrack or rendered video track is missing");
    // A file that is no audio at all: the words the analysis uses for it.
    const auto analysed = SoundtrackAnalyzer::open(text);
    ASSERT_FALSE(analysed);
    EXPECT_EQ(mux(text).value_or(ExportError()).message, analysed.error().message);
    // The rendered file itself without a video track: a soundtrack passed as the video.
    video = tone;
    EXPECT_EQ(mux(tone).value_or(ExportError()).message,
              "The soundtrack or rendered video track is missing");
}

}  // namespace
}  // namespace tess
