/*
 * Checks the soundtrack panel against the harness's audio controller and manual main loop, and
 * checks how the spectrum meter draws its bars. Each fixture test builds one SoundtrackControls
 * over that audio and loop, finds its widgets by object name, and either drives them and reads the
 * audio state, or changes the audio and reads the widgets. The loop's fake clock lets the
 * refresh-throttling test count refreshes at exact times. The meter tests render the widget into
 * an image and count painted pixels, or poll the animated heights of a shown meter.
 */
#include "app/views/BandMeter.h"
#include "app/views/SoundtrackControls.h"
#include "controls/ValueSlider.h"

#include "audio/AudioController.h"
#include "audio/PlaybackTimeText.h"
#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tess {
namespace {

using namespace std::chrono_literals;

class SoundtrackControlsTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    // `audio` and `loop` come from ShellHarness, a base class, so they are built before `panel_`
    // and outlive it.
    SoundtrackControlsTest() : panel_(audio, loop) {}

    template <typename T>
    T* find(const char* name) {
        auto* found = panel_.findChild<T*>(QString::fromUtf8(name));
        // Records a failure that names the missing child, but still returns the null pointer.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) { return find<QLabel>(name)->text(); }

    SoundtrackControls panel_;
};

TEST_F(SoundtrackControlsTest, WithoutASoundtrackOnlyTheVolumeAndTheMenuWork) {
    EXPECT_EQ(text("soundtrackTitle"), audio.title());
    EXPECT_EQ(text("soundtrackSubtitle"), QStringLiteral("Add music to sync your visuals."));
    EXPECT_EQ(find<StudioButton>("soundtrackMenu")->text(), QStringLiteral("Add soundtrack"));
    EXPECT_TRUE(find<StudioButton>("removeSoundtrack")->isHidden());
    for (const char* name : {"playPause", "soundtrackPosition", "loopSwitch"}) {
        EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    }
    auto* volume = find<ValueSlider>("previewVolume");
    EXPECT_TRUE(volume->isEnabled());
    // With the slider at a quarter of its maximum, the audio volume reads 0.25, so the slider's
    // top end is full volume.
    volume->setValue(volume->maximum() / 4);
    EXPECT_FLOAT_EQ(audio.volume(), 0.25f);
}

TEST_F(SoundtrackControlsTest, WithASoundtrackItNamesItsLengthAndOffersRemoval) {
    ASSERT_TRUE(loadSong());
    EXPECT_EQ(
        text("soundtrackSubtitle"),
        QString::fromStdString(playbackTimeText(audio.duration())) + QStringLiteral(" soundtrack"));
    EXPECT_EQ(find<StudioButton>("soundtrackMenu")->text(), QStringLiteral("Replace audio"));
    auto* remove = find<StudioButton>("removeSoundtrack");
    EXPECT_FALSE(remove->isHidden());
    for (const char* name : {"playPause", "soundtrackPosition", "loopSwitch"}) {
        EXPECT_TRUE(find<QWidget>(name)->isEnabled()) << name;
    }
    auto* play = find<StudioButton>("playPause");
    EXPECT_EQ(play->accessibleName(), QStringLiteral("Play soundtrack"));
    play->click();
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_EQ(play->symbol(), "pause.fill");
    EXPECT_EQ(play->accessibleName(), QStringLiteral("Pause soundtrack"));

    find<StudioSwitch>("loopSwitch")->click();
    EXPECT_FALSE(audio.loopEnabled());

    remove->click();
    EXPECT_FALSE(audio.selectedURL().has_value());
    EXPECT_TRUE(remove->isHidden());
}

TEST_F(SoundtrackControlsTest, MenuEntriesRunTheirActionsAndWaitForThem) {
    // The menu has an empty object name. Its first entry runs the choose-music handler and its
    // second runs the select-soundtrack handler, as the counts below show.
    const auto actions = find<QMenu>("")->actions();
    ASSERT_EQ(actions.size(), 2);
    // Neither entry is enabled before a handler is set. A disabled QAction ignores trigger(), so
    // the counts of 1 and 2 show that setting the handlers enables both entries.
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[1]->isEnabled());
    int music = 0;
    int file = 0;
    panel_.setChooseMusic([&] { ++music; });
    panel_.setSelectSoundtrack([&] { ++file; });
    actions[0]->trigger();
    actions[1]->trigger();
    actions[1]->trigger();
    EXPECT_EQ(music, 1);
    EXPECT_EQ(file, 2);
}

TEST_F(SoundtrackControlsTest, TheReadOutsRefreshOnAudioUpdatesAtMostEvery33Ms) {
    ASSERT_TRUE(loadSong());
    loop.advance(100ms);
    // `playbackRevision` counts refreshes of the read-outs. Loading the song and running 100 ms
    // already gave more than one refresh.
    const int afterInstall = panel_.playbackRevision();
    EXPECT_GT(afterInstall, 1);
    // Paused: no audio events, no refresh.
    loop.advance(200ms);
    EXPECT_EQ(panel_.playbackRevision(), afterInstall);

    // A seek refreshes once, at once.
    audio.seek(0.5);
    EXPECT_EQ(panel_.playbackRevision(), afterInstall + 1);
    loop.advance(100ms);
    // A single seek leaves nothing pending, so the throttle has no trailing refresh to deliver.
    EXPECT_EQ(panel_.playbackRevision(), afterInstall + 1);
    EXPECT_EQ(text("playedTime"), QString::fromStdString(playbackTimeText(audio.playbackSeconds)));
    auto* position = find<ValueSlider>("soundtrackPosition");
    EXPECT_NEAR(position->currentValue(), audio.progress, 0.001);

    // A burst of audio updates within one interval: one refresh at once, the latest at its end.
    const int before = panel_.playbackRevision();
    for (int i = 0; i < 5; ++i) {
        Q_EMIT audio.visualizationUpdated();
    }
    // Five updates in one interval: the first refreshes at once and the other four fold into one
    // pending refresh.
    EXPECT_EQ(panel_.playbackRevision(), before + 1);
    loop.advance(33ms);
    // The pending refresh fires when the 33 ms interval ends, which makes two refreshes for the
    // whole burst of five.
    EXPECT_EQ(panel_.playbackRevision(), before + 2);
}

TEST_F(SoundtrackControlsTest, ThePositionSliderSeeksFromTheKeyboard) {
    ASSERT_TRUE(loadSong());
    auto* position = find<ValueSlider>("soundtrackPosition");
    QTest::keyClick(position, Qt::Key_PageUp);
    // The song starts at position 0, so one PageUp step moves the position by about a tenth of the
    // track.
    EXPECT_NEAR(audio.progress, 0.1, 0.01);
}

TEST_F(SoundtrackControlsTest, DoubleClickPutsTheVolumeBackToItsStartValue) {
    audio.setVolume(0.2f);
    auto* volume = find<ValueSlider>("previewVolume");
    EXPECT_NEAR(volume->currentValue(), 0.2, 0.001);
    // The volume had been set to 0.2, and a double-click restores 0.7, the start value. It does
    // not restore the last value.
    QTest::mouseDClick(volume, Qt::LeftButton);
    EXPECT_FLOAT_EQ(audio.volume(), 0.7f);
}

TEST_F(SoundtrackControlsTest, AnExportDisablesThePanelAndCompactnessTightensIt) {
    ASSERT_TRUE(loadSong());
    // While exporting, every control is disabled, including the volume and the menu, which work
    // even without a song.
    panel_.setExporting(true);
    for (const char* name : {"playPause", "soundtrackPosition", "loopSwitch", "previewVolume",
                             "soundtrackMenu", "removeSoundtrack"}) {
        EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    }
    panel_.setExporting(false);
    EXPECT_TRUE(find<QWidget>("previewVolume")->isEnabled());

    panel_.setCompactness(1);
    // Compactness 1 tightens the layout spacing to 8. Compactness 0 restores 14.
    EXPECT_EQ(panel_.layout()->spacing(), 8);
    panel_.setCompactness(0);
    EXPECT_EQ(panel_.layout()->spacing(), 14);
}

// The bars as drawn: the height of each, measured on its middle column of a 78 × 28 image.
std::vector<int> measuredBars(SpectrumMeter& meter) {
    // The image starts fully transparent, so only pixels the meter paints have alpha. A column's
    // height is the count of pixels with alpha above 64.
    QImage image(meter.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    meter.render(&image);
    std::vector<int> heights;
    for (int bar = 0; bar < 16; ++bar) {
        // Bars repeat every 5 columns, and column 1 of each is its middle. For example, bar 3 is
        // measured at x = 16.
        const int x = bar * 5 + 1;
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            painted += qAlpha(image.pixel(x, y)) > 64 ? 1 : 0;
        }
        heights.push_back(painted);
    }
    return heights;
}

TEST(SpectrumMeterDrawing, BarsStandOnTheBottomAsTallAsTheirLevels) {
    SpectrumMeter meter;
    meter.resize(78, 28);
    const std::vector<float> bands = {0.5f, 0.0f, -1.0f, 1.5f, 0.25f, 1.0f};
    meter.setBands(bands);
    // Each height is the level × 28, clamped to 0…1 and never under 2. So 0.5 gives 14, 0.25 gives
    // 7, -1.0 gives 2 and 1.5 gives 28. The ten bands not supplied stay at the 2-pixel floor. Each
    // bar may be off by one pixel.
    const std::vector<int> expected = {14, 2, 2, 28, 7, 28, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    const auto heights = measuredBars(meter);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(heights[i], expected[i], 1) << "bar " << i;
    }
    // Nothing is drawn between the bars.
    QImage image(meter.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    meter.render(&image);
    // x = 4 lies between bar 0 (centred at 1) and bar 1 (centred at 6), and y = 27 is the bottom
    // row, where every bar is drawn.
    EXPECT_EQ(qAlpha(image.pixel(3 + 1, 27)), 0);  // in the gap after the first bar
}

TEST(SpectrumMeterDrawing, AShownMeterMovesToItsNewHeightsWithinTheAnimation) {
    SpectrumMeter meter;
    meter.resize(78, 28);
    meter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&meter, 30'000));
    const std::vector<float> full(16, 1.0f);
    meter.setBands(full);
    // Right after setBands, a shown meter is still animating toward the new heights, so bar 0 is
    // below the full 28.
    EXPECT_LT(meter.shownHeights()[0], 28);  // still moving
    // The animation ends by its own clock; a busy machine may run its last step late.
    QTest::qWait(SpectrumMeter::kAnimationMilliseconds);
    // After the nominal duration, the test polls for up to 30 s instead of requiring the final
    // height at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return meter.shownHeights()[0] == 28; }, 30'000));
}

}  // namespace
}  // namespace tess
