/*
 * Tests the menu action that plays or pauses the soundtrack on Space. It does nothing until a song
 * is loaded; after that, each trigger flips playback and the text names what the next trigger will
 * do. Once setToggle installs a callback, a trigger runs that callback, and playback stays paused.
 */
#include "audio/views/PlaySoundtrackAction.h"

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "audio/PreparedSoundtrack.h"
#include "platform/MainLoop.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(PlaySoundtrackAction, TogglesPlaybackOnSpaceAndNamesWhatItWillDo) {
    ManualMainLoop loop;
    AudioController audio(loop, std::make_unique<ManualAudioOutput>());
    PlaySoundtrackAction action(audio);
    EXPECT_EQ(action.shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(action.text().toStdString(), "Play soundtrack");
    // Nothing loaded: the item does nothing and keeps its text.
    action.trigger();
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(action.text().toStdString(), "Play soundtrack");

    const auto folder = testing::scratchFolder();
    testing::writeWav(folder / "a.wav", testing::clickTrack(22050, 1, 1.0, 0.25));
    // A one-second mono click track at 22050 Hz is enough to load and play.
    ASSERT_TRUE(audio.load(folder / "a.wav", std::nullopt));
    action.trigger();
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_EQ(action.text().toStdString(), "Pause soundtrack");
    action.trigger();
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(action.text().toStdString(), "Play soundtrack");

    int radioToggles = 0;
    action.setToggle([&] { ++radioToggles; });
    action.trigger();
    EXPECT_EQ(radioToggles, 1);
    EXPECT_FALSE(audio.isPlaying());
}

}  // namespace
}  // namespace tess
