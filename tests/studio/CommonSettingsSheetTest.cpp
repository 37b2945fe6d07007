// The apply-to-all settings sheet as the user meets it: filled from the live look on every
// opening, its switches and strobe choices, and what "Apply selected settings" writes.

#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "platform/views/SheetHost.h"
#include "studio/views/BarStepper.h"
#include "studio/views/CommonSettingsSheet.h"
#include "studio/views/SymbolButton.h"
#include "studio/views/TimelineSheets.h"

#include "TimelineEditingFixture.h"

#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace tess {
namespace {

using StrobeAction = CommonSettingsForm::StrobeAction;

// The sheets live in a 900×900 window. changeAllBars records each bar count, so tests can tell
// what went the bars' way rather than into the looks.
class CommonSettingsSheetTest : public ::testing::Test {
protected:
    CommonSettingsSheetTest() {
        window_.resize(900, 900);
        sheets_ = new TimelineSheets(
            TimelineSheetParts{
                .studio = editing_.studio(),
                .render = editing_.render(),
                .audio = editing_.audio(),
                .library = editing_.harness().library(),
                .closePickers = {},
                .report = {},
                .changeAllBars = [this](std::int64_t bars) { bars_.push_back(bars); }},
            &window_);
        window_.show();
        // Waits up to 30 s for the window to show, then activates it so clicks and key presses
        // reach the sheet.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_, 30'000));
        window_.activateWindow();
        QApplication::setActiveWindow(&window_);
    }

    // Opens the sheet and returns the one TimelineSheets now holds.
    CommonSettingsSheet& open() {
        sheets_->openCommonSettings();
        CommonSettingsSheet* sheet = sheets_->commonSettingsSheet();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }

    // Controls are looked up by their visible title or by accessible name.
    static QString value(const CommonSettingsSheet& sheet, const char* title) {
        return sheet.valueLabel(QString::fromUtf8(title))->text();
    }
    static QSlider* slider(const CommonSettingsSheet& sheet, const char* accessible) {
        return sheet.slider(QString::fromUtf8(accessible));
    }
    static StudioSwitch* include(const CommonSettingsSheet& sheet, const char* title) {
        return sheet.includeSwitch(QString::fromUtf8(title));
    }

    testing::TimelineEditing editing_;
    QWidget window_;
    TimelineSheets* sheets_ = nullptr;
    std::vector<std::int64_t> bars_;
};

// The live look and the bar count are shown with two decimals. Bars start switched off with the
// stepper disabled, and the strobe starts on keep with its checkmark. The sensitivity group stays
// disabled under keep, while apply is enabled because the look switches start on.
TEST_F(CommonSettingsSheetTest, OpensFilledFromTheLiveLookWithTheStrobeKept) {
    ASSERT_TRUE(editing_.installSong());
    editing_.studio().setBarsPerSection(6);
    editing_.render().setChaos(0.37f);
    editing_.render().setZoomSpeed(2.0f);
    auto& sheet = open();
    EXPECT_EQ(value(sheet, "Chaos"), QStringLiteral("0.37"));
    EXPECT_EQ(value(sheet, "Zoom speed"), QStringLiteral("2.00"));
    EXPECT_EQ(sheet.barStepper()->value(), 6);
    EXPECT_FALSE(sheet.barsSwitch()->isChecked());
    EXPECT_FALSE(sheet.barStepper()->isEnabled());
    StudioButton* keep = sheet.strobeButton(StrobeAction::keep);
    EXPECT_TRUE(keep->isChecked());
    EXPECT_EQ(keep->symbol(), "checkmark");
    EXPECT_EQ(keep->accessibleName(), QStringLiteral("Keep individual hi-hat strobe"));
    EXPECT_TRUE(sheet.strobeButton(StrobeAction::add)->symbol().empty());
    EXPECT_EQ(sheet.strobeHelpText(),
              QStringLiteral("Apply all enables strobe everywhere with the settings below."));
    EXPECT_FALSE(sheet.strobeSensitivityGroup()->isEnabled());
    EXPECT_TRUE(sheet.applyButton()->isEnabled());
}

// With the three look switches off, the strobe on keep and bars off, nothing is left to apply.
// Choosing remove, or switching bars on, enables apply again.
TEST_F(CommonSettingsSheetTest, ApplyNeedsSomethingChosen) {
    ASSERT_TRUE(editing_.installSong());
    auto& sheet = open();
    for (const char* title : {"Chaos", "Zoom speed", "Motion speed"}) {
        include(sheet, title)->click();
    }
    EXPECT_FALSE(slider(sheet, "Chaos for all visualizers")->isEnabled());
    EXPECT_EQ(include(sheet, "Chaos")->accessibleName(),
              QStringLiteral("Apply Chaos to all visualizers"));
    EXPECT_FALSE(sheet.applyButton()->isEnabled());

    sheet.strobeButton(StrobeAction::remove)->click();
    EXPECT_TRUE(sheet.applyButton()->isEnabled());
    EXPECT_EQ(sheet.strobeHelpText(),
              QStringLiteral("Turn strobe off everywhere and retain individual flash settings."));
    EXPECT_FALSE(sheet.strobeSensitivityGroup()->isEnabled());

    sheet.strobeButton(StrobeAction::keep)->click();
    sheet.barsSwitch()->click();
    EXPECT_TRUE(sheet.barStepper()->isEnabled());
    EXPECT_TRUE(sheet.applyButton()->isEnabled());
}

TEST_F(CommonSettingsSheetTest, ApplyingTheStrobeEverywhereWritesEveryLook) {
    ASSERT_TRUE(editing_.installSong());
    auto& sheet = open();
    sheet.strobeButton(StrobeAction::add)->click();
    EXPECT_TRUE(sheet.strobeSensitivityGroup()->isEnabled());
    slider(sheet, "Strobe sensitivity for all visualizers")->setValue(600);  // 0.25 + 0.6 × 3.75
    slider(sheet, "Flash strength for all visualizers")->setValue(500);      // 0.1 + 0.5 × 0.9
    EXPECT_EQ(value(sheet, "Strobe sensitivity"), QStringLiteral("2.50"));
    EXPECT_EQ(value(sheet, "Flash strength"), QStringLiteral("55%"));
    // Applying closes the sheet and sends no bar count. The strobe values reach the live render
    // and the first and last available scenes.
    sheet.applyButton()->click();

    EXPECT_EQ(sheets_->commonSettingsSheet(), nullptr);
    EXPECT_TRUE(bars_.empty());
    EXPECT_TRUE(editing_.render().strobeEnabled());
    EXPECT_FLOAT_EQ(editing_.render().strobeSensitivity(), 2.5f);
    EXPECT_FLOAT_EQ(editing_.render().strobeStrength(), 0.55f);
    const auto& available = editing_.harness().library().catalogue().availableScenes();
    for (const int scene : {available.front(), available.back()}) {
        const VisualPreset& look = editing_.studio().presets().at(scene);
        EXPECT_TRUE(look.strobeEnabled) << scene;
        EXPECT_FLOAT_EQ(look.strobeSensitivity, 2.5f) << scene;
    }
}

TEST_F(CommonSettingsSheetTest, BarsAloneGoThroughTheEditorAndLeaveTheLooks) {
    ASSERT_TRUE(editing_.installSong());
    auto& sheet = open();
    for (const char* title : {"Chaos", "Zoom speed", "Motion speed"}) {
        include(sheet, title)->click();
    }
    sheet.barsSwitch()->click();
    // Two presses of minus bring the prefilled bar count to 2. Applying sends it once through
    // changeAllBars and leaves the looks table unchanged.
    sheet.barStepper()->minusButton()->click();
    sheet.barStepper()->minusButton()->click();
    EXPECT_EQ(sheet.barStepper()->value(), 2);
    const LookTable looks = editing_.studio().presets();
    sheet.applyButton()->click();
    EXPECT_EQ(bars_, std::vector<std::int64_t>{2});
    EXPECT_EQ(editing_.studio().presets(), looks);
    EXPECT_EQ(sheets_->commonSettingsSheet(), nullptr);
}

TEST_F(CommonSettingsSheetTest, CancelledEditsAreRefilledButTheSwitchesStay) {
    ASSERT_TRUE(editing_.installSong());
    editing_.render().setChaos(0.2f);
    auto& first = open();
    slider(first, "Chaos for all visualizers")->setValue(900);
    EXPECT_EQ(value(first, "Chaos"), QStringLiteral("0.90"));
    include(first, "Zoom speed")->click();
    first.strobeButton(StrobeAction::remove)->click();
    // Cancel writes nothing. Reopening refills the chaos from the live 0.2 but keeps the zoom
    // switch off and chaos on, while the strobe returns to keep.
    first.cancelButton()->click();
    EXPECT_EQ(sheets_->commonSettingsSheet(), nullptr);
    EXPECT_FLOAT_EQ(editing_.render().chaos(), 0.2f) << "nothing written";
    // Lets queued events run before the sheet is opened again.
    QApplication::processEvents();

    auto& second = open();
    EXPECT_EQ(value(second, "Chaos"), QStringLiteral("0.20"));
    EXPECT_FALSE(include(second, "Zoom speed")->isChecked());
    EXPECT_TRUE(include(second, "Chaos")->isChecked());
    EXPECT_TRUE(second.strobeButton(StrobeAction::keep)->isChecked());
}

TEST_F(CommonSettingsSheetTest, BarsNeedSectionsAndASoundtrackAndExportsDisableAll) {
    // Sections without a soundtrack.
    editing_.studio().setSegments(testing::sectionsAt({0.0, 8.0, 16.0}, 12));
    auto& sheet = open();
    // The bars block is enabled only while both sections and a soundtrack exist. Removing the
    // sections disables it again.
    EXPECT_FALSE(sheet.barsBlock()->isEnabled());
    ASSERT_TRUE(editing_.installSong());
    EXPECT_TRUE(sheet.barsBlock()->isEnabled());
    editing_.studio().setSegments({});
    EXPECT_FALSE(sheet.barsBlock()->isEnabled());

    // While exporting, apply and the strobe buttons are disabled, and they come back afterwards.
    sheets_->setExporting(true);
    EXPECT_FALSE(sheet.applyButton()->isEnabled());
    EXPECT_FALSE(sheet.strobeButton(StrobeAction::add)->isEnabled());
    sheets_->setExporting(false);
    EXPECT_TRUE(sheet.applyButton()->isEnabled());

    // Escape closes it like Cancel.
    sheet.cancelButton()->setFocus();
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(sheets_->commonSettingsSheet(), nullptr);
}

}  // namespace
}  // namespace tess
