/*
 * Tests AudioController against a ManualAudioOutput and a ManualMainLoop, so each test decides how
 * many frames the player has rendered and how much loop time passes. The songs are written to a
 * scratch folder and prepared once, then shared by every test. SetUp gives the controller a
 * bundled-soundtrack locator that counts its lookups, and counts visualizationUpdated events.
 * play() renders frames and then advances the loop. The tests cover installing and loading,
 * failures, transport states, the frame arithmetic of sections, completions, volume, clearing, the
 * default soundtrack and the tick timer.
 */
#include "audio/AudioController.h"

#include "audio/AudioStrings.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

namespace tess {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace text = audio_strings;

// The sample rate of the click track, used to turn frames into seconds. At this rate 44100 frames
// are 1 s, and the 30 s track has 1,323,000 frames.
constexpr double kRate = 44100;

// Songs shared by the tests: analysing them once keeps the suite quick.
struct Songs {
    fs::path folder;
    fs::path clicks;       // 30 s, 44.1 kHz mono, clicks every 0.5 s
    fs::path threeMinute;  // 180 s, 8 kHz stereo
    fs::path zeroFrames;
    fs::path notAudio;
    std::shared_ptr<const PreparedSoundtrack> preparedClicks;
    std::shared_ptr<const PreparedSoundtrack> preparedThree;
};

Songs& songs() {
    // As a function-local static, this is built on the first call only, so the files are written
    // and analysed once for the whole suite.
    static Songs s = [] {
        Songs out;
        out.folder = testing::scratchFolder();
        out.clicks = out.folder / "clicks.wav";
        testing::writeWav(out.clicks, testing::clickTrack(kRate, 1, 30.0, 0.5),
                          testing::WavFormat::Int16);
        out.threeMinute = out.folder / "three minutes.wav";
        testing::writeWav(
            out.threeMinute,
            testing::makeSignal(
                8000, 2, 180.0,
                [](double t) { return static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t)); }),
            testing::WavFormat::Int16);
        out.zeroFrames = out.folder / "zero.wav";
        // A stereo WAV with no samples at all, used to reach the "no audio samples" failure.
        testing::writeWav(out.zeroFrames, testing::Signal{kRate, 2, {}});
        out.notAudio = out.folder / "notes.mp3";
        // Plain text under an audio file name, so opening it fails on its content and not on its
        // extension.
        std::ofstream(out.notAudio) << "just words";
        out.preparedClicks = *PreparedSoundtrack::open(out.clicks);
        out.preparedThree = *PreparedSoundtrack::open(out.threeMinute);
        return out;
    }();
    return s;
}

class AudioControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto output = std::make_unique<ManualAudioOutput>();
        // The raw pointer is taken before ownership moves into the controller. It stays valid only
        // while controller_ exists.
        output_ = output.get();
        controller_ = std::make_unique<AudioController>(loop_, std::move(output));
        // The locator returns builtIn_, which is empty unless a test sets it, so by default no
        // file counts as the bundled soundtrack. Each call is counted, which lets a test show how
        // often the controller asks.
        controller_->bundledSoundtrackLocator = [this]() -> std::optional<fs::path> {
            ++bundledLookups_;
            return builtIn_;
        };
        QObject::connect(controller_.get(), &AudioController::visualizationUpdated,
                         [this] { ++events_; });
    }

    void installClicks() {
        ASSERT_TRUE(controller_->install(songs().preparedClicks));
        // The events of the install itself are discarded, so each test counts only the events its
        // own actions cause.
        events_ = 0;
    }
    // Plays `frames` frames of the output and lets the main loop catch up (one tick).
    void play(std::int64_t frames) {
        output_->advance(frames);
        loop_.advance(17ms);
    }
    std::string status() const { return controller_->status().toStdString(); }
    // For the click track this is 30 × 44100 = 1,323,000 frames.
    std::int64_t length() const { return songs().preparedClicks->file()->frames(); }

    ManualMainLoop loop_;
    ManualAudioOutput* output_ = nullptr;
    std::unique_ptr<AudioController> controller_;
    std::optional<fs::path> builtIn_;
    int bundledLookups_ = 0;
    int events_ = 0;
};

TEST_F(AudioControllerTest, StartsEmpty) {
    EXPECT_EQ(controller_->title().toStdString(), text::kNoSoundtrackTitle);
    EXPECT_EQ(status(), text::kStatusChooseMusic);
    // The default volume is 0.7, and the output's gain is set to match before anything is
    // installed.
    EXPECT_EQ(controller_->volume(), 0.7f);
    EXPECT_FLOAT_EQ(output_->gain(), 0.7f);
    EXPECT_TRUE(controller_->loopEnabled());
    EXPECT_FALSE(controller_->selectedURL());
    EXPECT_FALSE(controller_->segmentPlan());
    EXPECT_TRUE(controller_->visualizationPCM(1.0).empty());
    EXPECT_FALSE(controller_->retainedSoundtrack());
    // Transport does nothing without a soundtrack.
    controller_->playPause();
    controller_->seek(0.5);
    controller_->playSection(0, 1);
    EXPECT_FALSE(controller_->isPlaying());
    EXPECT_EQ(output_->scheduleCount(), 0);
    // With nothing installed no timer runs, so loop time passing sends no visualization events.
    loop_.advance(100ms);
    EXPECT_EQ(events_, 0);
}

TEST_F(AudioControllerTest, StopAndClearSendOneEventEachEvenWhenEmpty) {
    controller_->stop();
    EXPECT_EQ(events_, 1);
    controller_->clear();
    EXPECT_EQ(events_, 2);
}

TEST_F(AudioControllerTest, InstallingAThreeMinuteSong) {
    int urlChanges = 0;
    QObject::connect(controller_.get(), &AudioController::selectedURLChanged,
                     [&] { ++urlChanges; });
    ASSERT_TRUE(controller_->install(songs().preparedThree));
    EXPECT_EQ(status(), text::kStatusReady);
    EXPECT_EQ(controller_->duration(), 180.0);
    EXPECT_EQ(controller_->title().toStdString(), "three minutes");
    EXPECT_FALSE(controller_->isPlaying());
    EXPECT_FALSE(controller_->previewSectionStart());
    // Installing sends two events: one from the stop of whatever played before, and one carrying
    // the features of frame 0.
    EXPECT_EQ(events_, 2) << "the stop and the features of frame 0";
    EXPECT_EQ(urlChanges, 1);
    EXPECT_EQ(output_->segmentStart(), 0);
    // The segment covers the whole file, 180 s × 8000 Hz = 1,440,000 frames, at the file's own
    // rate rather than at kRate.
    EXPECT_EQ(output_->segmentCount(), 180 * 8000);
    EXPECT_EQ(output_->sampleRate(), 8000);
    EXPECT_EQ(controller_->features().bands,
              songs().preparedThree->analyzer()->frame(0, 0, 180)->bands);
    EXPECT_GT(controller_->features().bands[12], 0.0f) << "220 Hz sine";
    EXPECT_TRUE(controller_->soundtrackBookmark) << "a file of the user's: a bookmark";
    EXPECT_TRUE(controller_->segmentPlan());
    // visualizationPCM(1.0) gives a window of 2048 samples once a song is installed.
    EXPECT_EQ(controller_->visualizationPCM(1.0).size(), 2048u);

    // An explicit title replaces the one taken from the file name ("three minutes").
    ASSERT_TRUE(controller_->install(songs().preparedClicks, QString("Given title")));
    EXPECT_EQ(controller_->title().toStdString(), "Given title");
}

TEST_F(AudioControllerTest, ASongThatLostItsEndPlaysWhatIsThereAndSaysSo) {
    const fs::path source = testing::fixture("sine-44k-stereo.mp3");
    const fs::path cut = testing::scratchFolder() / "cut.mp3";
    fs::copy_file(source, cut);
    // Keeping half of the file leaves a song that reports a duration between 0.25 and 0.75 s. That
    // is under one second, so the status shows 0:00 as the part that could be read.
    fs::resize_file(cut, fs::file_size(source) / 2);
    ASSERT_TRUE(controller_->load(cut, std::nullopt));
    EXPECT_GT(controller_->duration(), 0.25);
    EXPECT_LT(controller_->duration(), 0.75);
    EXPECT_EQ(status(),
              "Only the first 0:00 of “cut.mp3” could be read; the rest of the file is missing or "
              "damaged.");
    // Installing a good song afterwards replaces the warning with the ordinary ready status.
    ASSERT_TRUE(controller_->install(songs().preparedClicks));
    EXPECT_EQ(status(), text::kStatusReady);
}

TEST_F(AudioControllerTest, BuiltInSongGetsNoBookmark) {
    // When the locator names the very file being installed, the controller treats it as built in
    // and keeps no bookmark for it.
    builtIn_ = songs().clicks;
    ASSERT_TRUE(controller_->install(songs().preparedClicks));
    EXPECT_FALSE(controller_->soundtrackBookmark);
}

TEST_F(AudioControllerTest, BadFilesLeaveThePlayingSoundtrackUntouched) {
    installClicks();
    controller_->playPause();
    ASSERT_TRUE(controller_->isPlaying());
    struct Case {
        fs::path path;
        std::string detail;
    };
    for (const Case& c :
         {Case{songs().zeroFrames, text::kNoAudioSamples}, Case{songs().notAudio, "notes.mp3"},
          Case{songs().folder / "missing.mp3", "missing.mp3"}}) {
        const int schedules = output_->scheduleCount();
        EXPECT_FALSE(controller_->load(c.path, std::nullopt));
        // rfind with position 0 can only match at index 0, so this checks that the status starts
        // with the cannot-open text.
        EXPECT_EQ(status().rfind(text::kStatusCannotOpen, 0), 0u) << status();
        EXPECT_NE(status().find(c.detail), std::string::npos) << status();
        EXPECT_TRUE(controller_->isPlaying());
        EXPECT_TRUE(output_->isPlayerPlaying());
        // A failed load schedules nothing on the output, and the selected URL stays the click
        // track.
        EXPECT_EQ(output_->scheduleCount(), schedules);
        EXPECT_EQ(controller_->selectedURL(), songs().clicks);
    }
}

TEST_F(AudioControllerTest, LoadFollowsABookmarkAndFallsBackToTheUrl) {
    const Bookmark bookmark = *SecurityScopedAccess(songs().clicks).readOnlyBookmark();
    // The path given does not exist, yet the bookmark leads to the click track. A bookmark cut to
    // its first 10 bytes does not resolve, and the load falls back to the given path.
    EXPECT_TRUE(controller_->load("/moved/elsewhere.wav", bookmark));
    EXPECT_EQ(controller_->selectedURL(), songs().clicks);
    Bookmark truncated(bookmark.begin(), bookmark.begin() + 10);
    EXPECT_TRUE(controller_->load(songs().threeMinute, truncated));
    EXPECT_EQ(controller_->selectedURL(), songs().threeMinute);
}

TEST_F(AudioControllerTest, OutputThatCannotStartDuringInstallKeepsThePreviousSoundtrack) {
    installClicks();
    controller_->playPause();
    // The device went away and will not start again.
    output_->stop();
    output_->failNextStarts("device unplugged");
    EXPECT_FALSE(controller_->install(songs().preparedThree));
    EXPECT_EQ(status(), std::string(text::kStatusCannotOpen) + "device unplugged");
    EXPECT_EQ(controller_->selectedURL(), songs().clicks);
    // Duration, URL, playing state and the retained soundtrack are all still those of the click
    // track. The retained soundtrack shares the click track's file and analyzer objects.
    EXPECT_EQ(controller_->duration(), 30.0);
    EXPECT_TRUE(controller_->isPlaying());
    const auto retained = controller_->retainedSoundtrack();
    ASSERT_TRUE(retained);
    EXPECT_EQ(retained->file(), songs().preparedClicks->file());
    EXPECT_EQ(retained->analyzer(), songs().preparedClicks->analyzer());
}

TEST_F(AudioControllerTest, PlaybackThatCannotStartShowsWhyAndSchedulesNothing) {
    installClicks();
    // Clearing and installing again starts from a fresh install, with no leftover play state from
    // installClicks().
    controller_->clear();
    ASSERT_TRUE(controller_->install(songs().preparedClicks));
    output_->stop();
    output_->failNextStarts("busy");
    const int schedules = output_->scheduleCount();
    controller_->playPause();
    EXPECT_EQ(status(), std::string(text::kStatusPlaybackFailed) + "busy");
    EXPECT_FALSE(controller_->isPlaying());
    // A section asked for after the failure schedules nothing and leaves the playback-failed
    // status in place.
    controller_->playSection(1, 2);
    EXPECT_EQ(status(), std::string(text::kStatusPlaybackFailed) + "busy")
        << "the section's status is not shown";
    EXPECT_EQ(output_->scheduleCount(), schedules);
}

TEST_F(AudioControllerTest, TickFollowsThePlayerWithLatency) {
    installClicks();
    controller_->playPause();
    EXPECT_EQ(status(), text::kStatusPlaying);
    // 44100 frames at 44100 Hz is 1.0 s, and 1.0 / 30 s is the progress.
    play(44100);
    EXPECT_DOUBLE_EQ(controller_->playbackSeconds, 1.0);
    EXPECT_DOUBLE_EQ(controller_->progress, 1.0 / 30);
    EXPECT_EQ(events_, 1);
    EXPECT_EQ(controller_->features().bands,
              songs().preparedClicks->analyzer()->frame(1.0, 0, 30)->bands);

    output_->setLatency(0.25);
    // After 88200 frames, 2.0 s have been rendered. The 0.25 s latency is subtracted: 2.0 − 0.25 =
    // 1.75 s.
    play(44100);
    EXPECT_DOUBLE_EQ(controller_->playbackSeconds, 1.75);
    // A latency larger than what was rendered gives the segment's start.
    controller_->seek(0.5);
    output_->setLatency(5.0);
    play(44100);
    EXPECT_DOUBLE_EQ(controller_->playbackSeconds, 15.0);
}

TEST_F(AudioControllerTest, PausedTicksChangeNothing) {
    installClicks();
    controller_->playPause();
    // 22050 frames are 0.5 s, which is where the pause leaves the position.
    play(22050);
    controller_->playPause();
    EXPECT_EQ(status(), text::kStatusPaused);
    const double at = controller_->playbackSeconds;
    EXPECT_DOUBLE_EQ(at, 0.5);
    events_ = 0;
    // The output advancing and 200 ms more of loop time both leave the paused controller silent
    // and its position unchanged.
    play(44100);
    loop_.advance(200ms);
    EXPECT_EQ(events_, 0);
    EXPECT_EQ(controller_->playbackSeconds, at);
    // Resuming keeps the place: no new segment.
    const int schedules = output_->scheduleCount();
    controller_->playPause();
    EXPECT_EQ(output_->scheduleCount(), schedules);
    // Resuming continues the existing segment: 0.5 s + 22050 frames = 1.0 s.
    play(22050);
    EXPECT_DOUBLE_EQ(controller_->playbackSeconds, 1.0);
}

TEST_F(AudioControllerTest, SongEndLoopsWhenNobodyWaitsForIt) {
    installClicks();
    controller_->seek(0.99);
    controller_->playPause();
    // Starting at 0.99, a full song's worth of frames reaches the end. Loop is enabled by default
    // and no handler is set, so playback restarts from frame 0.
    play(length());
    EXPECT_EQ(status(), text::kStatusLooping);
    EXPECT_TRUE(controller_->isPlaying());
    EXPECT_EQ(output_->segmentStart(), 0);
    EXPECT_EQ(controller_->progress, 0.0);
}

TEST_F(AudioControllerTest, SongEndWithAHandlerEndsAndCallsItOnce) {
    struct Case {
        bool loop;
        bool handler;
    };
    // A handler ends playback even with loop enabled, and with loop off the song ends without any
    // handler. Both cases must stop at the end.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        installClicks();
        int calls = 0;
        controller_->setLoopEnabled(c.loop);
        controller_->onSoundtrackFinished =
            c.handler ? std::function<void()>([&] { ++calls; }) : std::function<void()>();
        controller_->seek(0.9);
        controller_->playPause();
        // Playing a twentieth of the song first, from 0.90 to 0.95, advances the beat motion
        // clock. That shows the ended features keep a non-zero value there and do not reset it.
        play(length() / 20);
        const double motion = controller_->features().beatMotionTime;
        ASSERT_GT(motion, 0.0);
        play(length());
        EXPECT_EQ(status(), text::kStatusEnded);
        EXPECT_FALSE(controller_->isPlaying());
        EXPECT_EQ(controller_->progress, 1.0);
        EXPECT_EQ(controller_->playbackSeconds, controller_->duration());
        AudioFeatures ended = AudioFeatures::silence();
        ended.beatMotionTime = motion;  // the motion clock keeps its value
        EXPECT_EQ(controller_->features(), ended);
        EXPECT_EQ(calls, c.handler ? 1 : 0);
        // Playing again in the ended state starts from frame 0.
        controller_->playPause();
        EXPECT_EQ(status(), text::kStatusPlaying);
        EXPECT_EQ(output_->segmentStart(), 0);
        EXPECT_TRUE(controller_->isPlaying());
        // The fixture's controller is shared across the cases, so the handler and loop setting are
        // put back before the next case.
        controller_->onSoundtrackFinished = nullptr;
        controller_->setLoopEnabled(true);
    }
}

TEST_F(AudioControllerTest, PlayNearTheEndRestartsOnlyPastTheThreshold) {
    installClicks();
    struct Case {
        double progress;
        std::int64_t expectedStart;
    };
    // 0.9998 × 1,323,000 = 1,322,735.4, which truncates to frame 1,322,735. A position there plays
    // from where it is, but 0.99995 lies past the restart threshold and plays from frame 0.
    const auto nearEnd = static_cast<std::int64_t>(0.9998 * static_cast<double>(length()));
    for (const Case c : {Case{0.99995, 0}, Case{0.9998, nearEnd}}) {
        controller_->seek(c.progress);
        controller_->playPause();
        EXPECT_EQ(output_->segmentStart(), c.expectedStart) << c.progress;
        EXPECT_EQ(status(), text::kStatusPlaying);
        controller_->playPause();
    }
}

TEST(AudioControllerSections, FrameArithmetic) {
    struct Case {
        double start, end;
        std::int64_t first, last;
    };
    // The cases show the mapping. 10 s starts at frame 441001 although 10 × 44100 = 441000, while
    // 0 s starts at frame 0. 29.99999 s is clamped to the last frame, 1,322,999. 29.9999 s
    // (1,322,995.6 frames) starts at 1,322,996. Ends past 30 s, including 1e300, are clamped to
    // the length.
    const std::int64_t length = 30 * 44100;
    for (const Case c :
         {Case{10, 20, 441001, 882000}, Case{0, 1, 0, 44100},
          Case{29.99999, 30.0005, length - 1, length}, Case{29.9999, 30, 1322996, length},
          Case{1e300, 1e300, length - 1, length}}) {
        EXPECT_EQ(AudioController::sectionStartFrame(c.start, 44100, length), c.first);
        EXPECT_EQ(AudioController::sectionEndFrame(c.end, 44100, length), c.last);
    }
}

TEST_F(AudioControllerTest, SectionPlaysLoopsAndToggles) {
    installClicks();
    controller_->playSection(10, 20);
    EXPECT_EQ(status(), text::kStatusSectionLooping);
    EXPECT_EQ(controller_->previewSectionStart(), 10.0);
    EXPECT_EQ(output_->segmentStart(), 441001);
    // The segment holds 882000 − 441001 = 440,999 frames.
    EXPECT_EQ(output_->segmentCount(), 882000 - 441001);
    EXPECT_TRUE(controller_->isPlaying());

    // The position never passes the frame before the section's end, even when the player has
    // rendered past it before the end is reported.
    output_->advance(882000 - 441001 + 100);
    controller_->updateProgress(true);
    // updateProgress(true) clamps the position to frame 881,999, which is 20 − 1/44100 s.
    EXPECT_DOUBLE_EQ(controller_->playbackSeconds, 20 - 1 / kRate);
    // Running the posted completion reschedules the same section. The position then returns to its
    // first frame, 441001/44100 ≈ 10.00002 s.
    loop_.runPosted();
    EXPECT_EQ(output_->segmentStart(), 441001) << "the same section again";
    EXPECT_EQ(status(), text::kStatusSectionLooping);
    EXPECT_DOUBLE_EQ(controller_->playbackSeconds, 441001 / kRate);

    // The same start without restart pauses, with another end too; restart plays it again.
    controller_->playSection(10, 25);
    EXPECT_FALSE(controller_->isPlaying());
    EXPECT_EQ(status(), text::kStatusPaused);
    EXPECT_EQ(controller_->previewSectionStart(), 10.0) << "a paused section stays selected";
    controller_->playSection(10, 20, true);
    EXPECT_TRUE(controller_->isPlaying());
    controller_->playSection(10, 20);
    EXPECT_FALSE(controller_->isPlaying());
}

TEST_F(AudioControllerTest, SectionEndWithinAMillisecondPastTheEndIsAccepted) {
    installClicks();
    // An end of 30.0009 s lies less than 1 ms past the 30 s length, so it is accepted and clamped.
    // The segment then ends exactly at the last frame.
    controller_->playSection(29, 30.0009);
    EXPECT_EQ(output_->segmentStart() + output_->segmentCount(), length());
    const int schedules = output_->scheduleCount();
    for (const auto& [start, end] : std::vector<std::pair<double, double>>{
             {29, 30.002}, {-1, 2}, {5, 5}, {6, 5}, {std::nan(""), 2}, {1, INFINITY}}) {
        controller_->playSection(start, end, true);
        controller_->selectSection(start, end);
    }
    EXPECT_EQ(output_->scheduleCount(), schedules) << "invalid sections do nothing";
}

TEST_F(AudioControllerTest, SelectSectionSeeksWhilePausedAndLoopsWhilePlaying) {
    installClicks();
    // While paused, selecting a section only seeks to its start frame. The new segment runs to the
    // song's end, and no preview section is set.
    controller_->selectSection(10, 20);
    EXPECT_FALSE(controller_->previewSectionStart());
    EXPECT_FALSE(controller_->isPlaying());
    EXPECT_EQ(output_->segmentStart(), 441001);
    EXPECT_EQ(output_->segmentCount(), length() - 441001);
    EXPECT_DOUBLE_EQ(controller_->playbackSeconds, 441001 / kRate);

    controller_->playPause();
    // While playing, the selection becomes a looping preview section.
    controller_->selectSection(20, 25);
    EXPECT_EQ(controller_->previewSectionStart(), 20.0);
    EXPECT_EQ(status(), text::kStatusSectionLooping);
}

TEST_F(AudioControllerTest, PausedSectionResumesTheWholeSongInPlace) {
    installClicks();
    controller_->playSection(10, 20);
    play(44100);
    controller_->pause();
    ASSERT_EQ(controller_->previewSectionStart(), 10.0);
    // Resuming after pausing inside a section drops the section and plays the whole song. It
    // continues about one second past the section's start (441001 + 44100 frames, to within one
    // frame) and runs to the end.
    controller_->playPause();
    EXPECT_FALSE(controller_->previewSectionStart());
    EXPECT_TRUE(controller_->isPlaying());
    EXPECT_EQ(status(), text::kStatusPlaying);
    EXPECT_NEAR(static_cast<double>(output_->segmentStart()), 441001 + 44100, 1.0);
    EXPECT_EQ(output_->segmentStart() + output_->segmentCount(), length());
}

TEST_F(AudioControllerTest, SeekClampsAndKeepsThePlayState) {
    installClicks();
    struct Case {
        double fraction;
        std::int64_t frame;
    };
    for (const bool playing : {false, true}) {
        if (playing) {
            controller_->playPause();
        }
        // 1.0 and anything above it clamp to the last frame, 1,322,999. Negative values and NaN
        // give frame 0, and 0.5 gives frame 661,500. Seeking never changes whether the controller
        // or the output's player is playing.
        for (const Case c : {Case{1.0, length() - 1}, Case{-1, 0}, Case{std::nan(""), 0},
                             Case{0.5, length() / 2}, Case{7.0, length() - 1}}) {
            controller_->seek(c.fraction);
            EXPECT_EQ(output_->segmentStart(), c.frame) << c.fraction;
            EXPECT_EQ(controller_->isPlaying(), playing);
            EXPECT_EQ(output_->isPlayerPlaying(), playing);
        }
    }
    controller_->playFullSoundtrack();
    EXPECT_TRUE(controller_->isPlaying());
}

TEST_F(AudioControllerTest, StaleCompletionsAreIgnoredAndEachSegmentCompletesOnce) {
    installClicks();
    controller_->seek(0.99);
    controller_->playPause();
    // The song ends on the audio thread just as the user seeks.
    output_->advance(length());
    const int completions = output_->completionCount();
    controller_->seek(0.25);
    // The stale completion runs here and is ignored. Playback stays on the new segment at
    // length()/4 = 330,750.
    loop_.runPosted();
    EXPECT_EQ(status(), text::kStatusPlaying);
    EXPECT_TRUE(controller_->isPlaying());
    EXPECT_EQ(output_->segmentStart(), length() / 4);
    // The replaced segment reported once (at its end), never again on the stop that replaced it.
    EXPECT_EQ(output_->completionCount(), completions);
    // Stopping reports the current segment's completion once. Running it afterwards leaves the
    // controller stopped and does not treat it as a song end.
    controller_->stop();
    EXPECT_EQ(output_->completionCount(), completions + 1) << "stopping reports the segment";
    loop_.runPosted();
    EXPECT_FALSE(controller_->isPlaying());
    EXPECT_EQ(status(), text::kStatusPlaying) << "a completion after stop() does nothing";
}

TEST_F(AudioControllerTest, VolumeStoresTheValueAndClampsTheGain) {
    struct Case {
        float volume, gain;
    };
    // The volume is stored as given, NaN included, while the output's gain is clamped to 0–1. A
    // NaN volume gives a gain of 0.
    for (const Case c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.3f, 0.3f},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        controller_->setVolume(c.volume);
        if (std::isnan(c.volume)) {
            EXPECT_TRUE(std::isnan(controller_->volume()));
        } else {
            EXPECT_EQ(controller_->volume(), c.volume);
        }
        EXPECT_EQ(output_->gain(), c.gain);
    }
}

TEST_F(AudioControllerTest, ClearKeepsPreferencesAndEmptiesEverythingElse) {
    installClicks();
    controller_->setLoopEnabled(false);
    controller_->setVolume(0.4f);
    bool called = false;
    controller_->onSoundtrackFinished = [&] { called = true; };
    controller_->playPause();
    play(44100);
    // Clearing keeps the loop setting, the volume and the finish handler, and does not call the
    // handler. The song, title, duration, status, features and bookmark are all reset, and the
    // output stops running.
    controller_->clear();
    EXPECT_FALSE(controller_->loopEnabled());
    EXPECT_EQ(controller_->volume(), 0.4f);
    ASSERT_TRUE(controller_->onSoundtrackFinished);
    EXPECT_FALSE(called);
    EXPECT_FALSE(controller_->selectedURL());
    EXPECT_EQ(controller_->title().toStdString(), text::kNoSoundtrackTitle);
    EXPECT_EQ(controller_->duration(), 0.0);
    EXPECT_EQ(status(), text::kStatusChooseMusic);
    EXPECT_EQ(controller_->features(), AudioFeatures::silence());
    EXPECT_FALSE(controller_->soundtrackBookmark);
    EXPECT_FALSE(output_->isRunning());
}

TEST_F(AudioControllerTest, DefaultSoundtrackIsOfferedOnce) {
    // builtIn_ is empty, so there is nothing to load. The second call does not ask the locator
    // again, as the lookup count of 1 shows.
    EXPECT_FALSE(controller_->loadDefaultSoundtrackIfNeeded());
    EXPECT_FALSE(controller_->loadDefaultSoundtrackIfNeeded());
    EXPECT_EQ(bundledLookups_, 1);

    auto output = std::make_unique<ManualAudioOutput>();
    AudioController other(loop_, std::move(output));
    other.bundledSoundtrackLocator = [] { return std::optional<fs::path>(songs().clicks); };
    // A locator that names a file loads it as the ready built-in soundtrack, with no bookmark. A
    // later call still reports true.
    EXPECT_TRUE(other.loadDefaultSoundtrackIfNeeded());
    EXPECT_EQ(other.status().toStdString(), text::kStatusReady);
    EXPECT_FALSE(other.soundtrackBookmark);
    EXPECT_TRUE(other.loadDefaultSoundtrackIfNeeded());
}

TEST_F(AudioControllerTest, RetainedSoundtrackReinstallsWithoutAnalysis) {
    installClicks();
    const auto retained = controller_->retainedSoundtrack();
    ASSERT_TRUE(retained);
    // The retained soundtrack shares the access object of the prepared one it came from.
    EXPECT_EQ(retained->access(), songs().preparedClicks->access()) << "access is shared";
    ASSERT_TRUE(controller_->install(songs().preparedThree));
    // Installing the retained soundtrack after another song brings back the click track's URL and
    // its 30 s duration.
    ASSERT_TRUE(controller_->install(retained));
    EXPECT_EQ(controller_->selectedURL(), songs().clicks);
    EXPECT_EQ(controller_->duration(), 30.0);
}

TEST_F(AudioControllerTest, TimerStopsWithTheController) {
    installClicks();
    controller_->playPause();
    const std::size_t before = loop_.activeTimers();
    // While playing, exactly one timer is active on the loop. Destroying the controller removes
    // it, so the later advance has nothing that could call into a controller that no longer
    // exists.
    ASSERT_EQ(before, 1U);
    controller_.reset();
    EXPECT_EQ(loop_.activeTimers(), before - 1);
    loop_.advance(100ms);
}

// Only a playing soundtrack moves the playhead, so only then does the controller tick; whatever
// stops the sound stops the tick and the output's player, and playing starts both again.
TEST_F(AudioControllerTest, TicksOnlyWhileTheSoundtrackPlays) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool ticks;
    };
    // The steps run in order, each on the state the step before it left, so "paused" toggles the
    // playback that "played" started.
    const std::vector<Step> steps{
        {"installed", [this] { ASSERT_TRUE(controller_->install(songs().preparedClicks)); }, false},
        {"played", [this] { controller_->playPause(); }, true},
        {"paused", [this] { controller_->playPause(); }, false},
        {"sought while paused", [this] { controller_->seek(0.5); }, false},
        {"section played", [this] { controller_->playSection(1.0, 2.0); }, true},
        {"stopped", [this] { controller_->stop(); }, false},
        {"played to the end",
         [this] {
             // With loop off and no handler, playing through to the end and delivering the
             // completion leaves the song ended, with no player and no timer running.
             controller_->setLoopEnabled(false);
             controller_->seek(0.9);
             controller_->playPause();
             output_->advance(length());
             loop_.runPosted();
         },
         false},
        {"played again after the end", [this] { controller_->playPause(); }, true},
    };
    // A controller that has only been made runs no timer.
    EXPECT_EQ(loop_.activeTimers(), 0U) << "made";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(controller_->isPlaying(), step.ticks);
        EXPECT_EQ(output_->isPlayerPlaying(), step.ticks);
        EXPECT_EQ(loop_.activeTimers(), step.ticks ? 1U : 0U);
        events_ = 0;
        // 500 ms of loop time is enough for a playing controller to send at least one event.
        loop_.advance(500ms);
        if (step.ticks) {
            EXPECT_GT(events_, 0);
        } else {
            EXPECT_EQ(events_, 0) << "a tick while nothing plays";
        }
    }
}

}  // namespace
}  // namespace tess
