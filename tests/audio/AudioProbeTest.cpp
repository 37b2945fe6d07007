/*
 * Tests for AudioProbe::probe, which reads a file's duration, whether that duration is estimated,
 * and its number of audio tracks without decoding it. Fixtures check the duration within a
 * tolerance, and a written WAV checks that the duration is exact. An MP3 with its header tag
 * blanked checks the estimated flag, and bad paths must fail with the file's name in the message.
 */
#include "audio/AudioProbe.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace tess {
namespace {

namespace fs = std::filesystem;

struct ProbeCase {
    const char* file;
    double seconds;
    double tolerance;
    int audioTracks;
};

class ProbesFixtures : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbesFixtures, DurationAndAudioStreams) {
    const auto& c = GetParam();
    const auto probed = AudioProbe::probe(testing::fixture(c.file));
    ASSERT_TRUE(probed) << probed.error().message;
    EXPECT_NEAR(probed->durationSeconds, c.seconds, c.tolerance);
    EXPECT_EQ(probed->audioTracks, c.audioTracks);
}

// The video-only fixture still probes successfully, with zero audio tracks; the MP3's wider
// tolerance allows for how its length is read.
INSTANTIATE_TEST_SUITE_P(Fixtures, ProbesFixtures,
                         ::testing::Values(ProbeCase{"sine-44k-stereo.mp3", 1.0, 0.06, 1},
                                           ProbeCase{"sine-22k-mono.flac", 0.25, 0.01, 1},
                                           ProbeCase{"sine-44k-mono.aiff", 0.1, 0.01, 1},
                                           ProbeCase{"video-only.mp4", 1.0, 0.01, 0}));

// 2.5 s at 8000 Hz is exactly 20000 frames, so the duration must be exact.
TEST(AudioProbe, WrittenWavReportsItsLength) {
    const auto folder = testing::scratchFolder();
    testing::writeWav(folder / "a.wav",
                      testing::makeSignal(8000, 2, 2.5, [](double) { return 0.1f; }));
    const auto probed = AudioProbe::probe(folder / "a.wav");
    ASSERT_TRUE(probed) << probed.error().message;
    EXPECT_DOUBLE_EQ(probed->durationSeconds, 2.5);
    EXPECT_EQ(probed->audioTracks, 1);
}

// An MP3 without its length header only has a length guessed from the bit rate; the probe says so.
TEST(AudioProbe, MarksALengthGuessedFromTheBitRate) {
    const auto folder = testing::scratchFolder();
    std::ifstream in(testing::fixture("sine-44k-stereo.mp3"), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Rewriting the first "Info" tag as "none" hides the length header, leaving the bit rate as
    // the only source of duration.
    const auto tag = bytes.find("Info");
    ASSERT_NE(tag, std::string::npos);
    bytes.replace(tag, 4, "none");
    std::ofstream(folder / "bare.mp3", std::ios::binary) << bytes;
    const auto bare = AudioProbe::probe(folder / "bare.mp3");
    ASSERT_TRUE(bare) << bare.error().message;
    EXPECT_TRUE(bare->durationEstimated);
    const auto tagged = AudioProbe::probe(testing::fixture("sine-44k-stereo.mp3"));
    ASSERT_TRUE(tagged);
    EXPECT_FALSE(tagged->durationEstimated);
}

TEST(AudioProbe, RefusesWhatTheDecoderRefuses) {
    const auto folder = testing::scratchFolder();
    std::ofstream(folder / "list.m3u8")
        << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n/etc/passwd\n#EXT-X-ENDLIST\n";
    std::ofstream(folder / "notes.mp3") << "These are my notes, not a song.\n";
    // A playlist, a text file and a missing file must each fail with their own name in the
    // message.
    for (const char* name : {"list.m3u8", "notes.mp3", "absent.wav"}) {
        const auto probed = AudioProbe::probe(folder / name);
        ASSERT_FALSE(probed) << name;
        EXPECT_NE(probed.error().message.find(name), std::string::npos) << name;
    }
    EXPECT_FALSE(AudioProbe::probe("/dev/zero"));
}

}  // namespace
}  // namespace tess
