/*
 * Exercises the look panel built over a MainShell and a recording file viewer, with the harness's
 * render state on the halo scene. Each test drives a control found by object name or by LookField,
 * then checks the render state, the preset the studio stores for that scene and the text the panel
 * shows. Rows and switches are rebuilt when the scene or the strobe setting changes, so tests call
 * settle() to let pending events run before they look widgets up again.
 */
#include "app/MainShell.h"
#include "app/views/LookPanel.h"
#include "controls/ValueSlider.h"

#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "platform/views/FileViewer.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <vector>

namespace tess {
namespace {

using testing::kFirstPreset;

// Keeps every path handed to reveal, in call order, so a test can count the reveals and compare
// each path.
class RecordingFileViewer : public FileViewer {
public:
    void reveal(const std::filesystem::path& file) override { revealed.push_back(file); }
    std::vector<std::filesystem::path> revealed;
};

class LookPanelTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    // The scene is set before the panel is built, so the panel starts with the halo scene's
    // palettes and rows.
    LookPanelTest() : shell_(controllers()) {
        render().setScene(LookEditor::kHaloScene);
        inspector_ = std::make_unique<LookPanel>(shell_, files_);
    }

    template <typename T>
    T* find(const char* name) {
        // Searches all descendants of the panel by object name; a null result is how tests check
        // that a control is absent.
        return inspector_->findChild<T*>(QString::fromUtf8(name));
    }
    // The value text shown beside a row's label.
    QString shownValue(LookField field) {
        QWidget* row = inspector_->slider(field)->parentWidget();
        const auto labels = row->findChildren<QLabel*>();
        // The value is taken as the second of exactly two labels in the row; any other count gives
        // an empty string, so the comparison fails instead of reading the wrong label.
        return labels.size() == 2 ? labels[1]->text() : QString();
    }
    void settle() { QCoreApplication::processEvents(); }

    MainShell shell_;
    RecordingFileViewer files_;
    // Declared last, so it is destroyed before the shell and the viewer it was built with.
    std::unique_ptr<LookPanel> inspector_;
};

TEST_F(LookPanelTest, ANativeSceneShowsPalettesAPresetItsNotice) {
    EXPECT_NE(find<QAbstractButton>("palette0"), nullptr);
    EXPECT_EQ(find<QLabel>("presetNotice"), nullptr);
    EXPECT_NE(inspector_->slider(LookField::fog), nullptr);

    render().setScene(kFirstPreset);
    settle();
    EXPECT_EQ(find<QAbstractButton>("palette0"), nullptr);
    EXPECT_NE(find<QLabel>("presetNotice"), nullptr);
    for (const LookField gone :
         {LookField::liquidDetail, LookField::haloCount, LookField::particleSize, LookField::fog}) {
        EXPECT_EQ(inspector_->slider(gone), nullptr) << static_cast<int>(gone);
    }
    EXPECT_NE(inspector_->slider(LookField::motionBlur), nullptr);
    EXPECT_NE(find<StudioSwitch>("strobeSwitch"), nullptr);
}

TEST_F(LookPanelTest, ADragStepWritesTheRenderStateStoresTheLookAndShowsTheValue) {
    ValueSlider* rotation = inspector_->slider(LookField::rotation);
    ASSERT_NE(rotation, nullptr);
    rotation->setValue(rotation->minimum());
    EXPECT_FLOAT_EQ(render().rotation(), -3.14f);
    EXPECT_FLOAT_EQ(studio->presets().at(LookEditor::kHaloScene).rotation, -3.14f);
    EXPECT_EQ(shownValue(LookField::rotation), QStringLiteral("-3.14"));

    // A value arriving from elsewhere is shown as it is.
    render().setBrightness(2.345f);
    EXPECT_EQ(shownValue(LookField::brightness), QStringLiteral("2.35"));
}

TEST_F(LookPanelTest, TheHaloSliderMovesInWholeSteps) {
    ValueSlider* halo = inspector_->slider(LookField::haloCount);
    ASSERT_NE(halo, nullptr);
    // A span of 11, with minimum plus 4 giving 5 halos, means one slider step is one halo: the
    // twelve positions run from 1 to 12, and the arrow key moves 5 to 6.
    EXPECT_EQ(halo->maximum() - halo->minimum(), 11);
    halo->setValue(halo->minimum() + 4);
    EXPECT_EQ(render().haloCount(), 5);
    EXPECT_EQ(shownValue(LookField::haloCount), QStringLiteral("5"));
    QTest::keyClick(halo, Qt::Key_Right);
    EXPECT_EQ(render().haloCount(), 6);
}

TEST_F(LookPanelTest, DoubleClickPutsASliderBackToTheScenesDefault) {
    ValueSlider* speed = inspector_->slider(LookField::speed);
    speed->setValue(speed->maximum());
    ASSERT_FLOAT_EQ(render().speed(), 3.0f);
    // After the double-click the stored preset must equal the whole live look, not only its speed.
    QTest::mouseDClick(speed, Qt::LeftButton);
    EXPECT_FLOAT_EQ(render().speed(), VisualPreset::defaults(LookEditor::kHaloScene).speed);
    EXPECT_EQ(studio->presets().at(LookEditor::kHaloScene), render().look());
}

TEST_F(LookPanelTest, TheStrobeSwitchShowsItsRowsAndTheNote) {
    EXPECT_EQ(inspector_->slider(LookField::strobeSensitivity), nullptr);
    // Turning strobe on rebuilds the panel with the sensitivity and strength rows and the note;
    // the switch found here is replaced by a new one.
    find<StudioSwitch>("strobeSwitch")->click();
    EXPECT_TRUE(render().strobeEnabled());
    EXPECT_TRUE(studio->presets().at(LookEditor::kHaloScene).strobeEnabled);
    EXPECT_NE(inspector_->slider(LookField::strobeSensitivity), nullptr);
    EXPECT_NE(inspector_->slider(LookField::strobeStrength), nullptr);
    EXPECT_NE(find<QLabel>("strobeNote"), nullptr);
    settle();  // the old switch goes
    find<StudioSwitch>("strobeSwitch")->click();
    settle();
    EXPECT_EQ(inspector_->slider(LookField::strobeSensitivity), nullptr);
    EXPECT_EQ(find<QLabel>("strobeNote"), nullptr);
}

TEST_F(LookPanelTest, ChoosingAPaletteMovesTheCheckAndStoresIt) {
    auto* blueHour = find<QAbstractButton>("palette3");
    ASSERT_NE(blueHour, nullptr);
    blueHour->click();
    EXPECT_EQ(render().palette(), 3);
    EXPECT_EQ(studio->presets().at(LookEditor::kHaloScene).palette, 3);
    // Exactly one of palettes 0 to 4 is checked, the one just chosen.
    for (int i = 0; i < 5; ++i) {
        auto* row = find<QAbstractButton>(QStringLiteral("palette%1").arg(i).toUtf8().constData());
        EXPECT_EQ(row->isChecked(), i == 3) << i;
    }
    EXPECT_EQ(blueHour->accessibleName(), QStringLiteral("Blue Hour"));
}

TEST_F(LookPanelTest, ShowInFileManagerAppearsAfterASaveAndRevealsTheVideo) {
    auto* show = find<StudioButton>("showInFileManager");
    EXPECT_TRUE(show->isHidden());
    exporter.setSaved(std::filesystem::path("/videos/Tessaluvine-Halo-Engine.mp4"));
    EXPECT_FALSE(show->isHidden());
    show->click();
    ASSERT_EQ(files_.revealed.size(), 1u);
    EXPECT_EQ(files_.revealed[0], std::filesystem::path("/videos/Tessaluvine-Halo-Engine.mp4"));

    // A new export: the controls are disabled, the button gone until that one is saved.
    exporter.setExporting(true);
    exporter.setSaved(std::nullopt);
    EXPECT_TRUE(show->isHidden());
    // While an export runs, the sliders and the reset button are disabled, and they come back when
    // it ends.
    EXPECT_FALSE(inspector_->slider(LookField::speed)->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>("resetLook")->isEnabled());
    exporter.setExporting(false);
    EXPECT_TRUE(inspector_->slider(LookField::speed)->isEnabled());
}

}  // namespace
}  // namespace tess
