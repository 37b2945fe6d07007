/*
 * Tests for AudioDecoder::decode, which turns a file path into a shared PcmStore of interleaved
 * float samples or an error with a message. Fixture files in several containers are checked for
 * rate, channel count, length and level. WAVs written on the fly check sample values exactly, the
 * spill to disk under a memory limit, and the replacement of non-finite samples. Truncated and
 * damaged MP3s must still decode, and readProblem() reports a missing end. Paths that are missing,
 * not regular files, too short, unrecognised or playlists must fail with a matching text.
 */
#include "audio/AudioDecoder.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::Signal;

// Reads every frame from frame 0 into one interleaved vector of frames × channels floats; an empty
// store gives an empty vector.
std::vector<float> readAll(const PcmStore& store) {
    std::vector<float> out(static_cast<std::size_t>(store.frames() * store.channels()));
    store.read(0, store.frames(), out.data());
    return out;
}

struct FormatCase {
    const char* file;
    double rate;
    int channels;
    std::int64_t frames;  // expected length
    std::int64_t slack;   // allowed difference (codecs whose container keeps some padding)
};

class DecodesFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DecodesFormats, AtTheFilesOwnRateAndChannels) {
    const auto& c = GetParam();
    const auto store = AudioDecoder::decode(testing::fixture(c.file));
    ASSERT_TRUE(store) << store.error().message;
    EXPECT_DOUBLE_EQ((*store)->sampleRate(), c.rate);
    EXPECT_EQ((*store)->channels(), c.channels);
    // The slack is the allowed distance in frames; a slack of 0 demands the exact count.
    EXPECT_NEAR(static_cast<double>((*store)->frames()), static_cast<double>(c.frames),
                static_cast<double>(c.slack));
    // A 440 Hz sine at about -18 dBFS: the decoded peak lands near its amplitude.
    float peak = 0;
    for (const float v : readAll(**store)) {
        peak = std::max(peak, std::abs(v));
    }
    // An amplitude of -18 dBFS is about 0.126, so these bounds catch both silence and a wrong
    // scale.
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(peak, 0.5f);
}

// Expected lengths in frames follow the fixtures' durations: 5513 at 22050 Hz is a quarter second,
// 4410 at 44100 Hz a tenth and 22050 half a second.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DecodesFormats,
    ::testing::Values(
        // The MP3's encoder delay and padding are trimmed: exactly one second remains.
        FormatCase{"sine-44k-stereo.mp3", 44100, 2, 44100, 0},
        FormatCase{"sine-48k-stereo.m4a", 48000, 2, 48000, 1100},
        FormatCase{"sine-22k-mono.flac", 22050, 1, 5513, 1},
        FormatCase{"sine-44k-mono.ogg", 44100, 1, 22050, 300},
        FormatCase{"sine-44k-mono.aiff", 44100, 1, 4410, 0},
        FormatCase{"sine-44k-mono.caf", 44100, 1, 4410, 0}),
    [](const auto& info) {
        // Test names may only hold letters, digits and underscores, so "sine-44k-stereo.mp3"
        // becomes "sine_44k_stereo_mp3".
        std::string name = info.param.file;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// Both files hold the same stereo sine at 0.7, so the float file must come back unchanged and the
// 16-bit file shows the integer scaling.
TEST(AudioDecoder, FloatWavIsBitExactAndInt16IsScaledBy32768) {
    const auto folder = testing::scratchFolder();
    const Signal signal = testing::makeSignalFrames(
        48000, 2, 1000, [](double t) { return static_cast<float>(0.7 * std::sin(t * 900)); });
    testing::writeWav(folder / "f.wav", signal, testing::WavFormat::Float32);
    testing::writeWav(folder / "i.wav", signal, testing::WavFormat::Int16);

    const auto f = AudioDecoder::decode(folder / "f.wav");
    ASSERT_TRUE(f);
    EXPECT_EQ(readAll(**f), signal.samples);

    const auto i = AudioDecoder::decode(folder / "i.wav");
    ASSERT_TRUE(i);
    const auto decoded = readAll(**i);
    ASSERT_EQ(decoded.size(), signal.samples.size());
    for (std::size_t k = 0; k < decoded.size(); ++k) {
        // The writer rounds v × 32767 and the decoder divides by 32768: 0.7 gives lrint(22936.9) =
        // 22937, read back as 22937 / 32768 ≈ 0.69998; exact equality stops at the first differing
        // index.
        const auto expected = std::lrint(std::clamp(signal.samples[k], -1.0f, 1.0f) * 32767.0f);
        ASSERT_EQ(decoded[k], static_cast<float>(expected) / 32768.0f) << k;
    }
}

// The default writer stores raw 32-bit floats, so NaN and both infinities reach the decoder, and
// samples 1, 3 and 5 must read as 0.
TEST(AudioDecoder, NonFiniteSamplesBecomeZero) {
    const auto folder = testing::scratchFolder();
    Signal signal = testing::makeSignalFrames(44100, 1, 8, [](double) { return 0.25f; });
    signal.samples[1] = std::numeric_limits<float>::quiet_NaN();
    signal.samples[3] = std::numeric_limits<float>::infinity();
    signal.samples[5] = -std::numeric_limits<float>::infinity();
    testing::writeWav(folder / "nan.wav", signal);
    const auto store = AudioDecoder::decode(folder / "nan.wav");
    ASSERT_TRUE(store);
    EXPECT_EQ(readAll(**store), (std::vector<float>{0.25f, 0, 0.25f, 0, 0.25f, 0, 0.25f, 0.25f}));
}

// 100000 stereo float frames are 800000 bytes, far over the 64 KiB limit, so the decoder must put
// the store on disk inside the scratch folder.
TEST(AudioDecoder, LongSongsSpillToDiskWithTheSameSamples) {
    const auto folder = testing::scratchFolder();
    const Signal signal = testing::makeSignalFrames(
        44100, 2, 100000, [](double t) { return static_cast<float>(std::sin(t * 300)); });
    testing::writeWav(folder / "long.wav", signal);
    AudioDecoder::Options options;
    options.memoryLimitBytes = 64 * 1024;
    options.spillFolder = folder;
    const auto store = AudioDecoder::decode(folder / "long.wav", options);
    ASSERT_TRUE(store);
    EXPECT_TRUE((*store)->isDiskBacked());
    // A disk-backed store reads back the same samples as the source.
    EXPECT_EQ(readAll(**store), signal.samples);
    // The spill file is unlinked from the start: only the source remains in the folder.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) {
        ++entries;
    }
    // Only long.wav may remain in the folder.
    EXPECT_EQ(entries, 1u);
}

// Only the first half of the fixture's bytes is kept, so decoding must stop early without failing.
TEST(AudioDecoder, TruncatedMp3DecodesWhatIsThereAndSaysSo) {
    const auto folder = testing::scratchFolder();
    const auto source = testing::fixture("sine-44k-stereo.mp3");
    const auto size = fs::file_size(source);
    {
        std::ifstream in(source, std::ios::binary);
        std::vector<char> bytes(size / 2);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(folder / "cut.mp3", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const auto store = AudioDecoder::decode(folder / "cut.mp3");
    ASSERT_TRUE(store) << store.error().message;
    // Between 10000 frames and one second at 44100 Hz; under one second is why the message reads
    // "0:00".
    EXPECT_GT((*store)->frames(), 10000);
    EXPECT_LT((*store)->frames(), 44100);
    // What is there plays; what is missing is said.
    EXPECT_EQ((*store)->readProblem(),
              "Only the first 0:00 of “cut.mp3” could be read; the rest of the file is missing or "
              "damaged.");
}

// Every whole fixture, in every format, reads without a word about a missing end.
TEST(AudioDecoder, WholeFilesReadToTheirEnd) {
    // Every fixture decoded by the parameterised test must also report an empty readProblem().
    for (const char* name : {"sine-22k-mono.flac", "sine-44k-mono.aiff", "sine-44k-mono.caf",
                             "sine-44k-mono.ogg", "sine-44k-stereo.mp3", "sine-48k-stereo.m4a"}) {
        const auto store = AudioDecoder::decode(testing::fixture(name));
        ASSERT_TRUE(store) << name << ": " << store.error().message;
        EXPECT_EQ((*store)->readProblem(), "") << name;
    }
}

// 600 bytes in the middle of the file are overwritten with a pattern that changes with the offset.
TEST(AudioDecoder, CorruptPacketsInTheMiddleAreSkipped) {
    const auto folder = testing::scratchFolder();
    const auto source = testing::fixture("sine-44k-stereo.mp3");
    std::ifstream in(source, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 600; ++i) {
        bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    }
    std::ofstream(folder / "damaged.mp3", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto store = AudioDecoder::decode(folder / "damaged.mp3");
    ASSERT_TRUE(store) << store.error().message;
    // More than 30000 of the 44100 frames means decoding went past the damaged span instead of
    // stopping there.
    EXPECT_GT((*store)->frames(), 30000);
}

// make creates the bad input inside the scratch folder and returns the path to decode;
// expectedText need only appear somewhere in the error message.
struct BadInput {
    const char* name;
    std::function<fs::path(const fs::path& folder)> make;
    const char* expectedText;
};

class RefusesBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(RefusesBadInput, WithAClearError) {
    const auto folder = testing::scratchFolder();
    const auto path = GetParam().make(folder);
    const auto result = AudioDecoder::decode(path);
    ASSERT_FALSE(result);
    // Substring match, so the cases can pin either the whole sentence or only the file name.
    EXPECT_NE(result.error().message.find(GetParam().expectedText), std::string::npos)
        << result.error().message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusesBadInput,
    ::testing::Values(
        BadInput{"missing", [](const fs::path& d) { return d / "absent.mp3"; },
                 "there is no such file"},
        // A loop of links is no missing file: the system's reason is given.
        BadInput{"linkLoop",
                 [](const fs::path& d) {
                     // The two links point at each other, so resolving either one never reaches a
                     // file.
                     fs::create_symlink(d / "b.mp3", d / "a.mp3");
                     fs::create_symlink(d / "a.mp3", d / "b.mp3");
                     return d / "a.mp3";
                 },
                 "“a.mp3” couldn’t be read (Too many levels of symbolic links)"},
        BadInput{"directory", [](const fs::path& d) { return d; }, "isn’t a regular file"},
        BadInput{"fifo",
                 [](const fs::path& d) {
                     ::mkfifo((d / "pipe.mp3").c_str(), 0600);
                     // A named pipe exists but is not a regular file.
                     return d / "pipe.mp3";
                 },
                 "isn’t a regular file"},
        BadInput{"device", [](const fs::path&) { return fs::path("/dev/zero"); },
                 "isn’t a regular file"},
        // Too little to probe: FFmpeg guesses from the name and fails as if refusing a format.
        BadInput{"empty",
                 [](const fs::path& d) {
                     // A zero-byte file with an .mp3 name.
                     std::ofstream(d / "empty.mp3").flush();
                     return d / "empty.mp3";
                 },
                 "“empty.mp3” couldn’t be opened because it isn’t in the correct format"},
        BadInput{"oneByte",
                 [](const fs::path& d) {
                     std::ofstream(d / "byte.mp3") << "x";
                     return d / "byte.mp3";
                 },
                 "“byte.mp3” couldn’t be opened because it isn’t in the correct format"},
        BadInput{"text",
                 [](const fs::path& d) {
                     // Plain text under an .mp3 name only has to be named in the error.
                     std::ofstream(d / "notes.mp3") << "These are my notes, not a song.\n";
                     return d / "notes.mp3";
                 },
                 "notes.mp3"},
        BadInput{"playlist",
                 [](const fs::path& d) {
                     // An HLS playlist that names a local path must be refused before it is
                     // followed.
                     std::ofstream(d / "list.m3u8")
                         << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n/etc/passwd\n"
                            "#EXT-X-ENDLIST\n";
                     return d / "list.m3u8";
                 },
                 "playlists and network streams aren’t supported"},
        BadInput{"concat",
                 [](const fs::path& d) {
                     // A concat list that names another file is refused with the same text as the
                     // playlist.
                     std::ofstream(d / "list.ffconcat")
                         << "ffconcat version 1.0\nfile '/etc/passwd'\n";
                     return d / "list.ffconcat";
                 },
                 "playlists and network streams aren’t supported"}),
    [](const auto& info) { return std::string(info.param.name); });

// A WAV with a header and no samples decodes to an empty store rather than an error.
TEST(AudioDecoder, ZeroFrameWavGivesAnEmptyStore) {
    const auto folder = testing::scratchFolder();
    testing::writeWav(folder / "zero.wav", Signal{44100, 2, {}});
    const auto store = AudioDecoder::decode(folder / "zero.wav");
    ASSERT_TRUE(store) << store.error().message;
    EXPECT_EQ((*store)->frames(), 0);
}

}  // namespace
}  // namespace tess
