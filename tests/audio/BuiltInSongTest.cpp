/*
 * Checks the analyser against the bundled song when the resources hold it. A suite-wide setup
 * opens one SoundtrackAnalyzer, and every test shares it. Each test is skipped if the song was not
 * found. The expected tempo is read from the song generator's README, so both tests rely on that
 * file stating a number followed by BPM.
 */
#include "audio/SoundtrackAnalyzer.h"

#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

namespace tess {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> builtInSong() {
    return Resources::findPreferringNativeAssets("Audio/Tessaluvine.mp3");
}

// The tempo that the song generator's README records ("… 120 BPM …").
std::optional<double> recordedTempo() {
    const fs::path readme = fs::path(TESS_SOURCE_DIR) / "tools" / "songgen" / "README.md";
    std::ifstream in(readme);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    std::smatch match;
    // Takes the first number written before "BPM", with an optional decimal part: "120 BPM" gives
    // match[1] = "120" and a result of 120.0.
    if (std::regex_search(content, match, std::regex(R"(([0-9]+(\.[0-9]+)?)\s*BPM)"))) {
        return std::stod(match[1]);
    }
    return std::nullopt;
}

class BuiltInSong : public ::testing::Test {
protected:
    // Runs once before the suite's tests. Leaving analyzer_ null here is what makes SetUp skip
    // each test.
    static void SetUpTestSuite() {
        const auto song = builtInSong();
        if (!song) {
            return;
        }
        auto opened = SoundtrackAnalyzer::open(*song);
        ASSERT_TRUE(opened) << opened.error().message;
        analyzer_ = *opened;
    }
    static void TearDownTestSuite() { analyzer_.reset(); }
    void SetUp() override {
        if (!analyzer_) {
            GTEST_SKIP() << "the built-in song is not in the resources yet";
        }
    }
    static std::shared_ptr<SoundtrackAnalyzer> analyzer_;
};

std::shared_ptr<SoundtrackAnalyzer> BuiltInSong::analyzer_;

TEST_F(BuiltInSong, TempoMatchesTheRecordedTempoOrItsOctave) {
    const auto recorded = recordedTempo();
    ASSERT_TRUE(recorded) << "tools/songgen/README.md records no tempo";
    const auto plan = analyzer_->segmentPlan(16);
    ASSERT_TRUE(plan.bpm);
    // The search spans 60–200 BPM, so a tempo outside it shows as its octave inside it.
    bool matches = false;
    // Example: a recorded 120 gives candidates 60, 120 and 240. 240 lies outside the search range,
    // so a detected tempo passes if it is within 1 BPM of 60 or of 120.
    for (const double factor : {0.5, 1.0, 2.0}) {
        const double candidate = *recorded * factor;
        if (candidate >= 60 && candidate <= 200 && std::abs(*plan.bpm - candidate) <= 1.0) {
            matches = true;
        }
    }
    EXPECT_TRUE(matches) << "detected " << *plan.bpm << " BPM, recorded " << *recorded;
}

TEST_F(BuiltInSong, EverySectionBoundaryFallsOnABeat) {
    const auto recorded = recordedTempo();
    ASSERT_TRUE(recorded);
    const double beat = 60.0 / *recorded;
    for (const int beats : {4, 16, 32}) {
        const auto plan = analyzer_->segmentPlan(beats);
        ASSERT_GE(plan.boundaries.size(), 3u);
        // Only interior boundaries are checked, because the first and last are the song's start
        // and end rather than beat positions.
        for (std::size_t i = 1; i + 1 < plan.boundaries.size(); ++i) {
            const double position = plan.boundaries[i] / beat;
            // Distance to the nearest beat, in seconds. At 120 BPM a beat lasts 0.5 s, so a
            // boundary at 8.02 s sits at beat 16.04 and is 0.02 s off, which is under the 0.05 s
            // limit.
            const double offBeat = std::abs(position - std::round(position)) * beat;
            EXPECT_LT(offBeat, 0.05)
                << "boundary " << plan.boundaries[i] << " s, " << beats << " beats per section";
        }
    }
}

}  // namespace
}  // namespace tess
