/*
 * Tests CanvasActions, the commands behind the canvas header and the mode tabs, driven through a
 * MainShell built from the harness controllers. The actions read the scene and look on screen from
 * the render parameters and the playhead from the audio controller. They write sections, stored
 * looks and favorites into the Studio store and library, and report results through the shell's
 * message. Each test starts on the native scene kNativeA, and withSong loads a soundtrack and runs
 * its queued hooks before any sections are set. Export state, presentation and Radio are fakes
 * that the tests switch directly.
 */
#include "app/CanvasActions.h"
#include "app/MainShell.h"

#include "audio/AudioController.h"
#include "library/ProjectMPresets.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace tess {
namespace {

constexpr int kNativeA = 101;
constexpr int kNativeB = 425;
// A NaN playhead or start, used to reach the cases where no time is known.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

class CanvasActionsTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    CanvasActionsTest() : shell_(controllers()), actions_(shell_) { render().setScene(kNativeA); }

    // A soundtrack, its change hooks run, so nothing queued touches the sections afterwards.
    void withSong() {
        ASSERT_TRUE(loadSong());
        // Runs the hooks queued by loading, so nothing queued rewrites the sections set
        // afterwards.
        QCoreApplication::processEvents();
    }

    // The catalogue name of a scene, as the action messages show it.
    QString name(int scene) {
        return QString::fromStdString(studioHarness.library().catalogue().sceneNames().at(scene));
    }

    MainShell shell_;
    CanvasActions actions_;
};

TEST_F(CanvasActionsTest, UseAtPlayheadAssignsTheSectionUnderThePlayheadAndSaysWhere) {
    withSong();
    studio->setSegments({{0, 20, kNativeB, std::nullopt},
                         {20, 42.9, kNativeB, std::nullopt},
                         {42.9, 60, kNativeB, std::nullopt}});
    // 43.5 s falls in the third section, 42.9 to 60 s, so index 2 takes the scene on screen; its
    // 42.9 s start is shown as 0:42.
    audio.playbackSeconds = 43.5;
    actions_.useAtPlayhead();
    EXPECT_EQ(studio->segments()[2].scene, kNativeA);
    EXPECT_EQ(studio->segments()[1].scene, kNativeB);
    EXPECT_EQ(studio->selectedSegment(), 2);
    EXPECT_EQ(shell_.message(), name(kNativeA) + QStringLiteral(" assigned to section 3 · 0:42"));
}

TEST_F(CanvasActionsTest, UseAtPlayheadBuildsTheSectionsFirstWhenThereAreNone) {
    withSong();
    ASSERT_TRUE(studio->segments().empty());
    audio.playbackSeconds = 0;
    const int before = render().scene();
    actions_.useAtPlayhead();
    ASSERT_FALSE(studio->segments().empty());
    // The visualizer on screen when the button was pressed is the one assigned.
    EXPECT_EQ(studio->segments()[0].scene, render().scene());
    EXPECT_TRUE(shell_.message().contains(QStringLiteral(" assigned to section 1 · 0:00")))
        << shell_.message().toStdString();
    EXPECT_EQ(before, kNativeA);
}

TEST_F(CanvasActionsTest, UseAtPlayheadWithoutASectionUnderThePlayheadAsksForASoundtrack) {
    withSong();
    studio->setSegments({{0, 20, kNativeB, std::nullopt}});
    // A NaN playhead matches no section, so the action only reports and leaves the section
    // unchanged.
    audio.playbackSeconds = kNan;
    actions_.useAtPlayhead();
    EXPECT_EQ(shell_.message(), QStringLiteral("Add a soundtrack to create Studio sections"));
    EXPECT_EQ(studio->segments()[0].scene, kNativeB);
}

TEST_F(CanvasActionsTest, UseAtPlayheadNeedsASoundtrackAndNoExport) {
    // With no soundtrack the action is unavailable, and calling it anyway changes nothing and
    // shows no message.
    EXPECT_FALSE(actions_.canUseAtPlayhead());
    actions_.useAtPlayhead();
    EXPECT_TRUE(studio->segments().empty());
    EXPECT_TRUE(shell_.message().isEmpty());

    withSong();
    EXPECT_TRUE(actions_.canUseAtPlayhead());
    exporter.setExporting(true);
    EXPECT_FALSE(actions_.canUseAtPlayhead());
    actions_.useAtPlayhead();
    EXPECT_TRUE(studio->segments().empty());
}

TEST_F(CanvasActionsTest, AssignedTextWritesTheSectionStartAsMinutesAndSeconds) {
    // The index is shown one-based and the start in whole minutes and seconds: 75.4 s gives 1:15,
    // a negative or NaN start gives 0:00, and 3725 s gives 62:05 with the minutes not rolled into
    // hours.
    const std::vector<std::tuple<int, double, const char*>> cases = {
        {0, 75.4, "X assigned to section 1 · 1:15"},
        {9, -4, "X assigned to section 10 · 0:00"},
        {2, kNan, "X assigned to section 3 · 0:00"},
        {0, 3725, "X assigned to section 1 · 62:05"},
    };
    for (const auto& [index, start, text] : cases) {
        EXPECT_EQ(CanvasActions::assignedText(QStringLiteral("X"), index, start),
                  QString::fromUtf8(text));
    }
    // A name is shown as it is, placeholders and all.
    EXPECT_EQ(CanvasActions::assignedText(QStringLiteral("50%2 %3"), 0, 0),
              QStringLiteral("50%2 %3 assigned to section 1 · 0:00"));
}

TEST_F(CanvasActionsTest, PresentStartsPlaybackOnlyWhenThePresentationStarts) {
    withSong();
    render().setChaos(0.31f);
    // The presentation refuses to start, so playback must stay paused even though present was
    // requested.
    presentation.canPresent = false;
    actions_.presentVisualizer();
    EXPECT_EQ(presentation.presentCalls, 1);
    EXPECT_FALSE(audio.isPlaying());
    // The look on screen was stored before presenting.
    ASSERT_TRUE(studio->presets().count(kNativeA));
    // The chaos set above was stored for the scene before presenting.
    EXPECT_FLOAT_EQ(studio->presets().at(kNativeA).chaos, 0.31f);

    presentation.canPresent = true;
    actions_.presentVisualizer();
    EXPECT_TRUE(presentation.presented);
    EXPECT_EQ(presentation.mode, PresentationPort::Mode::visualizer);
    EXPECT_TRUE(audio.isPlaying());

    // Already presenting: no change to playback.
    audio.pause();
    actions_.presentVisualizer();
    EXPECT_FALSE(audio.isPlaying());
}

TEST_F(CanvasActionsTest, PresentDoesNothingInStudioModeOrDuringAnExport) {
    withSong();
    // In Studio mode, and then during an export, present is never requested at all.
    studio->setStudio(true);
    actions_.presentVisualizer();
    studio->setStudio(false);
    exporter.setExporting(true);
    actions_.presentVisualizer();
    EXPECT_EQ(presentation.presentCalls, 0);
    EXPECT_FALSE(audio.isPlaying());
}

TEST_F(CanvasActionsTest, TheStudioTabWithoutASoundtrackSwitchesModeAndBuildsNothing) {
    // With no soundtrack there is nothing to build sections from, so only the mode changes and the
    // scene stays.
    actions_.showStudio();
    EXPECT_TRUE(studio->isStudio());
    EXPECT_TRUE(studio->segments().empty());
    EXPECT_EQ(render().scene(), kNativeA);
}

TEST_F(CanvasActionsTest, TheStudioTabBuildsSectionsAndShowsTheOneUnderThePlayhead) {
    withSong();
    render().setChaos(0.42f);
    actions_.showStudio();
    ASSERT_FALSE(studio->segments().empty());
    // The look being left was stored first, and the playhead's section is on screen.
    EXPECT_FLOAT_EQ(studio->presets().at(kNativeA).chaos, 0.42f);
    EXPECT_EQ(render().scene(), studio->segments()[0].scene);

    // Existing sections are kept; the store still follows the playhead.
    studio->setSegments({{0, 0.5, kNativeB, std::nullopt}, {0.5, 1.04, kNativeA, std::nullopt}});
    studio->setStudio(false);
    audio.playbackSeconds = 0.7;
    actions_.showStudio();
    EXPECT_EQ(studio->segments().size(), 2u);
    EXPECT_EQ(studio->selectedSegment(), 1);
}

TEST_F(CanvasActionsTest, TheVisualizersTabEndsOnlyARunningRadio) {
    // Radio is not active here, so no leave is requested.
    studio->setStudio(true);
    actions_.showVisualizers();
    EXPECT_FALSE(studio->isStudio());
    EXPECT_EQ(radio.count("radio.leave"), 0);

    radio.setActive(true);
    studio->setStudio(true);
    actions_.showVisualizers();
    EXPECT_EQ(radio.count("radio.leave"), 1);
    EXPECT_FALSE(radio.isActive());
    EXPECT_FALSE(studio->isStudio());
}

TEST_F(CanvasActionsTest, TheModeTabsDoNothingDuringAnExport) {
    // During an export neither tab changes the mode, in either direction.
    exporter.setExporting(true);
    actions_.showStudio();
    EXPECT_FALSE(studio->isStudio());
    studio->setStudio(true);
    actions_.showVisualizers();
    EXPECT_TRUE(studio->isStudio());
}

TEST_F(CanvasActionsTest, AFavoriteKeepsTheLookShownWhenItWasMarked) {
    // The brightness at the moment of marking is stored with the favorite.
    render().setBrightness(2.5f);
    EXPECT_FALSE(actions_.isFavorite());
    actions_.toggleFavorite();
    EXPECT_TRUE(actions_.isFavorite());
    const auto look = studioHarness.library().favoriteAppearance(kNativeA);
    ASSERT_TRUE(look.has_value());
    EXPECT_FLOAT_EQ(look->brightness, 2.5f);
    actions_.toggleFavorite();
    EXPECT_FALSE(actions_.isFavorite());
}

TEST_F(CanvasActionsTest, TheHeaderNameIsEmptyForASceneOutsideTheCatalogue) {
    EXPECT_EQ(actions_.sceneName(), name(kNativeA));
    // An index past the catalogue's end gives an empty name instead of failing.
    render().setScene(1'000'000);
    EXPECT_TRUE(actions_.sceneName().isEmpty());
}

}  // namespace
}  // namespace tess
