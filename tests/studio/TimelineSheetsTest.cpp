// The timeline editor's sheets as the user meets them: what they show for the store, the
// switches and the soundtrack, what their buttons do, and how they close.

#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "platform/views/SheetHost.h"
#include "studio/views/BarStepper.h"
#include "studio/views/CommonSettingsSheet.h"
#include "studio/views/StudioTimelineView.h"
#include "studio/views/SymbolButton.h"
#include "studio/views/TimelineCapacityAlert.h"
#include "studio/views/TimelineRandomizationSheet.h"
#include "studio/views/TimelineSheets.h"

#include "TimelineEditingFixture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace tess {
namespace {

// Shows a 900×760 window with TimelineSheets on it. Picker-close requests are counted and
// status-line reports are collected, and changeAllBars is left empty.
class TimelineSheetsTest : public ::testing::Test {
protected:
    TimelineSheetsTest() {
        window_.resize(900, 760);
        // Every part is a reference into editing_, or a lambda capturing this.
        sheets_ = new TimelineSheets(
            TimelineSheetParts{.studio = editing_.studio(),
                               .render = editing_.render(),
                               .audio = editing_.audio(),
                               .library = editing_.harness().library(),
                               .closePickers = [this] { ++pickerCloses_; },
                               .report = [this](const QString& line) { reports_ << line; },
                               .changeAllBars = {}},
            &window_);
        window_.show();
        // Waits up to 30 s for the window to be exposed, so the clicks and keys the tests send can
        // reach the sheets.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_, 30'000));
        // Escape reaches a sheet's shortcut only in the active window.
        window_.activateWindow();
        QApplication::setActiveWindow(&window_);
    }

    // The host is found from the window. Sheets open on it, and topSheet is the one in front.
    SheetHost& host() { return *SheetHost::of(&window_); }

    // Opens the randomization sheet and checks that it is both the sheet TimelineSheets tracks and
    // the front sheet on the host.
    TimelineRandomizationSheet& openRandomization() {
        sheets_->openRandomization();
        TimelineRandomizationSheet* sheet = sheets_->randomizationSheet();
        EXPECT_NE(sheet, nullptr);
        EXPECT_EQ(host().topSheet(), sheet);
        return *sheet;
    }

    // TimelineSheets clears its pointer at once, but the tests check that the host is empty only
    // after queued events have run.
    void settle() { QApplication::processEvents(); }

    // A left click on the dimmed window around `sheet` (the backdrop that holds its panel).
    static void clickBeside(QWidget* sheet) {
        // Sheet, then panel, then backdrop. The click lands at the backdrop's corner.
        QWidget* backdrop = sheet->parentWidget()->parentWidget();
        QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(5, 5));
    }

    // Declared before window_, so it is destroyed after the window and the sheets that hold
    // references into it.
    testing::TimelineEditing editing_;
    QWidget window_;
    TimelineSheets* sheets_ = nullptr;
    int pickerCloses_ = 0;
    QStringList reports_;
};

// --- The randomization sheet ----------------------------------------------------------------

TEST_F(TimelineSheetsTest, RandomizationOpensWithOnlyVisualizersEveryTime) {
    // The switches are flipped and the sheet is cancelled, yet the next opening again starts with
    // visualizers on and bar lengths off. Choices are not carried between openings.
    ASSERT_TRUE(editing_.installSong());
    auto& first = openRandomization();
    EXPECT_TRUE(first.visualizersSwitch()->isChecked());
    EXPECT_FALSE(first.barLengthsSwitch()->isChecked());
    first.visualizersSwitch()->click();
    first.barLengthsSwitch()->click();
    first.cancelButton()->click();
    EXPECT_EQ(sheets_->randomizationSheet(), nullptr);
    settle();
    EXPECT_FALSE(host().hasSheet());

    auto& second = openRandomization();
    EXPECT_TRUE(second.visualizersSwitch()->isChecked());
    EXPECT_FALSE(second.barLengthsSwitch()->isChecked());
    EXPECT_EQ(second.visualizersSwitch()->accessibleName(),
              QStringLiteral("Randomize timeline visualizers"));
    EXPECT_EQ(second.barLengthsSwitch()->accessibleName(),
              QStringLiteral("Randomize timeline bars"));
}

TEST_F(TimelineSheetsTest, RandomizationLinesFollowTheSwitches) {
    ASSERT_TRUE(editing_.installSong());
    auto& sheet = openRandomization();
    struct Case {
        bool barLengths;
        bool visualizers;
        const char* change;
        const char* keep;
        bool canRandomize;
    };
    // Both lines and the button follow the switches at once. With neither switch on, the button is
    // disabled and the keep line uses the visualizers-only text.
    const Case cases[] = {
        {true, true, "Tail sections may be trimmed or repeated to fit the song.",
         "Fresh looks replace visual settings. Your soundtrack stays.", true},
        {true, false, "Tail sections may be trimmed or repeated to fit the song.",
         "Visualizer order, soundtrack, and saved settings stay.", true},
        {false, true, "Your current visualizer choices will be replaced.",
         "Fresh looks replace visual settings. Timing and soundtrack stay.", true},
        {false, false, "Select at least one option to continue.",
         "Fresh looks replace visual settings. Timing and soundtrack stay.", false},
    };
    for (const Case& c : cases) {
        sheet.barLengthsSwitch()->setChecked(c.barLengths);
        sheet.visualizersSwitch()->setChecked(c.visualizers);
        EXPECT_EQ(sheet.changeText(), QString::fromUtf8(c.change)) << c.barLengths << c.visualizers;
        EXPECT_EQ(sheet.keepText(), QString::fromUtf8(c.keep)) << c.barLengths << c.visualizers;
        EXPECT_EQ(sheet.randomizeButton()->isEnabled(), c.canRandomize);
    }
}

TEST_F(TimelineSheetsTest, RandomizationReflectsSectionsSoundtrackPoolAndExport) {
    // No soundtrack: bar lengths cannot be chosen; one section is still "1 sections".
    editing_.studio().setSegments(testing::sectionsAt({0.0, 8.0}, 12));
    // The sheet stays open while the store, the pool, the soundtrack and the export state change,
    // and it updates its texts and controls as they do.
    auto& sheet = openRandomization();
    EXPECT_EQ(sheet.sectionCountText(), QStringLiteral("1 sections"));
    EXPECT_FALSE(sheet.barLengthsSwitch()->isEnabled());
    EXPECT_TRUE(sheet.randomizeButton()->isEnabled());
    EXPECT_EQ(sheet.visualizersHelpText(),
              QStringLiteral("Use favorites first, then unused library visuals. Each visualizer "
                             "appears once."));

    // Limiting the pool switches the help text to the pool wording.
    editing_.harness().limitPool("Glow");
    EXPECT_EQ(sheet.visualizersHelpText(),
              QStringLiteral("Use only your visualizer pool. Small pools repeat to fill the "
                             "timeline."));

    // Installing the song gives a beat grid, which enables the bar-lengths switch.
    ASSERT_TRUE(editing_.installSong());
    EXPECT_TRUE(sheet.barLengthsSwitch()->isEnabled());
    EXPECT_EQ(sheet.sectionCountText(),
              QStringLiteral("%1 sections").arg(editing_.studio().segments().size()));

    // Exporting disables randomizing, and ending the export re-enables it.
    sheets_->setExporting(true);
    EXPECT_FALSE(sheet.randomizeButton()->isEnabled());
    sheets_->setExporting(false);
    EXPECT_TRUE(sheet.randomizeButton()->isEnabled());

    // With no sections there is nothing to randomize, so the button turns off.
    editing_.studio().setSegments({});
    EXPECT_FALSE(sheet.randomizeButton()->isEnabled());
    EXPECT_EQ(sheet.sectionCountText(), QStringLiteral("0 sections"));
}

TEST_F(TimelineSheetsTest, RandomizeClosesTheSheetAndRedrawsTheVisualizers) {
    ASSERT_TRUE(editing_.installSong());
    const auto before = editing_.scenes();
    auto& sheet = openRandomization();
    // Bar lengths are off by default, so this is a visualizers-only run that completes: no alert,
    // no report and no picker close.
    sheet.randomizeButton()->click();
    EXPECT_EQ(sheets_->randomizationSheet(), nullptr);
    EXPECT_NE(editing_.scenes(), before);
    EXPECT_EQ(sheets_->capacityAlert(), nullptr);
    EXPECT_TRUE(reports_.isEmpty());
    EXPECT_EQ(pickerCloses_, 0) << "only a bar re-cut closes the pickers";
    settle();
    EXPECT_FALSE(host().hasSheet());
}

TEST_F(TimelineSheetsTest, ClosingFromOutsideChangesNothing) {
    ASSERT_TRUE(editing_.installSong());
    const auto before = editing_.studio().segments();
    auto& sheet = openRandomization();
    // Escape reaches the sheet because the window was activated. The sheet closes without running.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(sheets_->randomizationSheet(), nullptr);
    settle();
    EXPECT_FALSE(host().hasSheet());

    // A backdrop click closes this sheet too, and neither way of closing changed the segments.
    clickBeside(&openRandomization());
    EXPECT_EQ(sheets_->randomizationSheet(), nullptr);
    EXPECT_EQ(editing_.studio().segments(), before);
}

TEST_F(TimelineSheetsTest, TooFewVisualizersShowTheAlertWithBothCounts) {
    // Without the pool there are not enough distinct visualizers for this many sections.
    const std::size_t available = editing_.harness().library().eligibleScenes().size();
    const auto many = testing::sectionsAt(testing::barLines(available + 3, 1.0), 12);
    editing_.studio().setSegments(many);
    auto& sheet = openRandomization();
    sheet.randomizeButton()->click();

    TimelineCapacityAlert* alert = sheets_->capacityAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(host().topSheet(), alert);
    EXPECT_EQ(alert->message(),
              QStringLiteral("This timeline has %1 sections and %2 available visualizers. Use "
                             "longer sections or add visualizers to randomize without repeats.")
                  .arg(available + 3)
                  .arg(available));
    // The refused run leaves the sections untouched.
    EXPECT_EQ(editing_.studio().segments(), many);

    // A click beside the alert does nothing; OK closes it.
    clickBeside(alert);
    // Unlike the randomization sheet, the alert ignores backdrop clicks and stays until OK is
    // pressed.
    EXPECT_EQ(sheets_->capacityAlert(), alert);
    alert->okButton()->click();
    EXPECT_EQ(sheets_->capacityAlert(), nullptr);
    settle();
    EXPECT_FALSE(host().hasSheet());
}

TEST_F(TimelineSheetsTest, BarLengthsThatCannotChangeSaySoInTheStatusLine) {
    // Sections on a song whose grid they do not fit: the store refuses the re-cut, and the
    // visualizers are not redrawn either, so the report names both.
    ASSERT_TRUE(editing_.installSong());
    const auto offGrid = testing::sectionsAt({0.0, 8.0, 20.0}, 12);
    editing_.studio().setSegments(offGrid);
    auto& sheet = openRandomization();
    // Bar lengths start off, so this click turns them on next to the visualizers.
    sheet.barLengthsSwitch()->click();
    sheet.randomizeButton()->click();
    EXPECT_EQ(editing_.studio().segments(), offGrid);
    // The pickers are closed once, even though the store refuses the re-cut.
    EXPECT_EQ(pickerCloses_, 1);
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_EQ(reports_.front(),
              QStringLiteral("Bar lengths and visualizers weren\u2019t randomized: the new "
                             "lengths don\u2019t fit the soundtrack."));
    EXPECT_EQ(sheets_->capacityAlert(), nullptr);
}

// --- Attached to the timeline editor -------------------------------------------------------------

TEST(TimelineSheetsOfTheEditor, HeaderButtonsOpenTheSheetsWhichUseTheEditorsPickersAndBars) {
    // Uses the real editor view with sheets attached, so its header buttons open them, and picker
    // closing and bar changes go through the editor.
    testing::TimelineEditing editing;
    ASSERT_TRUE(editing.installSong());
    QWidget window;
    window.resize(1200, 800);
    auto* view = new StudioTimelineView(
        {.studio = editing.studio(),
         .render = editing.render(),
         .audio = editing.audio(),
         .library = editing.harness().library(),
         .loop = editing.loop()},
        [] {}, &window);
    QStringList reports;
    TimelineSheets* sheets =
        TimelineSheets::attach(*view, [&](const QString& line) { reports << line; });
    window.show();

    // Randomizing bar lengths closes a scene picker open on a card.
    view->setChoosingSegment(0);
    view->randomizeTimelineButton()->click();
    ASSERT_NE(sheets->randomizationSheet(), nullptr);
    // Visualizers start on and bar lengths off, so these two clicks make a bars-only run.
    sheets->randomizationSheet()->visualizersSwitch()->click();
    sheets->randomizationSheet()->barLengthsSwitch()->click();
    const auto before = editing.studio().segments();
    sheets->randomizationSheet()->randomizeButton()->click();
    // The run closed the picker that was open on card 0.
    EXPECT_FALSE(view->choosingSegment());
    EXPECT_NE(editing.studio().segments(), before);
    EXPECT_TRUE(reports.isEmpty());

    // "Apply to all" with bars gives every section the chosen length through the editor.
    view->applyToAllButton()->click();
    CommonSettingsSheet* common = sheets->commonSettingsSheet();
    ASSERT_NE(common, nullptr);
    common->barsSwitch()->click();
    // Each minus click requests one bar fewer and the sheet applies it, so the applied length ends
    // at 2.
    common->barStepper()->minusButton()->click();
    common->barStepper()->minusButton()->click();
    common->applyButton()->click();
    // Applying sets both the store's bars per section and every section's own bars.
    EXPECT_EQ(editing.studio().barsPerSection(), 2);
    for (const StudioSegment& segment : editing.studio().segments()) {
        EXPECT_EQ(segment.bars, std::optional<std::int64_t>(2));
    }

    // An export disables the sheets' actions as it does the editor.
    view->setExporting(true);
    EXPECT_TRUE(sheets->exporting());
}

}  // namespace
}  // namespace tess
