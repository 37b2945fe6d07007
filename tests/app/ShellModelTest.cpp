/*
 * Checks the shell's pure models with table-driven cases: window-size metrics, stepping and
 * randomizing among eligible visualizer scenes, the Preview and application menus built from
 * MenuInputs, and the status line's texts. Each function is called with plain values and its
 * result compared. Menu cases build MenuInputs with designated initializers, so any field not
 * named keeps its default.
 */
#include "app/AppMenuModel.h"
#include "app/EditorMetrics.h"
#include "app/StatusLine.h"
#include "app/VisualizerChoice.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QUrl>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tess {
namespace {

TEST(EditorMetrics, CompactnessAndInsetsFollowTheWindowHeight) {
    struct Case {
        double height;
        double compactness;
        double toolbar;
        double visualizerRow;
        double soundtrackRow;
    };
    // A height that is not a number must fall back to the roomy layout, as the last case expects.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Width stays 1440 throughout. Expected compactness is 0 down to 860 and 1 from 740 down, and
    // 800 sits halfway, fitting a straight ramp: (860 - 800) / (860 - 740) = 0.5. Each inset moves
    // linearly with it, e.g. toolbar 14 - 8 × 0.5 = 10, visualizer row 8 - 4 × 0.5 = 6, soundtrack
    // row 20 - 10 × 0.5 = 15.
    const std::vector<Case> cases = {
        {1200, 0.0, 14, 8, 20}, {860, 0.0, 14, 8, 20}, {800, 0.5, 10, 6, 15},
        {740, 1.0, 6, 4, 10},   {600, 1.0, 6, 4, 10},  {nan, 0.0, 14, 8, 20},
    };
    for (const auto& c : cases) {
        const EditorMetrics m = EditorMetrics::forSize(1440, c.height);
        EXPECT_DOUBLE_EQ(m.compactness, c.compactness) << c.height;
        EXPECT_DOUBLE_EQ(m.toolbarVerticalInset(), c.toolbar) << c.height;
        EXPECT_DOUBLE_EQ(m.visualizerRowVerticalInset(), c.visualizerRow) << c.height;
        EXPECT_DOUBLE_EQ(m.soundtrackRowVerticalInset(), c.soundtrackRow) << c.height;
    }
}

TEST(EditorMetrics, NarrowBelowTwelveHundredFiftyWide) {
    // The cut is strict at 1250: 1249.5 is still narrow, so the width is not rounded up before
    // comparing. Height is held at 940 so only width varies.
    const std::vector<std::pair<double, bool>> cases = {
        {1080, true}, {1249, true}, {1249.5, true}, {1250, false}, {1440, false}};
    for (const auto& [width, narrow] : cases) {
        EXPECT_EQ(EditorMetrics::forSize(width, 940).narrow, narrow) << width;
    }
}

TEST(VisualizerChoice, StepsWrapAndEnterThePoolFromOutside) {
    struct Case {
        std::vector<int> eligible;
        int current;
        int offset;
        std::optional<int> expected;
    };
    // steppedScene finds current in eligible and moves by offset with wraparound; a current not in
    // the list enters at the first scene going forward or the last going back, and an empty list
    // gives no scene. A one-scene list returns that scene both ways.
    const std::vector<Case> cases = {
        {{5, 9, 12}, 5, 1, 9},
        {{5, 9, 12}, 12, 1, 5},   // last wraps to first
        {{5, 9, 12}, 5, -1, 12},  // first wraps to last
        {{5, 9, 12}, 7, 1, 5},    // outside: forward lands on first
        {{5, 9, 12}, 7, -1, 12},  // outside: back lands on last
        {{5, 9, 12}, 9, -1, 5},
        {{4}, 4, 1, 4},
        {{4}, 4, -1, 4},
        {{}, 3, 1, std::nullopt},
        {{}, 3, -1, std::nullopt},
        {{5, 9, 5}, 5, 1, 9},  // a repeated scene is found at its first place
    };
    for (const auto& c : cases) {
        EXPECT_EQ(steppedScene(c.eligible, c.current, c.offset), c.expected)
            << "current " << c.current << " offset " << c.offset;
    }
}

TEST(VisualizerChoice, RandomNeedsAnotherEligibleScene) {
    // Random needs a scene other than current; copies of current don't count, so {3, 3} with
    // current 3 has none, while a current outside a one-scene list does have another.
    EXPECT_FALSE(hasOtherScene({}, 3));
    EXPECT_FALSE(hasOtherScene({3}, 3));
    EXPECT_FALSE(hasOtherScene({3, 3}, 3));
    EXPECT_TRUE(hasOtherScene({3}, 4));
    EXPECT_TRUE(hasOtherScene({3, 8}, 3));
}

// Collects the texts of visible items in order while checking that visible means enabled and
// hidden means disabled, so a hidden item cannot answer its shortcut. Fits only inputs without an
// export, since an export disables some visible items.
std::vector<std::string> visibleTexts(const std::vector<MenuItem>& items) {
    std::vector<std::string> texts;
    for (const auto& item : items) {
        if (item.visible) {
            texts.emplace_back(item.text);
            EXPECT_TRUE(item.enabled) << item.text << ": a visible Preview item is never disabled";
        } else {
            EXPECT_FALSE(item.enabled) << item.text << ": a hidden item keeps no shortcut";
        }
    }
    return texts;
}

TEST(AppMenuModel, PreviewMenuByState) {
    struct Case {
        MenuInputs inputs;
        std::vector<std::string> visible;
    };
    // Playing only swaps Play for Pause; Radio replaces the three visualizer steps with its two
    // radio items; presenting hides everything but Exit presentation, whatever else is set.
    const std::vector<Case> cases = {
        {{}, {"Play soundtrack", "Next visualizer", "Previous visualizer", "Random visualizer"}},
        {{.playing = true},
         {"Pause soundtrack", "Next visualizer", "Previous visualizer", "Random visualizer"}},
        {{.radioActive = true},
         {"Play soundtrack", "Next radio song", "Randomize radio visualizer"}},
        {{.playing = true, .radioActive = true},
         {"Pause soundtrack", "Next radio song", "Randomize radio visualizer"}},
        {{.presenting = true}, {"Exit presentation"}},
        {{.presenting = true, .playing = true, .radioActive = true}, {"Exit presentation"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visibleTexts(previewMenuItems(c.inputs)), c.visible);
    }
}

// While a video exports the items keep their places; only those that would touch the export's
// paused soundtrack or its visualizer are disabled.
TEST(AppMenuModel, AnExportDisablesPlayAndTheVisualizerSteps) {
    struct Case {
        MenuInputs inputs;
        std::vector<std::string> enabled;
    };
    // With an export and no Radio nothing is enabled, yet four items stay visible; with Radio the
    // two radio items stay usable among three visible.
    const std::vector<Case> cases = {
        {{.exporting = true}, {}},
        {{.radioActive = true, .exporting = true},
         {"Next radio song", "Randomize radio visualizer"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> enabled;
        int visible = 0;
        for (const MenuItem& item : previewMenuItems(c.inputs)) {
            visible += item.visible ? 1 : 0;
            if (item.enabled) {
                enabled.emplace_back(item.text);
            }
        }
        EXPECT_EQ(enabled, c.enabled);
        // The visible count matches the non-export cases, so an export hides nothing.
        EXPECT_EQ(visible, c.inputs.radioActive ? 3 : 4);
    }
}

TEST(AppMenuModel, OneVisibleItemPerShortcut) {
    for (const bool presenting : {false, true}) {
        for (const bool radio : {false, true}) {
            std::vector<QKeyCombination> seen;
            for (const auto& item :
                 previewMenuItems({.presenting = presenting, .radioActive = radio})) {
                const QKeyCombination key = shortcutFor(item.command);
                // Hidden items and items without a shortcut are skipped; Right serves both Next
                // visualizer and Next radio song, so the two must never be visible together.
                if (!item.visible || key == QKeyCombination()) {
                    continue;
                }
                EXPECT_EQ(std::count(seen.begin(), seen.end(), key), 0) << item.text;
                seen.push_back(key);
            }
        }
    }
}

TEST(AppMenuModel, ShortcutsUseControlForCommand) {
    EXPECT_EQ(shortcutFor(AppCommand::playPause), QKeyCombination(Qt::Key_Space));
    EXPECT_EQ(shortcutFor(AppCommand::nextVisualizer), QKeyCombination(Qt::Key_Right));
    EXPECT_EQ(shortcutFor(AppCommand::nextRadioSong), QKeyCombination(Qt::Key_Right));
    EXPECT_EQ(shortcutFor(AppCommand::previousVisualizer), QKeyCombination(Qt::Key_Left));
    // Qt maps ControlModifier to the Command key on macOS, so this is Shift-Command-R there; the
    // random and radio randomize commands share it, as the two "next" commands share Right.
    const QKeyCombination random(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_R);
    EXPECT_EQ(shortcutFor(AppCommand::randomVisualizer), random);
    EXPECT_EQ(shortcutFor(AppCommand::randomizeRadioVisualizer), random);
    // An empty combination means Exit presentation has no shortcut, which the test above relies on
    // to skip it.
    EXPECT_EQ(shortcutFor(AppCommand::exitPresentation), QKeyCombination());
}

TEST(AppMenuModel, ApplicationMenuEnabledStates) {
    struct Case {
        MenuInputs inputs;
        bool welcome;
        bool updates;
    };
    // Welcome follows onboardingAvailable and Check for Updates follows canCheckForUpdates; the
    // last case shows presenting and Radio change neither, and Legal & Credits is enabled in every
    // case.
    const std::vector<Case> cases = {
        {{}, false, false},
        {{.canCheckForUpdates = true}, false, true},
        {{.onboardingAvailable = true}, true, false},
        {{.presenting = true,
          .radioActive = true,
          .canCheckForUpdates = true,
          .onboardingAvailable = true},
         true,
         true},
    };
    for (const auto& c : cases) {
        const auto items = applicationMenuItems(c.inputs);
        // ASSERT stops before indexing if the menu ever has other than three items.
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(std::string(items[0].text), "Welcome to Tessaluvine Studio");
        EXPECT_EQ(items[0].enabled, c.welcome);
        EXPECT_EQ(std::string(items[1].text), "Legal & Credits");
        EXPECT_TRUE(items[1].enabled);
        EXPECT_EQ(std::string(items[2].text), "Check for Updates…");
        EXPECT_EQ(items[2].enabled, c.updates);
    }
}

TEST(StatusLine, MessageOverridesRadioOverridesAudio) {
    const QString radio = QStringLiteral("Loading radio");
    const QString audio = QStringLiteral("Soundtrack ready");
    // An empty message with Radio off yields the audio text, Radio on yields the radio text, and
    // any non-empty message wins over both.
    EXPECT_EQ(StatusLine::mainText({}, false, radio, audio), audio);
    EXPECT_EQ(StatusLine::mainText({}, true, radio, audio), radio);
    EXPECT_EQ(StatusLine::mainText(QStringLiteral("Project saved"), true, radio, audio),
              QStringLiteral("Project saved"));
}

TEST(StatusLine, ExportFailureIsCaseSensitive) {
    // Only the exact lowercase spelling counts as a failure; other casing, an ordinary message or
    // an empty string do not.
    EXPECT_TRUE(StatusLine::isFailure(QStringLiteral("Export failed: disk full")));
    EXPECT_FALSE(StatusLine::isFailure(QStringLiteral("Export Failed")));
    EXPECT_FALSE(StatusLine::isFailure(QStringLiteral("Saved clip.mp4")));
    EXPECT_FALSE(StatusLine::isFailure({}));
}

TEST(StatusLine, VisualizerCountWithAndWithoutThePool) {
    // Fixing the default locale makes the thousands separator a comma; setDefault is process-wide,
    // so it also holds for tests run after this one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(StatusLine::visualizerCount(false, 12, 40), QStringLiteral("40 visualizers"));
    EXPECT_EQ(StatusLine::visualizerCount(true, 12, 40), QStringLiteral("12 of 40 visualizers"));
    EXPECT_EQ(StatusLine::visualizerCount(true, 1200, 2168),
              QStringLiteral("1,200 of 2,168 visualizers"));
}

// A page nothing opened is named as it is; the share menu's new mail names its link as one
// types it, with no percent-escapes of the mail's body left in it.
TEST(StatusLine, WhatNothingOpenedIsNamedReadably) {
    struct Case {
        const char* address;
        const char* message;
    };
    // A web address is quoted unchanged, query included; a mailto address is reduced to its body
    // with every escape undone, including the twice-escaped characters of the last row.
    const Case cases[] = {
        {"https://ostravenn.example/tessaluvine/?action=write-review",
         "No browser opened. The page is at "
         "https://ostravenn.example/tessaluvine/?action=write-review"},
        {"mailto:?body=https%3A%2F%2Fostravenn.example%2F",
         "No mail program opened. The link to share is https://ostravenn.example/"},
        {"mailto:?body=https%3A%2F%2Fexample.org%2Fa%3Fx%3D1%26y%3D2%23top",
         "No mail program opened. The link to share is https://example.org/a?x=1&y=2#top"},
        {"mailto:?body=https%3A%2F%2Fexample.org%2Fcaf%25C3%25A9%2520bar",
         "No mail program opened. The link to share is https://example.org/caf\u00e9 bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // StrictMode rejects malformed input, and the ASSERT keeps a bad table row from being
        // reported as a wrong message.
        const QUrl address(QString::fromUtf8(c.address), QUrl::StrictMode);
        ASSERT_TRUE(address.isValid());
        EXPECT_EQ(StatusLine::nothingOpened(address).toStdString(), c.message);
    }
}

}  // namespace
}  // namespace tess
