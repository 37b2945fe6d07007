/*
 * Drives a RadioController through a RadioHarness and checks playback: starting, preparing and
 * installing songs, fetching the next song ahead, skipping at each stage of preparation, pausing,
 * seeking, failures, and leaving or shutting down. SetUp puts the user's own soundtrack into the
 * harness audio and loads a three-song catalogue with shuffle off, so songs come in catalogue
 * order 0, 1, 2 and then wrap to 0. The tests answer pending fetches and analyses by hand, so each
 * step of the asynchronous preparation can be checked between answers. The user's volume, progress
 * and loop setting differ from Radio's own values, so a restore can be told apart from leftover
 * Radio settings.
 */
#include "RadioFakes.h"

#include "studio/StudioTimeline.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tess::testing {
namespace {

// Prefix of the status while a song is prepared; the tests append the song title and an ellipsis
// to it.
const std::string kPreparing = "Preparing ";

class RadioPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.make();
        h.limitVisualizers(activeScenes(3));
        // The user's own soundtrack, halfway through, looping off, quiet.
        userSong = std::make_shared<const PreparedSoundtrack>("/music/mine.mp3", nullptr, nullptr,
                                                              nullptr);
        // These are the values leave() must put back: progress 0.5, no looping and volume 0.3,
        // which differs from Radio's own 0.7 checked in the first test.
        auto& a = h.audio();
        a.installed = userSong;
        a.url = "/music/mine.mp3";
        a.currentTitle = "Mine";
        a.progressValue = 0.5;
        a.loop = false;
        a.volumeValue = 0.3f;
        // Installs the three-song catalogue; every test below indexes tracks 0 to 2.
        h.loadBare(makeCatalogue(3));
        // With shuffle off the order is fixed: after song n comes n+1, and after song 2 comes song
        // 0.
        radio().setShuffle(false);
    }

    RadioController& radio() { return h.radio(); }
    // Indexes the loaded catalogue without a bounds check, so valid indexes here are 0 to 2.
    const RadioTrack& track(int index) {
        return radio().catalog()->tracks[static_cast<std::size_t>(index)];
    }
    // The status shown while a song plays: its title and genre joined by a middle dot.
    QString titleAndGenre(int index) {
        return QString::fromStdString(track(index).title + " · " + track(index).genre);
    }
    // Starts Radio and installs its first song (index 0 in order mode).
    void startPlaying() {
        radio().start(0);
        // Answers song 0's fetch and analysis, which installs it. An ASSERT failure here returns
        // only from this helper, not from the test that called it.
        h.deliver(track(0).id);
        ASSERT_EQ(radio().currentIndex(), 0);
    }

    RadioHarness h;
    std::shared_ptr<const PreparedSoundtrack> userSong;
};

// Before anything arrives, start shows the preparing status and switches to Radio's volume. Once
// song 1 is delivered it plays, soundtrackInstalled fires once, visual segments exist, and song 2
// is the one fetched ahead.
TEST_F(RadioPlaybackTest, StartPreparesInstallsPlaysAndPreparesTheNextSong) {
    QSignalSpy installed(&radio(), &RadioController::soundtrackInstalled);
    radio().start(1);
    EXPECT_TRUE(radio().isActive());
    EXPECT_TRUE(radio().isLoading());
    EXPECT_EQ(radio().status(), QString::fromStdString(kPreparing + track(1).title + "…"));
    EXPECT_FLOAT_EQ(h.audio().volumeValue, 0.7f) << "Radio plays at its own volume";
    h.deliver(track(1).id);
    EXPECT_FALSE(radio().isLoading());
    EXPECT_EQ(radio().currentIndex(), 1);
    EXPECT_EQ(radio().status(), titleAndGenre(1));
    EXPECT_TRUE(h.audio().playing);
    EXPECT_EQ(installed.count(), 1);
    EXPECT_FALSE(radio().sceneTitle().isEmpty()) << "the first span's visualizer is on screen";
    EXPECT_FALSE(radio().segments().empty());
    ASSERT_EQ(h.library.audio.size(), 1u) << "the following song is fetched ahead";
    EXPECT_EQ(h.library.audio[0].track, track(2).id);
}

// 17 is out of range for three songs, so start falls back to the song the queue picks. In order
// mode with nothing playing, that is index 0.
TEST_F(RadioPlaybackTest, StartWithAnIndexThatIsNotEligiblePlaysTheQueuedSong) {
    radio().start(17);
    EXPECT_EQ(radio().status(), QString::fromStdString(kPreparing + track(0).title + "…"));
}

// Song 1's prefetch has been delivered in full, so next installs it with no new fetch and no new
// analysis; settle lets the install complete.
TEST_F(RadioPlaybackTest, SkippingAfterThePrefetchFinishedInstallsWithoutFetching) {
    startPlaying();
    h.deliver(track(1).id);  // the prefetch
    ASSERT_TRUE(h.library.audio.empty());
    radio().next();
    // A fetch may still be pending afterwards, but only for a different song, the one after song
    // 1.
    EXPECT_TRUE(h.library.audio.empty() || h.library.audio[0].track != track(1).id);
    EXPECT_TRUE(h.preparer.pending.empty());
    h.settle();
    EXPECT_EQ(radio().currentIndex(), 1);
    EXPECT_EQ(radio().status(), titleAndGenre(1));
}

// Skipping to the song that is being prepared ahead, at either stage of its preparation, waits for
// that preparation instead of fetching and analysing the song a second time; how it ends is how
// the skip ends.
struct AheadCase {
    // Suffix of the test name, returned by the name generator of the instantiation below.
    const char* name;
    // True answers the fetch before next, so the skip finds the song in analysis; false leaves it
    // still fetching.
    bool fetchedBeforeSkip;
    // Whether the analysis of song 1 ends in success.
    bool analysisSucceeds;
};

// Reuses the playback fixture's setup and receives one AheadCase for each run.
class RadioAheadSkipTest : public RadioPlaybackTest,
                           public ::testing::WithParamInterface<AheadCase> {};

TEST_P(RadioAheadSkipTest, SkippingBeforeThePrefetchFinishedWaitsForIt) {
    const AheadCase c = GetParam();
    startPlaying();
    ASSERT_EQ(h.library.audio.size(), 1u);
    // Token of the ahead-fetch for song 1; it must stay uncancelled, because the skip adopts this
    // fetch instead of starting its own.
    const auto fetch = h.library.audio[0].token;
    if (c.fetchedBeforeSkip) {
        FakeSongSource::answer(h.library.audio, 0, RadioResult<QUrl>(localFileFor(track(1).id)));
        ASSERT_EQ(h.preparer.pending.size(), 1u);
    }
    radio().next();
    EXPECT_FALSE(fetch->isCancelled());
    EXPECT_TRUE(radio().isLoading());
    EXPECT_EQ(radio().status(), QString::fromStdString(kPreparing + track(1).title + "…"));
    // The counts show the adopted stage. If the song was fetched before the skip, the fetch list
    // is empty and one analysis is pending; if not, the fetch is still pending and no analysis has
    // started.
    EXPECT_EQ(h.library.audio.size(), c.fetchedBeforeSkip ? 0u : 1u) << "no second fetch";
    EXPECT_EQ(h.preparer.pending.size(), c.fetchedBeforeSkip ? 1u : 0u) << "no second analysis";
    if (!c.fetchedBeforeSkip) {
        FakeSongSource::answer(h.library.audio, 0, RadioResult<QUrl>(localFileFor(track(1).id)));
    }
    ASSERT_EQ(h.preparer.pending.size(), 1u);
    // Passing false makes the analysis fail. The status then names the reason, song 0 stays
    // current, and song 2 is tried next.
    h.preparer.finish(0, c.analysisSucceeds);
    h.settle();
    if (c.analysisSucceeds) {
        EXPECT_EQ(radio().currentIndex(), 1);
        EXPECT_EQ(radio().status(), titleAndGenre(1));
        EXPECT_TRUE(h.audio().playing);
        ASSERT_EQ(h.library.audio.size(), 1u);
        EXPECT_EQ(h.library.audio[0].track, track(2).id) << "the song after it is fetched ahead";
        return;
    }
    EXPECT_EQ(radio().status().toStdString(),
              "Skipping " + track(1).title + ": This file has no audio samples.");
    EXPECT_EQ(radio().currentIndex(), 0);
    ASSERT_EQ(h.library.audio.size(), 1u);
    EXPECT_EQ(h.library.audio[0].track, track(2).id) << "the next eligible song is tried";
    h.deliver(track(2).id);
    EXPECT_EQ(radio().currentIndex(), 2);
}

// Four runs cover both stages times both outcomes; the lambda names each run after the case's name
// field.
INSTANTIATE_TEST_SUITE_P(
    Stages, RadioAheadSkipTest,
    ::testing::Values(AheadCase{"WhileFetching", false, true},
                      AheadCase{"WhileAnalysing", true, true},
                      AheadCase{"WhileFetchingAndTheAnalysisFails", false, false},
                      AheadCase{"WhileAnalysingAndTheAnalysisFails", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first next adopts song 1's prefetch. The second next moves on to song 2 and cancels that
// fetch, so song 1's late delivery changes nothing.
TEST_F(RadioPlaybackTest, SkippingAgainAbandonsTheAdoptedPrefetch) {
    startPlaying();
    const auto fetch = h.library.audio[0].token;
    radio().next();
    radio().next();
    EXPECT_TRUE(fetch->isCancelled()) << "nobody waits for song 2 any more";
    EXPECT_EQ(radio().status(), QString::fromStdString(kPreparing + track(2).title + "…"));
    h.deliver(track(1).id);
    EXPECT_EQ(radio().currentIndex(), 0);
    h.deliver(track(2).id);
    EXPECT_EQ(radio().currentIndex(), 2);
}

// Nothing is installed yet here. After skipping from song 0 to song 1 during preparation, song 0's
// late delivery keeps Radio loading with no current index.
TEST_F(RadioPlaybackTest, SkippingWhilePreparingAbandonsThePreparation) {
    radio().start(0);
    radio().next();
    EXPECT_EQ(radio().status(), QString::fromStdString(kPreparing + track(1).title + "…"));
    // The abandoned song's file and analysis still arrive; nothing of them shows.
    h.deliver(track(0).id);
    EXPECT_TRUE(radio().isLoading());
    EXPECT_EQ(radio().currentIndex(), std::nullopt);
    h.deliver(track(1).id);
    EXPECT_EQ(radio().currentIndex(), 1);
}

// During preparation, togglePlayback only records whether the next song should start, and the
// status shows that choice; three toggles leave it paused. Pausing while a later song is prepared
// stops that preparation, so song 2's delivery does not replace song 1.
TEST_F(RadioPlaybackTest, PlayAndPauseWhilePreparing) {
    startPlaying();
    radio().next();
    radio().togglePlayback();
    EXPECT_EQ(radio().status(), "Next song will start paused");
    EXPECT_FALSE(radio().isPlaybackRequested());
    radio().togglePlayback();
    EXPECT_EQ(radio().status(), "Preparing next song…");
    radio().togglePlayback();
    h.deliver(track(1).id);
    EXPECT_EQ(radio().currentIndex(), 1);
    EXPECT_FALSE(h.audio().playing) << "installed paused, as asked";

    radio().next();
    radio().pause();
    EXPECT_EQ(radio().status(), "Radio paused");
    EXPECT_FALSE(radio().isLoading());
    EXPECT_TRUE(radio().isActive());
    h.deliver(track(2).id);
    EXPECT_EQ(radio().currentIndex(), 1) << "the song installed before stays";
}

// Follows a chain of failures in order mode: song 1 fails its download, song 2 fails its install,
// and song 0 fails its analysis. With every song tried once, Radio stays active but stops asking
// for playback, and the user's soundtrack stays installed.
TEST_F(RadioPlaybackTest, FailingSongsAreSkippedInCatalogueOrder) {
    QSignalSpy status(&radio(), &RadioController::statusChanged);
    radio().start(1);
    FakeSongSource::answer(h.library.audio, 0,
                           RadioResult<QUrl>(Unexpected(RadioError::integrity())));
    EXPECT_EQ(radio().status().toStdString(),
              "Skipping " + track(1).title + ": " + RadioError::integrity().description());
    ASSERT_EQ(h.library.audio.size(), 1u);
    EXPECT_EQ(h.library.audio[0].track, track(2).id) << "the next eligible song is tried";
    // With installs failing, the status for song 2 reports the download error's description.
    h.audio().installSucceeds = false;
    h.deliver(track(2).id);
    EXPECT_EQ(radio().status().toStdString(),
              "Skipping " + track(2).title + ": " + RadioError::download().description());
    ASSERT_EQ(h.library.audio.size(), 1u);
    EXPECT_EQ(h.library.audio[0].track, track(0).id) << "wrapping to the first";
    FakeSongSource::answer(h.library.audio, 0, RadioResult<QUrl>(localFileFor(track(0).id)));
    h.preparer.finish(0, false);
    EXPECT_TRUE(radio().status().startsWith(RadioError::allUnavailable().description()));
    EXPECT_TRUE(radio().status().contains(QStringLiteral(" Last tried \u201C") +
                                          QString::fromStdString(track(0).title) +
                                          QStringLiteral("\u201D: ")))
        << "the last song is named, with its reason: " << radio().status().toStdString();
    EXPECT_FALSE(radio().isLoading());
    EXPECT_TRUE(radio().isActive());
    EXPECT_FALSE(radio().isPlaybackRequested());
    EXPECT_TRUE(h.library.audio.empty()) << "each song is tried once";
    EXPECT_EQ(h.audio().url, std::filesystem::path("/music/mine.mp3"))
        << "the user's soundtrack is still installed";
}

// finished is the end callback the audio holds while a Radio song is installed. Calling it as the
// end of playback makes Radio prepare song 1 and play it once delivered.
TEST_F(RadioPlaybackTest, TheNextSongStartsWhenTheSongEnds) {
    startPlaying();
    ASSERT_TRUE(h.audio().finished);
    h.audio().playing = false;
    h.audio().finished();
    h.deliver(track(1).id);
    EXPECT_EQ(radio().currentIndex(), 1);
    EXPECT_TRUE(h.audio().playing);
}

TEST_F(RadioPlaybackTest, WhenNothingIsLeftToPlayTheStatusSaysSo) {
    radio().selectMusicGroup(RadioController::kFavoriteSongs);
    h.settle();
    // Favorite songs only, with the one favorite playing; removing it leaves nothing.
    radio().selectMusicGroup(RadioController::kAllMusic);
    startPlaying();
    radio().toggleFavoriteSong(track(0));
    radio().selectMusicGroup(RadioController::kFavoriteSongs);
    ASSERT_TRUE(radio().isActive());
    // Removing the only favorite while it plays leaves the selection empty, so the end of that
    // song has nothing to move to.
    radio().toggleFavoriteSong(track(0));
    ASSERT_TRUE(radio().eligibleTrackIndices().empty());
    h.audio().finished();
    EXPECT_EQ(radio().status(), "No songs left to play in this selection");
}

// A NaN fraction makes no seek call. Seeking to 0.9 seeks once, and the visualizer shown is the
// one of the segment that holds the new time. While the next song is prepared, seeks are dropped.
TEST_F(RadioPlaybackTest, SeekingFollowsTheNewPositionAndIgnoresBadFractions) {
    startPlaying();
    // Counts the "seek" entries in the audio's log of calls.
    const auto seeks = [&] {
        return std::count(h.audio().calls.begin(), h.audio().calls.end(), "seek");
    };
    radio().seek(std::nan(""));
    EXPECT_EQ(seeks(), 0);
    radio().seek(0.9);
    EXPECT_EQ(seeks(), 1);
    // Finds the segment that contains the audio's current playback seconds.
    const auto span = StudioTimeline::index(h.audio().seconds, radio().segments());
    ASSERT_TRUE(span);
    EXPECT_EQ(radio().visualizer().scene(), radio().segments()[*span].scene);
    radio().next();
    radio().seek(0.1);
    EXPECT_EQ(seeks(), 1) << "no seeking while preparing";
}

// leave reinstalls the very soundtrack object saved when Radio first started, with its progress,
// loop and volume. It leaves playback paused and no end callback set, and emits a single install.
TEST_F(RadioPlaybackTest, LeavingGivesTheUserSoundtrackBackWhole) {
    startPlaying();
    radio().start(2);  // already active: no new snapshot
    h.deliver(track(2).id);
    QSignalSpy installed(&radio(), &RadioController::soundtrackInstalled);
    radio().leave();
    EXPECT_FALSE(radio().isActive());
    EXPECT_EQ(h.audio().installed, userSong) << "reinstalled without a second analysis";
    EXPECT_DOUBLE_EQ(h.audio().progressValue, 0.5);
    EXPECT_FALSE(h.audio().loop);
    EXPECT_FLOAT_EQ(h.audio().volumeValue, 0.3f);
    EXPECT_FALSE(h.audio().playing);
    EXPECT_FALSE(h.audio().finished);
    EXPECT_EQ(installed.count(), 1);
    EXPECT_EQ(radio().status(), "Radio stopped · Your soundtrack restored");

    // leave also abandons a catalogue load that is in flight.
    radio().loadCatalog(RadioHarness::catalogURL());
    radio().leave();
    EXPECT_FALSE(radio().isCatalogLoading()) << "a load in flight is abandoned";
    EXPECT_EQ(radio().status(), "Loading radio library…") << "an inactive Radio says nothing";
}

// With no soundtrack saved, leave clears the audio: the last call is clear and no URL remains.
TEST_F(RadioPlaybackTest, LeavingWithoutASoundtrackClearsTheAudio) {
    h.audio().installed.reset();
    h.audio().url.reset();
    startPlaying();
    radio().leave();
    EXPECT_EQ(h.audio().calls.back(), "clear");
    EXPECT_FALSE(h.audio().url);
}

// shutdown ends with a stop call. It does not reinstall the user's soundtrack, and it drops the
// end callback.
TEST_F(RadioPlaybackTest, ShutdownStopsWithoutRestoring) {
    startPlaying();
    radio().shutdown();
    EXPECT_FALSE(radio().isActive());
    EXPECT_EQ(h.audio().calls.back(), "stop");
    EXPECT_NE(h.audio().installed, userSong);
    EXPECT_FALSE(h.audio().finished);
}

// setShuffle cancels the prefetch token even when the value does not change. While Radio is
// active, setVolume reaches the audio immediately.
TEST_F(RadioPlaybackTest, ChangingShuffleDropsThePreparedNextSong) {
    startPlaying();
    ASSERT_EQ(h.library.audio.size(), 1u);
    const auto prefetch = h.library.audio[0].token;
    radio().setShuffle(false);  // the same value still resets
    EXPECT_TRUE(prefetch->isCancelled());
    radio().setVolume(0.4f);
    EXPECT_FLOAT_EQ(h.audio().volumeValue, 0.4f) << "while Radio runs its volume applies at once";
}

}  // namespace
}  // namespace tess::testing
