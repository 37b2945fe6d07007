/*
 * Exercises SoundtrackAnalyzer from start to finish. Synthetic signals from the test helpers are
 * wrapped in a store, analyzed once into a rhythm timeline (hops, attacks, envelopes, swells,
 * motion times), then queried through frame lookups and PCM windows. A parameterized suite checks
 * how the hop grid follows the sample rate. Other tests cover refusal of unusable input, mono
 * against duplicated stereo, silence, click alignment, rejection of bad times and bounds, and
 * identical results when analyses are built or queried on several threads at once. Most tests go
 * through analyzerOf, which records a failure and returns null instead of aborting.
 */
#include "audio/SoundtrackAnalyzer.h"

#include "audio/AudioStrings.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace tess {
namespace {

using testing::Signal;
// Fed as times, clip bounds and PCM times to check that non-finite input is rejected rather than
// propagated.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// On a failed analysis this records a non-fatal failure carrying the error message and returns
// nullptr, so callers that dereference must ASSERT on the result first.
std::shared_ptr<SoundtrackAnalyzer> analyzerOf(const Signal& s) {
    auto result = SoundtrackAnalyzer::analyze(testing::storeOf(s));
    EXPECT_TRUE(result) << (result ? "" : result.error().message);
    return result ? *result : nullptr;
}

// A 440 Hz tone at half amplitude, with t in seconds; used as a non-silent filler signal.
float sine(double t) {
    return static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * t));
}

// One hop-grid expectation: for a sample rate and a frame count, the number of hops and each full
// hop's length in seconds.
struct HopCase {
    double rate;
    std::int64_t frames;
    std::size_t hops;
    double hopSeconds;
};

class HopGrid : public ::testing::TestWithParam<HopCase> {};

// Every per-hop array holds exactly hopCount entries, except motionTimes, which holds one entry
// more than there are hops.
TEST_P(HopGrid, FollowsTheSampleRate) {
    const auto& c = GetParam();
    const auto analyzer = analyzerOf(testing::makeSignalFrames(c.rate, 1, c.frames, sine));
    ASSERT_TRUE(analyzer);
    EXPECT_EQ(analyzer->rhythm().hopCount(), c.hops);
    EXPECT_EQ(analyzer->rhythm().hopSeconds, c.hopSeconds);
    EXPECT_EQ(analyzer->rhythm().motionTimes.size(), c.hops + 1);
    EXPECT_EQ(analyzer->rhythm().bandEnvelopes.size(), c.hops);
    EXPECT_EQ(analyzer->rhythm().swells.size(), c.hops);
}

// Worked numbers: 44100 frames at 44100 Hz give 100 hops of 441 frames; 48000·3+1 frames give 300
// hops of 480 frames plus one hop for the leftover frame; 22050 Hz uses 221-frame hops, so 22050
// frames give 100 hops; at 81 Hz each hop is one frame, so 100 frames give 100 hops.
INSTANTIATE_TEST_SUITE_P(
    Rates, HopGrid,
    ::testing::Values(HopCase{44100, 44100, 100, 0.01}, HopCase{48000, 48000 * 3 + 1, 301, 0.01},
                      HopCase{22050, 22050, 100, 221.0 / 22050}, HopCase{81, 100, 100, 1.0 / 81},
                      // 100 hops fill one block; the rest is a second block with a short hop.
                      HopCase{44100, 441 * 150 + 7, 151, 0.01}));

// An empty stereo signal and an 80 Hz signal must both fail with the same "no readable samples"
// message.
TEST(SoundtrackAnalyzer, RefusesFilesWithoutSamplesOrAtEightyHertz) {
    struct Case {
        Signal signal;
    };
    for (const Signal& s : {Signal{44100, 2, {}}, testing::makeSignalFrames(80, 1, 400, sine)}) {
        const auto result = SoundtrackAnalyzer::analyze(testing::storeOf(s));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, audio_strings::kNoReadableSamples);
    }
    // A null store also fails; only the failure is checked here, not the message.
    EXPECT_FALSE(SoundtrackAnalyzer::analyze(nullptr));
}

// The decoder's failure on a missing path reaches the caller with the file name kept in the
// message.
TEST(SoundtrackAnalyzer, OpenPassesTheDecodersErrorOn) {
    const auto result = SoundtrackAnalyzer::open("/no/such/folder/song.mp3");
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("song.mp3"), std::string::npos);
}

TEST(SoundtrackAnalyzer, ShortLastHopIsAveragedOverItsOwnFrames) {
    // A constant signal: the lowest lane's power settles at 1 whatever the hop length.
    const auto analyzer = analyzerOf(
        testing::makeSignalFrames(44100, 1, 44100 * 3 + 100, [](double) { return 1.0f; }));
    // The accumulator is fed the same 44100·3+100 ones directly: 300 full 441-frame hops plus one
    // 100-frame hop give 301 powers. The last hop reading 1 shows it is divided by its own 100
    // frames rather than 441. Index 299 is the last full hop.
    HopPowerAccumulator acc(44100, 1);
    std::vector<float> ones(44100 * 3 + 100, 1.0f);
    acc.feed(ones.data(), static_cast<std::int64_t>(ones.size()));
    const auto powers = acc.finish();
    ASSERT_EQ(powers.size(), 301u);
    EXPECT_NEAR(powers.bands.back()[0], 1.0f, 1e-3f);
    EXPECT_NEAR(powers.bands[299][0], 1.0f, 1e-3f);
    EXPECT_EQ(analyzer->rhythm().hopCount(), 301u);
}

// Each mono sample is written to both L and R, so the stereo file carries the mono content on both
// channels, and every rhythm array must match exactly, not just approximately.
TEST(SoundtrackAnalyzer, MonoAndIdenticalStereoGiveTheSameTimeline) {
    const auto clicks = testing::clickTrack(44100, 1, 4.0, 0.5);
    Signal stereo{44100, 2, {}};
    for (const float v : clicks.samples) {
        stereo.samples.push_back(v);
        stereo.samples.push_back(v);
    }
    const auto mono = analyzerOf(clicks);
    const auto two = analyzerOf(stereo);
    ASSERT_FALSE(mono->rhythm().attacks.empty());
    EXPECT_EQ(mono->rhythm().attacks, two->rhythm().attacks);
    EXPECT_EQ(mono->rhythm().trebleAttacks, two->rhythm().trebleAttacks);
    EXPECT_EQ(mono->rhythm().momentum, two->rhythm().momentum);
    EXPECT_EQ(mono->rhythm().bandEnvelopes, two->rhythm().bandEnvelopes);
    EXPECT_EQ(mono->rhythm().swells, two->rhythm().swells);
}

// All-zero input must yield no attacks and all-zero per-hop arrays, with motionTimes again one
// entry longer than the hop count.
TEST(SoundtrackAnalyzer, SilentFileHasNoRhythm) {
    const auto analyzer =
        analyzerOf(testing::makeSignal(48000, 2, 2.0, [](double) { return 0.0f; }));
    const auto& r = analyzer->rhythm();
    EXPECT_TRUE(r.attacks.empty());
    EXPECT_TRUE(r.trebleAttacks.empty());
    EXPECT_EQ(r.momentum, std::vector<float>(r.hopCount(), 0.0f));
    EXPECT_EQ(r.motionTimes, std::vector<double>(r.hopCount() + 1, 0.0));
    EXPECT_EQ(r.swells, std::vector<float>(r.hopCount(), 0.0f));
    EXPECT_EQ(r.bandEnvelopes, std::vector<Float4>(r.hopCount(), Float4{}));
}

// Clicks come every 0.5 s from 0.25 s, so 6 s hold 12 of them (0.25 … 5.75). Adding 0.5 keeps the
// fmod argument positive, so phase is the time since the latest click. Only attacks within 40 ms
// after a click and with strength at least 0.55 count, and at least 11 of the 12 must be found.
TEST(SoundtrackAnalyzer, ClickTrackBeatsLandOnTheClicks) {
    const auto analyzer = analyzerOf(testing::clickTrack(44100, 2, 6.0, 0.5, 0.25));
    std::size_t onClick = 0;
    for (const Attack& a : analyzer->rhythm().attacks) {
        const double phase = std::fmod(a.time - 0.25 + 0.5, 0.5);
        if (phase < 0.04 && a.strength >= 0.55f) {
            ++onClick;
        }
    }
    EXPECT_GE(onClick, 11u);
}

// Frame lookups --------------------------------------------------------------------------------

class FrameLookup : public ::testing::Test {
protected:
    // A stereo click track with the tone mixed in. Samples are interleaved in pairs, so i / 2 is
    // the frame index, and both channels get the tone value for that frame's time.
    void SetUp() override {
        signal_ = testing::clickTrack(44100, 2, 3.0, 0.5);
        for (std::size_t i = 0; i < signal_.samples.size(); ++i) {
            signal_.samples[i] += 0.3f * sine(static_cast<double>(i / 2) / 44100);
        }
        analyzer_ = analyzerOf(signal_);
        ASSERT_TRUE(analyzer_);
    }
    // Looks up the features at time t within the clip [clipStart, clipEnd], which by default spans
    // the whole 3 s signal. A failed lookup records a failure and returns default features so the
    // test can continue.
    AudioFeatures at(double t, double clipStart = 0, double clipEnd = 3.0) const {
        auto f = analyzer_->frame(t, clipStart, clipEnd);
        EXPECT_TRUE(f);
        return f ? *f : AudioFeatures{};
    }
    Signal signal_;
    std::shared_ptr<SoundtrackAnalyzer> analyzer_;
};

// pastWindow lies 1025 frames beyond the last frame, one frame further than a lookup still
// reaches. All of these cases (negative, NaN and infinite times, infinite or NaN bounds, far-off
// times, huge bounds) must equal silence() exactly.
TEST_F(FrameLookup, BadTimesAndBoundsGiveSilence) {
    const double pastWindow = (signal_.frames() + 1025) / 44100.0;
    struct Case {
        double time, clipStart, clipEnd;
    };
    for (const Case c : {Case{-0.001, 0, 3}, Case{kNaN, 0, 3}, Case{kInf, 0, 3}, Case{1.0, 0, kInf},
                         Case{1.0, kNaN, 3}, Case{pastWindow, 0, 3}, Case{1e300, 0, 3},
                         Case{1e15, -1e300, 1e300}}) {
        EXPECT_EQ(at(c.time, c.clipStart, c.clipEnd), AudioFeatures::silence()) << c.time;
    }
}

// Ten frames past the end still sees the last samples, so the bands are non-zero. The rhythm
// clamps to the final motionTimes entry, which is positive for a click track.
TEST_F(FrameLookup, JustPastTheEndUsesTheTailAndTheFinalRhythm) {
    const auto f = at((signal_.frames() + 10) / 44100.0);
    EXPECT_GT(f.bands[10], 0.0f);
    EXPECT_DOUBLE_EQ(f.beatMotionTime, analyzer_->rhythm().motionTimes.back());
    EXPECT_GT(f.beatMotionTime, 0.0);
}

// An empty clip [2, 2] zeroes every band but leaves the pulse, the envelopes and the motion time
// exactly as in the unclipped lookup.
TEST_F(FrameLookup, EmptyClipDarkensBandsButKeepsRhythm) {
    const auto full = at(1.01);
    const auto clipped = at(1.01, 2.0, 2.0);
    EXPECT_EQ(clipped.bands, decltype(clipped.bands){});
    EXPECT_EQ(clipped.pulse, full.pulse);
    EXPECT_GT(full.pulse, 0.0f);
    EXPECT_EQ(clipped.envelopes, full.envelopes);
    EXPECT_EQ(clipped.beatMotionTime, full.beatMotionTime);
}

TEST_F(FrameLookup, NearTheStartOnlyFramesFromZeroCount) {
    // Frames from 1024 on lie outside the window at time 0: changing them changes nothing.
    Signal changed = signal_;
    // Sample index 2048 is frame 1024 in this stereo signal, so frames 0 to 1023 are left
    // unchanged.
    for (std::size_t i = 2048; i < changed.samples.size(); ++i) {
        changed.samples[i] = 0.9f;
    }
    const auto other = analyzerOf(changed);
    EXPECT_EQ(at(0).bands, other->frame(0, 0, 3)->bands);
    // At 0.03 s (about 1323 frames) the window reaches into the changed frames, so the bands must
    // differ.
    EXPECT_NE(at(0.03).bands, other->frame(0.03, 0, 3)->bands);
}

// Four threads each make 50 lookups at the reference time, interleaved with pcm reads at moving
// times. Any missing or unequal result counts as a mismatch, so shared state touched by frame or
// pcm must not change their outputs.
TEST_F(FrameLookup, IsThreadSafeAndRepeatable) {
    const auto reference = at(1.234);
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const auto f = analyzer_->frame(1.234, 0, 3.0);
                if (!f || !(*f == reference)) {
                    ++mismatches;
                }
                analyzer_->pcm(1.0 + i * 0.01);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

// Four analyses of one signal are built concurrently and compared with one built alone, both in
// attacks and in a frame lookup at 0.7 s. The result is dereferenced directly, so a failed build
// would crash rather than report.
TEST(SoundtrackAnalyzer, BuildingOnSeveralThreadsAtOnceGivesIdenticalResults) {
    const auto signal = testing::clickTrack(48000, 2, 2.0, 0.4);
    const auto reference = analyzerOf(signal);
    std::vector<std::shared_ptr<SoundtrackAnalyzer>> built(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < built.size(); ++t) {
        threads.emplace_back(
            [&, t] { built[t] = *SoundtrackAnalyzer::analyze(testing::storeOf(signal)); });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (const auto& a : built) {
        EXPECT_EQ(a->rhythm().attacks, reference->rhythm().attacks);
        EXPECT_EQ(*a->frame(0.7, 0, 2), *reference->frame(0.7, 0, 2));
    }
}

// PCM windows ----------------------------------------------------------------------------------

std::shared_ptr<SoundtrackAnalyzer> rampAnalyzer(double rate, int channels, double seconds) {
    // A ramp whose value is its frame index ÷ 100000, so any PCM value times 100000 gives the
    // fractional source frame it was read from.
    return analyzerOf(testing::makeSignal(rate, channels, seconds, [rate](double t) {
        return static_cast<float>(t * rate / 100000.0);  // frame index ÷ 100000
    }));
}

// The default count gives 1024 interleaved stereo frames (2048 floats). At time 0 the window lies
// entirely before the file and is zero-filled.
TEST(PcmWindow, AtTimeZeroIsAllZeros) {
    const auto a = rampAnalyzer(44100, 2, 1.0);
    const auto w = a->pcm(0.0);
    ASSERT_EQ(w.size(), 2048u);
    EXPECT_EQ(w, std::vector<float>(2048, 0.0f));
}

// At 0.01 s the window ends near frame 441 and starts 1024 frames earlier, at −583. Output frames
// 0 to 582 are therefore zero, and output frame i reads file frame i − 583.
TEST(PcmWindow, BeforeTheFileStartFramesAreZero) {
    const auto a = rampAnalyzer(44100, 1, 1.0);
    const auto w = a->pcm(0.01, 1024);
    ASSERT_EQ(w.size(), 2048u);
    for (std::size_t i = 0; i < 583; ++i) {
        ASSERT_EQ(w[2 * i], 0.0f) << i;
    }
    // Frame 583 is file frame 0, then the ramp; a mono file gives L == R.
    for (std::size_t i = 584; i < 1024; ++i) {
        ASSERT_NEAR(w[2 * i], static_cast<float>(i - 583) / 100000.0f, 1e-7f) << i;
        ASSERT_EQ(w[2 * i], w[2 * i + 1]);
    }
}

// The extra 0.3 / 44100 puts every output frame 0.3 of a frame past a source frame. The expected
// value is the interpolated source position t·44100 − 1024 + i. The ramp is linear, so
// interpolation reproduces it to 1e-6.
TEST(PcmWindow, At44kHzInterpolatesBetweenSourceFrames) {
    const auto a = rampAnalyzer(44100, 2, 1.0);
    const double t = 0.5 + 0.3 / 44100;
    const auto w = a->pcm(t, 1024);
    for (const std::size_t i :
         {std::size_t{0}, std::size_t{1}, std::size_t{512}, std::size_t{1023}}) {
        const double source = t * 44100 - 1024 + static_cast<double>(i);
        EXPECT_NEAR(w[2 * i], source / 100000.0, 1e-6) << i;
        EXPECT_EQ(w[2 * i], w[2 * i + 1]);
    }
}

// Output frames are spaced at 44100 Hz. The window starts 1024/44100 s before t, which is q source
// frames into the 48 kHz file, and each output frame advances 48000/44100 source frames.
TEST(PcmWindow, ResamplesA48kHzFileLinearly) {
    const auto a = rampAnalyzer(48000, 2, 1.0);
    const double t = 0.5;
    const auto w = a->pcm(t, 1024);
    const double q = (t - 1024 / 44100.0) * 48000;
    for (const std::size_t i :
         {std::size_t{0}, std::size_t{1}, std::size_t{500}, std::size_t{1023}}) {
        const double source = q + static_cast<double>(i) * 48000 / 44100;
        EXPECT_NEAR(w[2 * i], source / 100000.0, 1e-6) << i;
        EXPECT_EQ(w[2 * i], w[2 * i + 1]);
    }
}

// When the window ends exactly at the file's one-second length, frames shortly before the end
// still carry the ramp and the final output frame is zero.
TEST(PcmWindow, EndingAtTheEndOfTheFileEndsInAZeroFrame) {
    const auto a = rampAnalyzer(44100, 2, 1.0);
    const auto w = a->pcm(1.0, 1024);
    ASSERT_EQ(w.size(), 2048u);
    EXPECT_GT(w[2 * 1020], 0.0f);
    EXPECT_EQ(w[2 * 1023], 0.0f);
}

// Unlike time 0, which returns a zero-filled window, these return an empty vector: negative, NaN
// or infinite times, a non-positive count, or a time past the one-second file.
TEST(PcmWindow, BadArgumentsGiveAnEmptyWindow) {
    const auto a = rampAnalyzer(44100, 2, 1.0);
    struct Case {
        double time;
        int count;
    };
    for (const Case c : {Case{-0.01, 1024}, Case{kNaN, 1024}, Case{kInf, 1024}, Case{0.5, 0},
                         Case{0.5, -3}, Case{1e300, 1024}, Case{2.0, 1024}}) {
        EXPECT_TRUE(a->pcm(c.time, c.count).empty()) << c.time << " " << c.count;
    }
}

}  // namespace
}  // namespace tess
