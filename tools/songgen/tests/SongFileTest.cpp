// Checks the committed resources/Audio/Tessaluvine.mp3 against the score that made it, through
// the ffmpeg command line (the same decoder family the application uses).

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "Score.h"

namespace tess::songgen {
namespace {

constexpr long kMp3FrameSamples = 1152;

std::string songPath() {
    const char* resources = std::getenv("TESSALUVINE_RESOURCES");
    return std::string(resources ? resources : "resources") + "/Audio/Tessaluvine.mp3";
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct PipeCloser {
    void operator()(FILE* f) const { pclose(f); }
};

// Runs a command and hands its standard output to `consume` chunk by chunk; false when the
// command could not be started.
template <class Consume>
bool runCommand(const std::string& command, Consume&& consume) {
    std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    if (!pipe)
        return false;
    std::array<char, 65536> chunk{};
    while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe.get()))
        consume(chunk.data(), n);
    return true;
}

std::optional<std::string> commandOutput(const std::string& command) {
    std::string out;
    if (!runCommand(command, [&](const char* data, std::size_t n) { out.append(data, n); }))
        return std::nullopt;
    return out;
}

class SongFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        FILE* probe = std::fopen(songPath().c_str(), "rb");
        ASSERT_NE(probe, nullptr) << "missing " << songPath();
        std::fclose(probe);
    }
};

TEST_F(SongFileTest, DecodesToTheScoresLengthWithinOneMp3Frame) {
    long long bytes = 0;
    ASSERT_TRUE(
        runCommand("ffmpeg -nostdin -v quiet -i " + shellQuoted(songPath()) + " -f s16le -",
                   [&](const char*, std::size_t n) { bytes += static_cast<long long>(n); }));
    const long long frames = bytes / 4;  // two channels of two bytes (checked below)
    const Score score = composeScore();
    EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(score.totalFrames()),
                static_cast<double>(kMp3FrameSamples))
        << "decoded " << frames << " frames";
}

TEST_F(SongFileTest, IsStereo44kHzMp3AtLeast192kbps) {
    const auto out = commandOutput(
        "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels,"
        "bit_rate -of default=noprint_wrappers=1 " +
        shellQuoted(songPath()));
    ASSERT_TRUE(out.has_value());
    EXPECT_NE(out->find("codec_name=mp3"), std::string::npos) << *out;
    EXPECT_NE(out->find("sample_rate=44100"), std::string::npos) << *out;
    EXPECT_NE(out->find("channels=2"), std::string::npos) << *out;
    const auto at = out->find("bit_rate=");
    ASSERT_NE(at, std::string::npos) << *out;
    EXPECT_GE(std::atol(out->c_str() + at + 9), 192000) << *out;
}

// The EBU R128 meter's summary: "I: -14.0 LUFS" and "Peak: -1.6 dBFS"; the last summary printed
// belongs to the file (earlier ones come from filter graphs that saw no audio).
double lastSummaryValue(const std::string& log, const std::string& label) {
    const auto at = log.rfind(label);
    return at == std::string::npos ? 1e9 : std::atof(log.c_str() + at + label.size());
}

TEST_F(SongFileTest, LoudnessIsAboutMinus14LufsWithTruePeakUnderMinus1) {
    const auto log =
        commandOutput("ffmpeg -nostdin -nostats -hide_banner -i " + shellQuoted(songPath()) +
                      " -filter_complex ebur128=peak=true -f null - 2>&1");
    ASSERT_TRUE(log.has_value());
    EXPECT_NEAR(lastSummaryValue(*log, "I:"), -14.0, 0.5);
    EXPECT_LE(lastSummaryValue(*log, "Peak:"), -1.0);
}

}  // namespace
}  // namespace tess::songgen
