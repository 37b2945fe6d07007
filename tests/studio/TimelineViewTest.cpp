/*
 * Drives StudioTimelineView through a real StudioStore and an AudioController over a
 * ManualAudioOutput and a ManualMainLoop, so throttled timers fire only when a test calls
 * loop_.advance. The fixture builds a store from the StudioHarness with its studio flag set. A
 * test either lays out six fixed sections or installs a shared 24-s click song and cuts the
 * timeline from its section plan, then shows the editor in its own window. Tests find controls by
 * accessible name, as assistive technology would, then click them or emit their signals. They
 * check the store's sections and selection, the audio state, the sheet host and the popover.
 * Sections cover the header, the recycled card strip, card buttons, pickers, bar lengths and
 * throttled progress redraws.
 */
#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "audio/PreparedSoundtrack.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "library/views/VisualizerBrowser.h"
#include "platform/MainLoop.h"
#include "platform/views/Popover.h"
#include "platform/views/SheetHost.h"
#include "studio/StudioTimeline.h"
#include "studio/views/BarStepper.h"
#include "studio/views/ScenePickerSheet.h"
#include "studio/views/SectionCard.h"
#include "studio/views/SectionProgress.h"
#include "studio/views/StudioFavoritesPicker.h"
#include "studio/views/StudioTimelineView.h"
#include "studio/views/SymbolButton.h"
#include "studio/views/TimelineStrip.h"

#include "../audio/AudioTestSupport.h"
#include "StudioFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace tess {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 24 s of clicks every half second (120 BPM), analysed once for the whole run.
std::shared_ptr<const PreparedSoundtrack> clickSong() {
    // A function-local static writes and analyses the WAV once per process, and every later call
    // shares the same PreparedSoundtrack. A failed open is flagged here and yields nullptr, which
    // the callers' install assertions then catch.
    static const std::shared_ptr<const PreparedSoundtrack> song = [] {
        const fs::path file = testing::scratchFolder() / "clicks.wav";
        testing::writeWav(file, testing::clickTrack(8000, 1, 24.0, 0.5), testing::WavFormat::Int16);
        auto prepared = PreparedSoundtrack::open(file);
        EXPECT_TRUE(prepared);
        return prepared ? *prepared : nullptr;
    }();
    return song;
}

// The Studio store and audio controller of a run, with an editor over them in its own window.
class TimelineViewTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the harness and loop exist before audio_ and
    // studio_ use them.
    TimelineViewTest()
        : audio_(loop_, std::make_unique<ManualAudioOutput>()), studio_(harness_.makeStore()) {
        studio_->setStudio(true);
    }

    // The editor goes first, since it is built over the store, audio controller, library and loop
    // that the fixture holds.
    ~TimelineViewTest() override { view_.reset(); }

    // Six 4-second sections of scene 0, explicit lengths of two bars, no soundtrack.
    void sixSections() {
        studio_->setSegments(testing::sectionsAt({0, 4, 8, 12, 16, 20, 24}, 0, 2));
        // A known selected section gives later checks a fixed starting card.
        studio_->setSelectedSegment(0);
    }

    // The click song installed and the timeline built from its section plan (4 bars = 8 s).
    void songTimeline() {
        // Installing may start playback, so the song is paused, and every test begins from a
        // stopped playhead.
        ASSERT_TRUE(audio_.install(clickSong()));
        if (audio_.isPlaying()) {
            audio_.pause();
        }
        // The plan is cut at the store's beats per section, which at 4 bars of 8 s over 24 s
        // should give at least the three sections asserted below.
        const auto plan = audio_.segmentPlan(studio_->beatsPerSection());
        ASSERT_TRUE(plan);
        studio_->makeTimeline(*plan, harness_.render());
        ASSERT_GE(studio_->segments().size(), 3u);
    }

    // The sources are references into the fixture, and the presentation callback only counts calls
    // in presented_. The wait allows up to 30 s for exposure. Activating the window lets focus and
    // key events reach the editor, and processing events lets its layout settle before checks.
    StudioTimelineView& show(int width = 1200) {
        const StudioTimelineView::Sources sources{.studio = *studio_,
                                                  .render = harness_.render(),
                                                  .audio = audio_,
                                                  .library = harness_.library(),
                                                  .loop = loop_};
        // Replacing view_ destroys any earlier editor, so a table test can call show once per
        // case.
        view_ = std::make_unique<StudioTimelineView>(sources, [this] { ++presented_; });
        view_->resize(width, 220);
        view_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view_.get(), 30'000));
        QApplication::setActiveWindow(view_.get());
        QCoreApplication::processEvents();
        return *view_;
    }

    // cardAt gives null for a section with no built card, and the failure message names the index.
    SectionCard& card(int index) {
        SectionCard* found = view_->strip()->cardAt(index);
        EXPECT_NE(found, nullptr) << "card " << index << " is not in view";
        return *found;
    }

    // A shown control of the editor by its accessible name (a button without one is named by
    // its title, as assistive technology reads it).
    template <typename T = QAbstractButton>
    T* named(const QString& name) {
        // Returns the first descendant of type T whose name matches and which is visible within
        // the editor, so hidden duplicates are skipped. With no match it adds a failure and
        // returns nullptr.
        for (T* widget : view_->findChildren<T*>()) {
            QString accessible = widget->accessibleName();
            // Only buttons fall back to their text, so a line edit matches by its accessible name
            // alone.
            if (auto* button = qobject_cast<QAbstractButton*>(widget);
                button != nullptr && accessible.isEmpty()) {
                accessible = button->text();
            }
            if (accessible == name && widget->isVisibleTo(view_.get())) {
                return widget;
            }
        }
        ADD_FAILURE() << "nothing named " << name.toStdString();
        return nullptr;
    }

    // The host on which the editor's sheets stack, used to check which sheet is on top.
    SheetHost& host() { return *SheetHost::of(view_.get()); }

    testing::StudioHarness harness_;
    ManualMainLoop loop_;
    AudioController audio_;
    std::unique_ptr<StudioStore> studio_;
    std::unique_ptr<StudioTimelineView> view_;
    // Counts calls to the presentation callback given to the editor.
    int presented_ = 0;
};

// --- Header
// ---------------------------------------------------------------------------------------

TEST_F(TimelineViewTest, HeaderCountsAndEnablesByTimelineSoundtrackAndExport) {
    // Expected per state: randomize needs sections and no export, apply-to-all stays enabled
    // unless exporting, and present needs both sections and a soundtrack. Sections show the count
    // and the strip, and their absence shows the empty hint. An export disables the whole view.
    const struct {
        const char* name;
        bool sections, soundtrack, exporting;
        bool randomize, applyToAll, present;
    } cases[] = {
        {"empty", false, false, false, false, true, false},
        {"sections without soundtrack", true, false, false, true, true, false},
        {"sections and soundtrack", true, true, false, true, true, true},
        {"exporting", true, true, true, false, false, false},
    };
    // Each case resets the audio and the sections, then shows a new editor, so no state leaks
    // between rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.soundtrack) {
            ASSERT_TRUE(audio_.install(clickSong()));
        } else {
            audio_.clear();
        }
        if (c.sections) {
            sixSections();
        } else {
            studio_->setSegments({});
        }
        StudioTimelineView& view = show();
        view.setExporting(c.exporting);
        EXPECT_EQ(view.randomizeTimelineButton()->isEnabled(), c.randomize);
        EXPECT_EQ(view.applyToAllButton()->isEnabled(), c.applyToAll);
        EXPECT_EQ(view.presentButton()->isEnabled(), c.present);
        EXPECT_EQ(view.countLabel()->isVisibleTo(&view), c.sections);
        EXPECT_EQ(view.emptyHint()->isVisibleTo(&view), !c.sections);
        EXPECT_EQ(view.strip()->isVisibleTo(&view), c.sections);
        if (c.sections) {
            EXPECT_EQ(view.countLabel()->text(), QStringLiteral("6 sections"));
        }
        EXPECT_EQ(view.isEnabled(), !c.exporting) << "an export disables every control";
    }
    // The hint keeps its text even while hidden in the last case.
    EXPECT_EQ(view_->emptyHint()->text().isEmpty(), false);
}

// Halves round up: 127.5 shows 128 and 127.4 shows 127. No tempo hides the label, and so does a
// timeline with no sections, even with 90 BPM set.
TEST_F(TimelineViewTest, HeaderShowsTheTempoRoundedHalvesUp) {
    sixSections();
    StudioTimelineView& view = show();
    const struct {
        std::optional<double> bpm;
        const char* text;
    } cases[] = {{std::nullopt, nullptr}, {127.5, "128 BPM"}, {127.4, "127 BPM"}, {90, "90 BPM"}};
    for (const auto& c : cases) {
        studio_->setDetectedBPM(c.bpm);
        EXPECT_EQ(view.tempoLabel()->isVisibleTo(&view), c.text != nullptr);
        if (c.text != nullptr) {
            EXPECT_EQ(view.tempoLabel()->text().toStdString(), c.text);
        }
    }
    studio_->setSegments({});
    EXPECT_FALSE(view.tempoLabel()->isVisibleTo(&view)) << "no counts without sections";
}

// Randomize and apply-to-all only emit requests for the editor's owner. Present calls the
// constructor's callback, counted in presented_.
TEST_F(TimelineViewTest, HeaderButtonsAskForTheirSheetsAndThePresentation) {
    ASSERT_TRUE(audio_.install(clickSong()));
    sixSections();
    StudioTimelineView& view = show();
    QSignalSpy randomize(&view, &StudioTimelineView::randomizeTimelineRequested);
    QSignalSpy applyToAll(&view, &StudioTimelineView::applyToAllRequested);
    named(QStringLiteral("Randomize timeline"))->click();
    named(QStringLiteral("Apply to all"))->click();
    named(QStringLiteral("Present Studio full screen"))->click();
    EXPECT_EQ(randomize.count(), 1);
    EXPECT_EQ(applyToAll.count(), 1);
    EXPECT_EQ(presented_, 1);
}

// --- Strip
// ------------------------------------------------------------------------------------------

TEST_F(TimelineViewTest, CardsShowTheirSectionAndAreNamedByPlace) {
    sixSections();
    // Replaces the six sections with two. The second uses the live scene and has no explicit bars,
    // and the selection stays at 0.
    studio_->setSegments({{0, 75.9, 0, 2}, {75.9, 3725, harness_.render().scene(), std::nullopt}});
    StudioTimelineView& view = show();
    const QString name0 = QString::fromStdString(harness_.library().catalogue().sceneNames()[0]);
    // The name carries the 1-based position, the scene name and m:ss times; 75.9 s shows as 1:15,
    // with seconds cut rather than rounded.
    EXPECT_EQ(card(0).accessibleName(),
              QStringLiteral("Section 1 visualizer, %1, 0:00 to 1:15").arg(name0));
    // Minutes do not roll into hours: 3725 s shows as 62:05, joined by an en dash.
    EXPECT_EQ(card(1).timeRange(), QStringLiteral("1:15 \u2013 62:05"));
    EXPECT_TRUE(card(0).state().selected);
    EXPECT_FALSE(card(1).state().selected);
    EXPECT_EQ(card(0).barStepper()->value(), 2);
    // Without explicit bars the stepper shows the store's derived count.
    EXPECT_EQ(card(1).barStepper()->value(), studio_->barCount(studio_->segments()[1]))
        << "a derived length comes from the store";
    for (const char* label :
         {"Bars for section 2", "Play section 2", "Choose visualizer for section 2",
          "Random visualizer for section 2", "Randomize visual style for section 2",
          "Choose favorite visualizer for section 2"}) {
        EXPECT_NE(named<QWidget>(QString::fromUtf8(label)), nullptr) << label;
    }
    // Two sections build exactly two cards.
    EXPECT_EQ(view.strip()->builtCards(), 2);
}

// The card's palette comes from the stored look of the section's scene. The look built by
// lookWithPalette(3) maps to blueHour, and lookWithPalette(9) falls back to ultraviolet, as no
// look does.
TEST_F(TimelineViewTest, CardsTakeThePaletteOfTheStoredLook) {
    sixSections();
    show();
    EXPECT_EQ(card(0).progress()->palette(), VisualPalette::ultraviolet) << "no stored look";
    studio_->setPreset(0, testing::lookWithPalette(3));
    EXPECT_EQ(card(0).progress()->palette(), VisualPalette::blueHour);
    studio_->setPreset(0, testing::lookWithPalette(9));
    EXPECT_EQ(card(0).progress()->palette(), VisualPalette::ultraviolet) << "not a palette";
}

TEST_F(TimelineViewTest, AThousandSectionsCostOnlyTheCardsInView) {
    std::vector<double> bounds;
    // 1001 bounds 2 s apart make 1000 sections covering 0–2000 s.
    for (int i = 0; i <= 1000; ++i) {
        bounds.push_back(i * 2.0);
    }
    studio_->setSegments(testing::sectionsAt(bounds, 0, 1));
    studio_->setSelectedSegment(500);
    StudioTimelineView& view = show();
    QCoreApplication::processEvents();
    TimelineStrip& strip = *view.strip();
    const int viewport = strip.viewport()->width();
    // The strip opens centred on section 500, with the offset rounded to whole pixels.
    EXPECT_DOUBLE_EQ(strip.offset(), std::round(strip.layoutInfo().centredOffset(500, viewport)))
        << "the selection starts in the middle";
    ASSERT_NE(strip.cardAt(500), nullptr);
    const int built = strip.builtCards();
    // Cards sit 372 px apart, so only the cards in view plus two are built; a 1100-px viewport,
    // for example, allows at most 4.
    EXPECT_LE(built, viewport / 372 + 2);

    // Following the playhead to the far end moves the strip and reuses the same widgets.
    studio_->follow(1999.0, harness_.render());
    EXPECT_EQ(studio_->selectedSegment(), 999);
    EXPECT_DOUBLE_EQ(strip.offset(), strip.layoutInfo().maxOffset(viewport));
    ASSERT_NE(strip.cardAt(999), nullptr);
    EXPECT_TRUE(strip.cardAt(999)->state().selected);
    EXPECT_EQ(strip.cardAt(500), nullptr);
    EXPECT_EQ(strip.builtCards(), built);
    // The shown cards run in index order, end at 999 and step by 372 px.
    const auto shown = strip.visibleCards();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back()->state().index, 999);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->state().index, shown[i - 1]->state().index + 1);
        EXPECT_EQ(shown[i]->x() - shown[i - 1]->x(), 372);
    }
}

// A 600-px window over six cards leaves room to scroll. A vertical wheel turned down by 120 moves
// the offset forward by 120, and a horizontal delta of +60 moves it back by 60.
TEST_F(TimelineViewTest, TheWheelScrollsTheStripEitherWay) {
    sixSections();
    StudioTimelineView& view = show(600);
    TimelineStrip& strip = *view.strip();
    strip.centre(0);
    ASSERT_EQ(strip.offset(), 0);
    QWheelEvent down(QPointF(50, 50), strip.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The event goes to the viewport, where the strip receives wheel input.
    QCoreApplication::sendEvent(strip.viewport(), &down);
    EXPECT_EQ(strip.offset(), 120);
    QWheelEvent left(QPointF(50, 50), strip.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(60, 0),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(strip.viewport(), &left);
    EXPECT_EQ(strip.offset(), 60);
}

// --- Card actions --------------------------------------------------------------------------------

TEST_F(TimelineViewTest, ClickingACardPreviewsWhilePausedAndLoopsWhilePlaying) {
    songTimeline();
    // A 2000-px window keeps the first cards built, so card(2) is never null.
    StudioTimelineView& view = show(2000);
    const StudioSegment second = studio_->segments()[1];
    // While paused, a click selects the section and moves the playhead to its start without
    // playing.
    QTest::mouseClick(&card(1), Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(studio_->selectedSegment(), 1);
    EXPECT_FALSE(audio_.isPlaying());
    EXPECT_NEAR(audio_.playbackSeconds, second.start, 0.01);

    // While playing, a click selects the section and loops it from its start, and its loop button
    // turns to Pause.
    audio_.playPause();
    ASSERT_TRUE(audio_.isPlaying());
    const StudioSegment third = studio_->segments()[2];
    QTest::mouseClick(&card(2), Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(studio_->selectedSegment(), 2);
    EXPECT_TRUE(audio_.isPlaying());
    EXPECT_EQ(audio_.previewSectionStart(), third.start);
    EXPECT_TRUE(card(2).state().looping);
    EXPECT_EQ(card(2).loopButton()->accessibleName(), QStringLiteral("Pause section 3"));
    (void)view;
}

// Play on a card starts a loop of its section, the store's selection follows, and the loop symbols
// swap between pause.fill and play.fill. Play on another card switches the loop, and Pause on the
// looping card stops playback.
TEST_F(TimelineViewTest, TheLoopButtonLoopsItsSectionAndPausesIt) {
    songTimeline();
    show(2000);
    const StudioSegment second = studio_->segments()[1];
    named(QStringLiteral("Play section 2"))->click();
    EXPECT_TRUE(audio_.isPlaying());
    EXPECT_EQ(audio_.previewSectionStart(), second.start);
    EXPECT_EQ(studio_->selectedSegment(), 1) << "the store follows the playhead";
    EXPECT_EQ(card(1).loopButton()->symbol(), "pause.fill");
    EXPECT_EQ(card(0).loopButton()->symbol(), "play.fill");

    // Another section's button switches the loop; the looping one's pauses.
    named(QStringLiteral("Play section 1"))->click();
    EXPECT_TRUE(audio_.isPlaying());
    EXPECT_EQ(audio_.previewSectionStart(), studio_->segments()[0].start);
    named(QStringLiteral("Pause section 1"))->click();
    EXPECT_FALSE(audio_.isPlaying());
    EXPECT_EQ(card(0).loopButton()->accessibleName(), QStringLiteral("Play section 1"));
}

// Both random buttons keep the section's start, select it and replay it from its start, even when
// it is already looping mid-section. Random visualizer changes the scene, and the style button
// leaves the scene and changes the stored looks. Either way the section's scene goes live and the
// reveal request counter grows.
TEST_F(TimelineViewTest, RandomButtonsChangeTheSectionAndReplayItFromItsStart) {
    songTimeline();
    show(2000);
    const struct {
        const char* button;
        bool sceneChanges;
    } cases[] = {{"Random visualizer for section 2", true},
                 {"Randomize visual style for section 2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const StudioSegment before = studio_->segments()[1];
        // Already looping this section: the random buttons still start it over.
        audio_.playSection(before.start, before.end);
        // seek takes a fraction of the song's duration, so this puts the playhead 2 s into the
        // section.
        audio_.seek((before.start + 2.0) / audio_.duration());
        const int reveals = studio_->visualizerRevealRequest();
        const auto looks = studio_->presets();
        named(QString::fromUtf8(c.button))->click();
        const StudioSegment after = studio_->segments()[1];
        EXPECT_EQ(after.start, before.start);
        EXPECT_EQ(after.scene != before.scene, c.sceneChanges);
        if (!c.sceneChanges) {
            EXPECT_NE(studio_->presets(), looks) << "a new look for the section's visualizer";
        }
        EXPECT_TRUE(audio_.isPlaying());
        EXPECT_NEAR(audio_.playbackSeconds, before.start, 0.01);
        EXPECT_EQ(studio_->selectedSegment(), 1);
        EXPECT_EQ(harness_.render().scene(), after.scene) << "the section's visualizer is live";
        EXPECT_GT(studio_->visualizerRevealRequest(), reveals);
    }
}

// --- Pickers -------------------------------------------------------------------------------------

TEST_F(TimelineViewTest, ChevronTogglesTheScenePickerAndHeartSwapsToFavorites) {
    // The chevron toggles the scene picker on top of the sheet host and selects the section. The
    // heart closes the picker and opens the favorites popover, tinting itself peach. The chevron
    // closes the popover and reopens the picker, and a second heart press closes the popover
    // again.
    sixSections();
    StudioTimelineView& view = show();
    named(QStringLiteral("Choose visualizer for section 3"))->click();
    ASSERT_EQ(view.choosingSegment(), 2);
    EXPECT_EQ(studio_->selectedSegment(), 2) << "choosing selects the section";
    ASSERT_NE(view.scenePicker(), nullptr);
    EXPECT_EQ(host().topSheet(), view.scenePicker());

    named(QStringLiteral("Choose visualizer for section 3"))->click();
    EXPECT_EQ(view.choosingSegment(), std::nullopt);
    EXPECT_EQ(view.scenePicker(), nullptr);
    EXPECT_FALSE(host().hasSheet());

    named(QStringLiteral("Choose visualizer for section 3"))->click();
    named(QStringLiteral("Choose favorite visualizer for section 3"))->click();
    EXPECT_EQ(view.choosingSegment(), std::nullopt) << "the heart closes the picker";
    EXPECT_EQ(view.favoritesSegment(), 2);
    ASSERT_NE(view.favoritesPopover(), nullptr);
    EXPECT_TRUE(view.favoritesPopover()->isVisible());
    EXPECT_EQ(card(2).favoritesButton()->symbolColor(), StudioTheme::peach());

    named(QStringLiteral("Choose visualizer for section 3"))->click();
    EXPECT_EQ(view.favoritesSegment(), std::nullopt) << "the chevron closes the popover";
    EXPECT_EQ(view.favoritesPopover(), nullptr);
    EXPECT_EQ(view.choosingSegment(), 2);

    named(QStringLiteral("Choose visualizer for section 3"))->click();
    named(QStringLiteral("Choose favorite visualizer for section 3"))->click();
    named(QStringLiteral("Choose favorite visualizer for section 3"))->click();
    EXPECT_EQ(view.favoritesSegment(), std::nullopt) << "the heart again closes it";
}

TEST_F(TimelineViewTest, ASelectionChangeClosesThePopoverAndAnotherSectionsPicker) {
    sixSections();
    StudioTimelineView& view = show();
    named(QStringLiteral("Choose visualizer for section 2"))->click();
    ASSERT_EQ(view.choosingSegment(), 1);
    // The playhead moving on inside the same section keeps the picker.
    studio_->follow(5.0, harness_.render());
    EXPECT_EQ(view.choosingSegment(), 1);
    studio_->follow(9.0, harness_.render());
    EXPECT_EQ(view.choosingSegment(), std::nullopt);
    EXPECT_FALSE(host().hasSheet());

    named(QStringLiteral("Choose favorite visualizer for section 3"))->click();
    ASSERT_EQ(view.favoritesSegment(), 2);
    // Any selection change also closes the favorites popover.
    studio_->setSelectedSegment(3);
    EXPECT_EQ(view.favoritesSegment(), std::nullopt);
    EXPECT_EQ(view.favoritesPopover(), nullptr);
}

// The picker's heading names the 1-based section. Cancel and Escape each close it without touching
// the sections. A choice assigns the scene to its section, selects it, puts it on screen, closes
// the sheet and renames the card.
TEST_F(TimelineViewTest, ScenePickerAssignsTheChoiceOrCancelsWithoutChange) {
    sixSections();
    StudioTimelineView& view = show();
    named(QStringLiteral("Choose visualizer for section 1"))->click();
    ScenePickerSheet* picker = view.scenePicker();
    ASSERT_NE(picker, nullptr);
    bool headed = false;
    for (QLabel* label : picker->findChildren<QLabel*>()) {
        headed |= label->text() == QStringLiteral("Choose visualizer \u00B7 Section 1");
    }
    EXPECT_TRUE(headed);

    const auto before = studio_->segments();
    picker->cancelButton()->click();
    EXPECT_EQ(view.choosingSegment(), std::nullopt);
    EXPECT_EQ(studio_->segments(), before);

    // Escape is Cancel.
    named(QStringLiteral("Choose visualizer for section 1"))->click();
    ASSERT_NE(view.scenePicker(), nullptr);
    QTest::keyClick(view.scenePicker(), Qt::Key_Escape);
    EXPECT_EQ(view.choosingSegment(), std::nullopt);
    EXPECT_EQ(studio_->segments(), before);

    named(QStringLiteral("Choose visualizer for section 4"))->click();
    picker = view.scenePicker();
    ASSERT_NE(picker, nullptr);
    const int chosen = testing::kFirstPreset + 2;  // Delta
    picker->browser()->setQuery(QStringLiteral("Delta"));
    // The search narrows the matches, and the injected random index makes surpriseMe pick the
    // chosen scene's position among them.
    const std::vector<int> matches = picker->browser()->matches();
    const auto at = std::find(matches.begin(), matches.end(), chosen);
    ASSERT_NE(at, matches.end());
    picker->browser()->setRandom([at = int(at - matches.begin())](int) { return at; });
    picker->browser()->surpriseMe();
    EXPECT_EQ(studio_->segments()[3].scene, chosen);
    EXPECT_EQ(studio_->selectedSegment(), 3);
    EXPECT_EQ(harness_.render().scene(), chosen);
    EXPECT_EQ(view.choosingSegment(), std::nullopt);
    // The sheet check comes after processing events, since the host may finish closing it on the
    // event loop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(host().hasSheet());
    EXPECT_EQ(card(3).state().name, QStringLiteral("Delta"));
}

// The picker opens with focus in its search field, so typed keys go straight into the browser's
// query.
TEST_F(TimelineViewTest, ScenePickerOpensReadyToSearch) {
    sixSections();
    StudioTimelineView& view = show();
    named(QStringLiteral("Choose visualizer for section 2"))->click();
    ScenePickerSheet* picker = view.scenePicker();
    ASSERT_NE(picker, nullptr);
    QLineEdit* search = picker->browser()->searchField();
    EXPECT_EQ(picker->window()->focusWidget(), search);
    QTest::keyClicks(picker->window()->focusWidget(), QStringLiteral("prism shaft"));
    EXPECT_EQ(search->text(), QStringLiteral("prism shaft"));
    EXPECT_EQ(picker->browser()->query(), QStringLiteral("prism shaft"));
}

// The timeline shrinks to two sections while the picker for section 3 is open, so the later choice
// changes nothing and only closes the picker.
TEST_F(TimelineViewTest, ScenePickerForASectionThatWentAwayOnlyCloses) {
    sixSections();
    StudioTimelineView& view = show();
    named(QStringLiteral("Choose visualizer for section 3"))->click();
    ScenePickerSheet* picker = view.scenePicker();
    ASSERT_NE(picker, nullptr);
    studio_->setSegments(testing::sectionsAt({0, 12, 24}, 0, 6));
    picker->browser()->setRandom([](int) { return 0; });
    picker->browser()->surpriseMe();
    EXPECT_EQ(studio_->segments(), testing::sectionsAt({0, 12, 24}, 0, 6));
    EXPECT_EQ(view.choosingSegment(), std::nullopt);
}

// The list follows the library's order, not the order of toggling, with rows 47 px high. The
// section's own scene is marked current. Limiting the pool empties the list, and an empty
// VisualizerPool brings the three rows back. Clicking a row assigns its scene, selects the
// section, shows the scene live and closes the popover.
TEST_F(TimelineViewTest, FavoritesListsThePoolsFavoritesAndAssignsTheChoice) {
    ProjectMPresets& library = harness_.library();
    const int first = library.eligibleScenes().front();
    studio_->setSegments(testing::sectionsAt({0, 4, 8, 12, 16, 20, 24}, first, 2));
    const int alpha = testing::kFirstPreset;
    const int delta = testing::kFirstPreset + 2;
    StudioTimelineView& view = show();

    named(QStringLiteral("Choose favorite visualizer for section 2"))->click();
    ASSERT_NE(view.favoritesPicker(), nullptr);
    // With no favorites yet, the picker shows its empty label instead of the list.
    EXPECT_TRUE(view.favoritesPicker()->emptyLabel()->isVisibleTo(view.favoritesPicker()));
    EXPECT_FALSE(view.favoritesPicker()->list()->isVisibleTo(view.favoritesPicker()));

    library.toggleFavorite(delta, std::nullopt);
    library.toggleFavorite(alpha, std::nullopt);
    library.toggleFavorite(first, std::nullopt);
    StudioFavoritesPicker& picker = *view.favoritesPicker();
    EXPECT_EQ(picker.favorites(), (std::vector<int>{first, alpha, delta})) << "the library's order";
    auto rows = picker.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(picker.list()->height(), 3 * 47);
    EXPECT_TRUE(rows[0]->isCurrent()) << "the section's visualizer";
    EXPECT_FALSE(rows[1]->isCurrent());
    EXPECT_EQ(rows[2]->accessibleName(), QStringLiteral("Use favorite Delta"));

    // A pool without them offers none.
    harness_.limitPool("Nothing");
    EXPECT_TRUE(picker.favorites().empty());
    EXPECT_TRUE(picker.emptyLabel()->isVisibleTo(&picker));
    library.setPool(VisualizerPool{});

    rows = picker.rows();
    ASSERT_EQ(rows.size(), 3u);
    rows[2]->click();
    EXPECT_EQ(studio_->segments()[1].scene, delta);
    EXPECT_EQ(studio_->selectedSegment(), 1);
    EXPECT_EQ(harness_.render().scene(), delta);
    EXPECT_EQ(view.favoritesSegment(), std::nullopt);
}

// Closing the popover from outside still clears the favorites section and returns the heart to
// white at 0.85.
TEST_F(TimelineViewTest, FavoritesPopoverClosedBySystemClearsItsState) {
    sixSections();
    StudioTimelineView& view = show();
    named(QStringLiteral("Choose favorite visualizer for section 1"))->click();
    ASSERT_NE(view.favoritesPopover(), nullptr);
    view.favoritesPopover()->close();
    EXPECT_EQ(view.favoritesSegment(), std::nullopt);
    EXPECT_EQ(card(0).favoritesButton()->symbolColor(), StudioTheme::white(0.85f));
}

TEST(StudioFavoritesPicker, ListHeightShowsSevenRowsThenScrolls) {
    // Each row is 47 px up to seven rows (329). From eight on, the list stays 330 px high and
    // scrolls, and negative counts give 0.
    const std::pair<int, int> cases[] = {{0, 0},   {1, 47},   {2, 94}, {7, 329},
                                         {8, 330}, {40, 330}, {-1, 0}};
    for (const auto& [count, height] : cases) {
        EXPECT_EQ(StudioFavoritesPicker::listHeight(count), height) << count;
    }
}

// --- Bar lengths ---------------------------------------------------------------------------------

TEST_F(TimelineViewTest, ChangeBarsClampsSkipsUnchangedAndRecutsOnTheBeatGrid) {
    // Each case rebuilds store, song timeline and editor, so changes do not carry over; sections
    // start at 4 bars. Bars at or below 0 clamp to 1, and a missing index means every section. The
    // unchanged length and the absent section 99 leave the sections alone. No case emits a notice,
    // and every change leaves a valid timeline and an updated count.
    const struct {
        const char* name;
        std::int64_t bars;
        std::optional<int> index;
        bool changes;
        std::optional<std::int64_t> firstBars;  // section 0's length afterwards
    } cases[] = {
        {"the length it has", 4, 0, false, 4},
        {"zero is one bar", 0, 0, true, 1},
        {"negative is one bar", -7, 0, true, 1},
        {"two bars", 2, 0, true, 2},
        {"every section", 2, std::nullopt, true, 2},
        {"a section that is not there", 3, 99, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view_.reset();
        studio_ = harness_.makeStore();
        studio_->setStudio(true);
        songTimeline();
        StudioTimelineView& view = show(2000);
        // Playback loops section 1 a second in.
        const StudioSegment looping = studio_->segments()[1];
        audio_.playSection(looping.start, looping.end);
        ASSERT_TRUE(audio_.isPlaying());
        // Opens the favorites popover on section 1 so each case can see whether the change closes
        // it.
        named(QStringLiteral("Choose favorite visualizer for section 1"))->click();
        const auto before = studio_->segments();
        QSignalSpy notices(&view, &StudioTimelineView::notice);

        view.changeBars(c.bars, c.index);
        EXPECT_EQ(studio_->segments() != before, c.changes);
        EXPECT_EQ(studio_->barCount(studio_->segments()[0]), c.firstBars);
        // Only a no-op on section 0 leaves playback and the popover alone. Even the absent index
        // 99 pauses and closes them, as the else branch expects.
        if (!c.changes && c.index && *c.index == 0) {
            EXPECT_TRUE(audio_.isPlaying()) << "nothing to do leaves playback alone";
            EXPECT_EQ(view.favoritesSegment(), 0);
        } else {
            EXPECT_FALSE(audio_.isPlaying());
            EXPECT_EQ(view.favoritesSegment(), std::nullopt);
        }
        EXPECT_EQ(notices.count(), 0);
        if (c.changes) {
            EXPECT_TRUE(StudioTimeline::valid(studio_->segments(),
                                              harness_.library().catalogue().sceneCount()));
            EXPECT_EQ(view.countLabel()->text(),
                      QStringLiteral("%1 sections").arg(studio_->segments().size()));
        }
    }
}

// With no soundtrack there is no beat grid, so typing 3 changes nothing. The editor emits one
// notice mentioning the beat grid, and the field reverts to 2.
TEST_F(TimelineViewTest, BarChangesThatCannotBeMadeSaySo) {
    sixSections();  // no soundtrack: no beat grid
    StudioTimelineView& view = show();
    QSignalSpy notices(&view, &StudioTimelineView::notice);
    const auto before = studio_->segments();
    named<QLineEdit>(QStringLiteral("Bars for section 2"))->setText(QStringLiteral("3"));
    // Emitting editingFinished commits the typed text without moving focus.
    Q_EMIT named<QLineEdit>(QStringLiteral("Bars for section 2"))->editingFinished();
    EXPECT_EQ(studio_->segments(), before);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices.at(0).at(0).toString().contains(QStringLiteral("beat grid")));
    EXPECT_EQ(card(1).barStepper()->field()->text(), QStringLiteral("2"));
}

// The minus button takes section 2 from 4 bars to 3. Section 1 still ends where section 2 starts,
// and since 4 bars span 8 s here, 3 bars span about 6 s. Typing 1 then commits one bar, and the
// field keeps that value.
TEST_F(TimelineViewTest, TheCardStepperChangesItsSectionThroughTheStore) {
    songTimeline();
    show(2000);
    const std::int64_t bars = studio_->barCount(studio_->segments()[1]);
    ASSERT_EQ(bars, 4);
    named(QStringLiteral("Fewer bars for section 2"))->click();
    EXPECT_EQ(studio_->barCount(studio_->segments()[1]), 3);
    EXPECT_EQ(card(1).barStepper()->value(), 3);
    EXPECT_EQ(studio_->segments()[0].end, studio_->segments()[1].start);
    EXPECT_NEAR(studio_->segments()[1].end - studio_->segments()[1].start, 6.0, 0.05)
        << "three bars at 120 BPM";

    auto* field = named<QLineEdit>(QStringLiteral("Bars for section 2"));
    field->setText(QStringLiteral("1"));
    Q_EMIT field->editingFinished();
    EXPECT_EQ(studio_->barCount(studio_->segments()[1]), 1);
    EXPECT_EQ(field->text(), QStringLiteral("1"));
}

// --- Progress ------------------------------------------------------------------------------------

TEST_F(TimelineViewTest, OnlyTheSelectedCardsProgressRedrawsAtABoundedRate) {
    // Progress redraws are throttled per interval. In a burst of five, the first redraws at once
    // and one more follows when 33 ms end, after which a quiet interval adds nothing. Sixty ticks
    // 16.667 ms apart redraw 28 to 31 times, about every other tick. Only the selected card
    // redraws, and once the selection moves and 100 ms pass, the new card redraws at once.
    sixSections();
    studio_->setSelectedSegment(1);
    show();
    SectionProgress& selected = *card(1).progress();
    SectionProgress& other = *card(2).progress();

    // A burst: the first event redraws at once, the rest wait for the interval's end.
    for (int i = 0; i < 5; ++i) {
        Q_EMIT audio_.visualizationUpdated();
    }
    EXPECT_EQ(selected.playbackRevision(), 1u);
    loop_.advance(33ms);
    EXPECT_EQ(selected.playbackRevision(), 2u);
    loop_.advance(33ms);
    EXPECT_EQ(selected.playbackRevision(), 2u) << "a quiet interval delivers nothing";

    // A second of ticks at 60 per second redraws about 30 times.
    const unsigned start = selected.playbackRevision();
    for (int tick = 0; tick < 60; ++tick) {
        Q_EMIT audio_.visualizationUpdated();
        loop_.advance(std::chrono::microseconds(16667));
    }
    const unsigned redraws = selected.playbackRevision() - start;
    EXPECT_GE(redraws, 28u);
    EXPECT_LE(redraws, 31u);
    EXPECT_EQ(other.playbackRevision(), 0u);

    // The selection moves: now the other card redraws.
    studio_->setSelectedSegment(2);
    loop_.advance(100ms);
    Q_EMIT audio_.visualizationUpdated();
    EXPECT_EQ(card(2).progress()->playbackRevision(), 1u);
}

// The selected card's fill tracks the playhead inside its section: the minimum fill at 0, about
// half at the midpoint within 1%, and full at 0.99 of the song. At that point the next card also
// shows its full width.
TEST_F(TimelineViewTest, SelectedProgressFollowsPlaybackInsideItsSection) {
    songTimeline();
    show(2000);
    const StudioSegment first = studio_->segments()[0];
    SectionProgress& progress = *card(0).progress();
    const double width = progress.width();
    audio_.seek(0);
    EXPECT_DOUBLE_EQ(progress.currentFilledWidth(), SectionProgress::kMinimumFill);
    // Dividing the section's midpoint by the duration gives the fraction that seek expects.
    audio_.seek((first.start + first.end) / 2 / audio_.duration());
    EXPECT_NEAR(progress.currentFilledWidth(), width / 2, width * 0.01);
    audio_.seek(0.99);
    EXPECT_DOUBLE_EQ(progress.currentFilledWidth(), width);
    EXPECT_DOUBLE_EQ(card(1).progress()->currentFilledWidth(), card(1).progress()->width());
}

}  // namespace
}  // namespace tess
