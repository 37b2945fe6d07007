/*
 * Tests LookEditor in two halves: the static row tables that say which sliders each kind of scene
 * gets, with their labels, ranges, steps and help texts, and, through ShellHarness, the editing
 * path, where each set writes the RenderState and the look is then stored in the StudioStore under
 * the current scene. stored() reads the store's preset for whatever scene render() is on, so
 * comparing it with render().look() checks both halves of an edit at once. Scenes are named by
 * number; the constants pick one scene of each kind the tables tell apart.
 */
#include "app/LookEditor.h"

#include "studio/StudioStore.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tess {
namespace {

using testing::kFirstPreset;

constexpr int kOctagonVault = 22;  // native, no detail row, its own size label
// Taken from LookEditor so the tests follow its own choice of liquid and halo scenes.
constexpr int kMercuryFold = LookEditor::kLiquidScene;
constexpr int kHaloEngine = LookEditor::kHaloScene;
constexpr int kSilkCascade = 31;  // a shader scene with a detail row

const std::string kDetailHelp = "Add finer structure and surface detail.";
const std::string kLiquidHelp = "Add flowing ripples, finer folds, and sharper liquid reflections.";

// Flattens rows to their labels so a whole table compares in one check with readable output.
std::vector<std::string> labels(const std::vector<InspectorRow>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) {
        result.push_back(row.label);
    }
    return result;
}

// Returns a pointer into rows, valid only while that vector lives, or null when the scene has no
// such row.
const InspectorRow* rowFor(const std::vector<InspectorRow>& rows, LookField field) {
    for (const auto& row : rows) {
        if (row.field == field) {
            return &row;
        }
    }
    return nullptr;
}

TEST(LookEditorRows, EachKindOfSceneGetsItsRows) {
    struct Case {
        int scene;
        std::vector<std::string> labels;
    };
    // Every table starts with the same four rows and ends with the camera and blur rows; only the
    // rows in between depend on the kind of scene.
    const std::vector<Case> cases = {
        {kFirstPreset,
         {"Motion speed", "Zoom speed", "Chaos", "Brightness", "Camera zoom", "Camera rotation",
          "Blur"}},
        {kOctagonVault,
         {"Motion speed", "Zoom speed", "Chaos", "Brightness", "Line width", "Depth / fog",
          "Camera zoom", "Camera rotation", "Blur"}},
        {kMercuryFold,
         {"Motion speed", "Zoom speed", "Chaos", "Brightness", "Liquid detail", "Surface thickness",
          "Depth / fog", "Camera zoom", "Camera rotation", "Blur"}},
        {kHaloEngine,
         {"Motion speed", "Zoom speed", "Chaos", "Brightness", "Halo count", "Ring thickness",
          "Depth / fog", "Camera zoom", "Camera rotation", "Blur"}},
        {kSilkCascade,
         {"Motion speed", "Zoom speed", "Chaos", "Brightness", "Sheen", "Fold scale", "Depth / fog",
          "Camera zoom", "Camera rotation", "Blur"}},
    };
    for (const Case& c : cases) {
        // The scene number is streamed so a failure names its case.
        EXPECT_EQ(labels(LookEditor::motionRows(c.scene)), c.labels) << "scene " << c.scene;
    }
    EXPECT_EQ(labels(LookEditor::strobeRows()),
              (std::vector<std::string>{"Strobe sensitivity", "Flash strength"}));
}

TEST(LookEditorRows, RangesStepsAndHelpTexts) {
    const auto mercury = LookEditor::motionRows(kMercuryFold);
    const auto silk = LookEditor::motionRows(kSilkCascade);
    EXPECT_EQ(rowFor(mercury, LookField::liquidDetail)->help, kLiquidHelp);
    // The same field carries a different help text on a liquid scene and on a shader scene.
    EXPECT_EQ(rowFor(silk, LookField::liquidDetail)->help, kDetailHelp);

    const auto halo = LookEditor::motionRows(kHaloEngine);
    const InspectorRow* count = rowFor(halo, LookField::haloCount);
    ASSERT_NE(count, nullptr);
    // The halo count alone moves in whole steps, from 1 to 12.
    EXPECT_TRUE(count->wholeSteps);
    EXPECT_EQ(count->minimum, 1);
    EXPECT_EQ(count->maximum, 12);

    struct Range {
        LookField field;
        double minimum, maximum;
    };
    // Compared with EXPECT_EQ, so each literal must equal the table's double exactly, for example
    // -3.14 and not pi. The halo table is used because it holds every field listed here.
    for (const Range& r : {Range{LookField::speed, 0.05, 3}, Range{LookField::zoomSpeed, 0, 3},
                           Range{LookField::chaos, 0, 1}, Range{LookField::brightness, 0.1, 3},
                           Range{LookField::particleSize, 0.3, 6}, Range{LookField::fog, 0, 1},
                           Range{LookField::zoom, 0.3, 2}, Range{LookField::rotation, -3.14, 3.14},
                           Range{LookField::motionBlur, 0, 0.9}}) {
        const InspectorRow* row = rowFor(halo, r.field);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->minimum, r.minimum) << row->label;
        EXPECT_EQ(row->maximum, r.maximum) << row->label;
        EXPECT_FALSE(row->wholeSteps) << row->label;
    }
}

class LookEditorTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    // The halo scene is set in the constructor's body, after the editor is built, so every test
    // starts on it.
    LookEditorTest() : editor_(render(), *studio) { render().setScene(kHaloEngine); }

    // at() throws when the store holds no preset for the current scene.
    const VisualPreset& stored() { return studio->presets().at(render().scene()); }

    LookEditor editor_;
};

TEST_F(LookEditorTest, EveryEditWritesTheRenderStateAndThenStoresTheLook) {
    // Most values are exact binary fractions; EXPECT_FLOAT_EQ allows for the little -3.14 loses as
    // a float.
    const std::vector<std::pair<LookField, double>> edits = {
        {LookField::speed, 2.5},
        {LookField::zoomSpeed, 0.0},
        {LookField::chaos, 0.25},
        {LookField::brightness, 2.75},
        {LookField::particleSize, 4.0},
        {LookField::fog, 0.125},
        {LookField::zoom, 1.75},
        {LookField::rotation, -3.14},
        {LookField::motionBlur, 0.5},
        {LookField::strobeSensitivity, 3.5},
        {LookField::strobeStrength, 0.375},
        {LookField::liquidDetail, 0.875},
    };
    for (const auto& [field, value] : edits) {
        editor_.set(field, value);
        EXPECT_FLOAT_EQ(static_cast<float>(editor_.value(field)), static_cast<float>(value));
        // The store matches the render state after every single edit, not only at the end.
        EXPECT_EQ(stored(), render().look()) << static_cast<int>(field);
    }
    EXPECT_FLOAT_EQ(render().rotation(), -3.14f);
    EXPECT_FLOAT_EQ(render().brightness(), 2.75f);
}

TEST_F(LookEditorTest, TheHaloCountIsRoundedHalvesAwayFromZero) {
    // 3.5 becomes 4 and 11.5 becomes 12, showing halves go up; 3.49 becomes 3; 1.0 stays at the
    // range's minimum.
    for (const auto& [value, count] :
         std::vector<std::pair<double, int>>{{3.5, 4}, {3.49, 3}, {11.5, 12}, {1.0, 1}}) {
        editor_.set(LookField::haloCount, value);
        EXPECT_EQ(render().haloCount(), count) << value;
        EXPECT_EQ(stored().haloCount, count);
    }
}

TEST_F(LookEditorTest, TheLookPersistsAndComesBackToTheVisualizer) {
    editor_.set(LookField::chaos, 0.11);
    editor_.setPalette(3);
    // Another visualizer, and back: the stored look returns.
    studio->selectScene(kOctagonVault, render());
    EXPECT_NE(render().palette(), 3);
    render().setScene(kHaloEngine);
    // apply copies the stored look of the current scene into the render state.
    studio->apply(render());
    EXPECT_EQ(render().palette(), 3);
    EXPECT_FLOAT_EQ(render().chaos(), 0.11f);
    // And a new store over the same settings reads it back.
    auto reopened = studioHarness.makeStore();
    EXPECT_EQ(reopened->presets().at(kHaloEngine).palette, 3);
}

TEST_F(LookEditorTest, TheStrobeSwitchKeepsItsValuesWhenTurnedOff) {
    editor_.setStrobeEnabled(true);
    editor_.set(LookField::strobeSensitivity, 2.0);
    // Turning the strobe off keeps its sensitivity in the stored look.
    editor_.setStrobeEnabled(false);
    EXPECT_FALSE(stored().strobeEnabled);
    EXPECT_FLOAT_EQ(stored().strobeSensitivity, 2.0f);
}

TEST_F(LookEditorTest, ResetAndRandomizeStoreTheirLooks) {
    editor_.set(LookField::speed, 2.9);
    editor_.reset();
    // Reset puts back the scene's default look and stores it as well.
    EXPECT_EQ(render().look(), VisualPreset::defaults(kHaloEngine));
    EXPECT_EQ(stored(), render().look());
    EXPECT_EQ(editor_.defaultValue(LookField::speed), VisualPreset::defaults(kHaloEngine).speed);

    editor_.setStrobeEnabled(true);
    // Randomizing leaves the strobe switch as it was, here on.
    editor_.randomize();
    EXPECT_TRUE(render().strobeEnabled());
    EXPECT_EQ(stored(), render().look());
}

}  // namespace
}  // namespace tess
