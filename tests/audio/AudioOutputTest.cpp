#include "audio/AudioController.h"
#include "audio/NullAudioOutput.h"
#include "audio/PlayerCore.h"

#include "audio/AudioStrings.h"
#include "platform/MainLoop.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace tess {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<const PcmStore> ramp(double rate, int channels, std::int64_t frames) {
    return testing::storeOf(testing::makeSignalFrames(rate, channels, frames, [rate](double t) {
        return static_cast<float>(std::round(t * rate)) / 1000.0f;
    }));
}

TEST(PlayerCore, RendersTheSegmentWithGainAndReportsItsEndWhenHeard) {
    PlayerCore core;
    core.configure(1000, 1);
    core.setDeviceFormat(1000, 2);
    core.setGain(0.5f);
    int completions = 0;
    core.schedule(ramp(1000, 1, 100), 10, 20, [&] { ++completions; });
    std::vector<float> out(64 * 2);
    core.render(out.data(), 64, 0.0);
    EXPECT_EQ(out[0], 0.0f) << "not playing yet: silence";
    core.play();
    core.render(out.data(), 8, 1.0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], 0.5f * (10 + i) / 1000.0f);
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "mono plays on both channels";
    }
    EXPECT_EQ(core.sampleTime(), 8);
    core.render(out.data(), 64, 2.0);
    EXPECT_FLOAT_EQ(out[2 * 11], 0.5f * 29 / 1000.0f);
    EXPECT_EQ(out[2 * 12], 0.0f) << "silence after the segment";
    EXPECT_EQ(core.sampleTime(), 20);
    // The last frame is heard at 2.0 + 12 ms.
    core.serviceCompletions(2.011);
    EXPECT_EQ(completions, 0);
    core.serviceCompletions(2.012);
    EXPECT_EQ(completions, 1);
    core.serviceCompletions(3.0);
    core.stopPlayer();
    EXPECT_EQ(completions, 1) << "exactly once per segment";
    EXPECT_EQ(core.sampleTime(), std::nullopt);
}

TEST(PlayerCore, StopReportsTheSegmentAndPauseKeepsThePosition) {
    PlayerCore core;
    core.configure(1000, 2);
    core.setDeviceFormat(1000, 2);
    int completions = 0;
    core.schedule(ramp(1000, 2, 100), 0, 100, [&] { ++completions; });
    core.play();
    std::vector<float> out(32 * 2);
    core.render(out.data(), 10, 0);
    core.pause();
    core.render(out.data(), 10, 0);
    EXPECT_EQ(core.sampleTime(), 10);
    EXPECT_EQ(out[0], 0.0f);
    core.play();
    core.render(out.data(), 1, 0);
    EXPECT_FLOAT_EQ(out[0], 10 / 1000.0f);
    core.stopPlayer();
    EXPECT_EQ(completions, 1);
}

TEST(PlayerCore, ConvertsRatesLinearly) {
    PlayerCore core;
    core.configure(2000, 1);
    core.setDeviceFormat(1000, 1);
    core.setGain(1);
    core.schedule(ramp(2000, 1, 100), 0, 100, [] {});
    core.play();
    std::vector<float> out(10);
    core.render(out.data(), 10, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], 2.0f * i / 1000.0f);
    }
    EXPECT_EQ(core.sampleTime(), 20);
}

TEST(AudioOutput, DefaultOutputAlwaysStartsWithOrWithoutADevice) {
    // On a machine without a sound card this is the paced null output; either way it runs.
    auto output = makeDefaultAudioOutput();
    ASSERT_TRUE(output);
    output->configure(44100, 2);
    EXPECT_EQ(output->start(), std::nullopt);
    EXPECT_TRUE(output->isRunning());
    output->stop();
    EXPECT_FALSE(output->isRunning());
}

// The paced output consumes the song in real time only while its player plays: paused, before
// the first play or after a stop, its thread sleeps, and playing again goes on from where it
// stood rather than catching up with the time it slept.
TEST(NullAudioOutput, SleepsWhileNothingPlaysAndResumesWhereItPaused) {
    constexpr double kRate = 1000;
    NullAudioOutput output;
    output.configure(kRate, 1);
    ASSERT_EQ(output.start(), std::nullopt);
    output.schedule(ramp(kRate, 1, 1'000'000), 0, 1'000'000, [] {});
    // A deadline only against a hang: progress is counted in frames and rounds.
    const auto waitFor = [](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
        }
        return done();
    };
    const auto expectAsleep = [&](const char* what) {
        SCOPED_TRACE(what);
        // A round under way when the player stopped may still finish.
        std::this_thread::sleep_for(30ms);
        const std::uint64_t rounds = output.rounds();
        const auto position = output.playerSampleTime();
        std::this_thread::sleep_for(150ms);
        EXPECT_EQ(output.rounds(), rounds) << "the pacing thread polls while nothing plays";
        EXPECT_EQ(output.playerSampleTime(), position);
    };
    expectAsleep("never played");
    EXPECT_EQ(output.rounds(), 0U);

    output.play();
    ASSERT_TRUE(waitFor([&] { return output.playerSampleTime().value_or(0) >= 50; }));
    output.pause();
    expectAsleep("paused");

    const std::int64_t pausedAt = *output.playerSampleTime();
    const auto resumed = std::chrono::steady_clock::now();
    output.play();
    ASSERT_TRUE(waitFor([&] { return *output.playerSampleTime() > pausedAt; }));
    const std::int64_t advanced = *output.playerSampleTime() - pausedAt;
    const double awake =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count();
    // At most the time since the resume, and a round's worth more.
    EXPECT_LE(static_cast<double>(advanced), (awake + 0.01) * kRate)
        << "the time slept was played at once";

    output.stopPlayer();
    expectAsleep("stopped");
    output.stop();
    EXPECT_FALSE(output.isRunning());
}

// End to end: a real decoded WAV through the real-time paced output and the controller.
class NullOutputEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const auto folder = testing::scratchFolder();
        path_ = folder / "short.wav";
        testing::writeWav(path_, testing::clickTrack(22050, 2, 0.4, 0.1));
        controller_ = std::make_unique<AudioController>(loop_, std::make_unique<NullAudioOutput>());
        controller_->bundledSoundtrackLocator = [] {
            return std::optional<std::filesystem::path>();
        };
        QObject::connect(controller_.get(), &AudioController::visualizationUpdated,
                         [this] { ++events_; });
    }
    // Runs the main loop, 5 ms at a time with a real pause of as much between, until the
    // condition holds or the limit passes (a guard against a hang: a busy machine makes the
    // steps slower, and the output's real-time clock runs ahead of the loop's).
    template <class F>
    bool runUntil(F done, std::chrono::milliseconds limit = 30s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
            if (controller_->isPlaying()) {
                playingLoopTime_ += 5ms;
            }
            loop_.advance(5ms);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    // The controller's ticks that fell while it played, by the loop's own clock.
    int ticksWhilePlaying() const {
        return static_cast<int>(std::chrono::duration<double>(playingLoopTime_).count() /
                                AudioController::kTickInterval);
    }

    ManualMainLoop loop_;
    std::chrono::milliseconds playingLoopTime_{0};
    std::filesystem::path path_;
    std::unique_ptr<AudioController> controller_;
    int events_ = 0;
};

TEST_F(NullOutputEndToEnd, SongPlaysToTheEndInRealTime) {
    ASSERT_TRUE(controller_->load(path_, std::nullopt));
    int finished = 0;
    controller_->onSoundtrackFinished = [&] { ++finished; };
    const auto started = std::chrono::steady_clock::now();
    controller_->playPause();
    double furthest = 0;
    ASSERT_TRUE(runUntil([&] {
        furthest = std::max(furthest, controller_->playbackSeconds);
        return finished > 0;
    }));
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(took, 0.35) << "paced in real time";
    EXPECT_GT(furthest, 0.1);
    EXPECT_EQ(controller_->status().toStdString(), audio_strings::kStatusEnded);
    EXPECT_EQ(controller_->progress, 1.0);
    // Every tick while it played published the visualisation: all but the first (which may
    // come before the output has a position) and one the timer's phase may take.
    EXPECT_GT(events_, 0);
    EXPECT_GE(events_, ticksWhilePlaying() - 2);
    runUntil([] { return false; }, 2s);
    EXPECT_EQ(finished, 1);
}

TEST_F(NullOutputEndToEnd, SectionLoopsUntilPaused) {
    ASSERT_TRUE(controller_->load(path_, std::nullopt));
    int loops = 0;
    QObject::connect(controller_.get(), &AudioController::statusChanged, [&] { ++loops; });
    controller_->playSection(0.1, 0.2);
    ASSERT_TRUE(runUntil([&] {
        // The status text stays the same; count the rescheduled starts through the position.
        return controller_->playbackSeconds >= 0.1 && controller_->playbackSeconds < 0.2 &&
               events_ > 30;
    }));
    EXPECT_TRUE(controller_->isPlaying());
    EXPECT_EQ(controller_->previewSectionStart(), 0.1);
    EXPECT_LE(controller_->playbackSeconds, 0.2);
    controller_->pause();
    EXPECT_EQ(controller_->status().toStdString(), audio_strings::kStatusPaused);
}

}  // namespace
}  // namespace tess
