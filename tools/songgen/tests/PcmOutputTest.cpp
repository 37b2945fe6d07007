/*
 * Tests the 16-bit quantiser, the sample fingerprint and the WAVE writer. quantise16 turns a
 * stereo buffer into interleaved left/right int16 samples, which fingerprint then hashes. writeWav
 * writes a 44-byte header followed by the samples, and reports failure as a message that names the
 * file. Files go to a scratch folder taken from XDG_CACHE_HOME, or from the system temp directory
 * when that variable is unset.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PcmOutput.h"
#include "Score.h"

namespace tess::songgen {
namespace {

// Little-endian read. The top byte is widened to uint32 first so that shifting it by 24 cannot
// reach the sign bit of int; for example, bytes 0x24 00 00 00 read as 36.
std::uint32_t readU32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

std::uint16_t readU16(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Creates only the base folder. Subfolders named inside `name` are left missing, which the
// missing-folder test depends on.
std::filesystem::path scratchFile(const char* name) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::filesystem::path dir = cache ? cache : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(dir);
    return dir / name;
}

// Each case puts `in` on the left and its negation on the right of one frame.
TEST(PcmOutputTest, QuantisationRoundsScalesAndClamps) {
    // The expected value is round(in × scale × 32767), clamped to [-32768, 32767]. For example,
    // 0.5 × 0.5 × 32767 = 8191.75 gives 8192, and 2.0 gives 65534, which clamps to 32767 on the
    // left and -32768 on the right.
    struct Case {
        float in;
        double scale;
        std::int16_t left;
        std::int16_t right;
    };
    // Full scale is symmetric (1.0 gives ±32767), and the last two cases pin rounding to nearest:
    // 1.4 LSB gives 1 and 1.6 LSB gives 2.
    const std::array<Case, 7> cases = {{{0.0f, 1.0, 0, 0},
                                        {1.0f, 1.0, 32767, -32767},
                                        {2.0f, 1.0, 32767, -32768},
                                        {0.5f, 0.5, 8192, -8192},
                                        {0.5f, 4.0, 32767, -32768},
                                        {1.4f / 32767.0f, 1.0, 1, -1},
                                        {1.6f / 32767.0f, 1.0, 2, -2}}};
    for (const Case& c : cases) {
        StereoBuffer b(1);
        b.left[0] = c.in;
        b.right[0] = -c.in;
        // One frame yields two samples, left first.
        const auto q = quantise16(b, c.scale);
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[0], c.left) << c.in << " × " << c.scale;
        EXPECT_EQ(q[1], c.right) << c.in << " × " << c.scale;
    }
}

// Equal input must hash equally. A swapped pair, a changed sample or a shorter sequence must each
// change the hash.
TEST(PcmOutputTest, FingerprintSeesOrderAndEverySample) {
    const std::vector<std::int16_t> a = {1, 2, 3, -4};
    EXPECT_EQ(fingerprint(a), fingerprint(std::vector<std::int16_t>{1, 2, 3, -4}));
    EXPECT_NE(fingerprint(a), fingerprint({2, 1, 3, -4}));
    EXPECT_NE(fingerprint(a), fingerprint({1, 2, 3, -3}));
    EXPECT_NE(fingerprint(a), fingerprint({1, 2, 3}));
    // FNV-1a of no bytes is its offset basis.
    EXPECT_EQ(fingerprint({}), 0xCBF29CE484222325ull);
}

// The header fields are checked at their byte offsets: RIFF size at 4, format tag at 20 (3 for
// float, 1 for integer PCM), channels at 22, rate at 24, byte rate at 28, block align at 32, bits
// at 34 and data size at 40. For Int16 there are 3 frames × 2 channels × 2 bytes = 12 data bytes,
// so the file is 56 bytes and the RIFF size is 48.
TEST(PcmOutputTest, WavFilesCarryTheirFormatAndSamples) {
    struct Case {
        SampleFormat format;
        std::uint16_t tag;
        std::uint16_t bits;
    };
    const std::array<Case, 2> cases = {
        {{SampleFormat::Float32, 3, 32}, {SampleFormat::Int16, 1, 16}}};
    StereoBuffer b(3);
    b.left = {0.25f, -0.5f, 1.0f};
    b.right = {0.0f, 0.125f, -1.0f};
    for (const Case& c : cases) {
        // Both cases write the same path, so the second case overwrites the first file.
        const auto path = scratchFile("songgen-output.wav");
        ASSERT_FALSE(writeWav(path.string(), b, c.format).has_value());
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        const std::size_t dataBytes = 3 * 2 * c.bits / 8;
        ASSERT_EQ(bytes.size(), 44 + dataBytes);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        EXPECT_EQ(readU32(bytes, 4), 36 + dataBytes);
        EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(readU16(bytes, 20), c.tag);
        EXPECT_EQ(readU16(bytes, 22), 2);
        EXPECT_EQ(readU32(bytes, 24), static_cast<std::uint32_t>(Score::kSampleRate));
        EXPECT_EQ(readU32(bytes, 28), Score::kSampleRate * 2u * c.bits / 8);
        EXPECT_EQ(readU16(bytes, 32), 2 * c.bits / 8);
        EXPECT_EQ(readU16(bytes, 34), c.bits);
        EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
        EXPECT_EQ(readU32(bytes, 40), dataBytes);
        // A float frame is 8 bytes. Right of frame 1 therefore sits at 44 + 8 + 4 = 56, and right
        // of frame 2 at 44 + 16 + 4 = 64.
        if (c.format == SampleFormat::Float32) {
            EXPECT_EQ(std::bit_cast<float>(readU32(bytes, 44)), 0.25f);   // left, frame 0
            EXPECT_EQ(std::bit_cast<float>(readU32(bytes, 56)), 0.125f);  // right, frame 1
            EXPECT_EQ(std::bit_cast<float>(readU32(bytes, 64)), -1.0f);   // right, frame 2
        } else {
            // These samples are written at scale 1 and sit 4 bytes per frame. 0.25 × 32767 =
            // 8191.75 becomes 8192, 0.125 × 32767 = 4095.875 becomes 4096, and -1.0 becomes
            // -32767.
            EXPECT_EQ(static_cast<std::int16_t>(readU16(bytes, 44)), 8192);
            EXPECT_EQ(static_cast<std::int16_t>(readU16(bytes, 50)), 4096);
            EXPECT_EQ(static_cast<std::int16_t>(readU16(bytes, 54)), -32767);
        }
    }
}

// The error text must include the file name so the user can see which path failed.
TEST(PcmOutputTest, WritingToAMissingFolderReportsAnError) {
    const auto error = writeWav(scratchFile("no-such-folder/x/song.wav").string(), StereoBuffer(4),
                                SampleFormat::Int16);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("song.wav"), std::string::npos);
}

}  // namespace
}  // namespace tess::songgen
