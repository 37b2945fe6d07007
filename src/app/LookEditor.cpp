/*
 * Reads and writes look fields through a table that pairs each field with its float member in
 * VisualPreset and its setter in RenderState. Any field the table lacks takes the halo count's
 * integer path instead. Every edit goes to the render parameters first and is then saved through
 * the Studio store, so the stored look already holds the change. Reset and randomize leave both
 * steps to the store. Which rows the inspector offers for a scene is decided here as well.
 */
#include "app/LookEditor.h"

#include "app/AppStrings.h"
#include "studio/StudioStore.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"
#include "visuals/VisualPreset.h"

#include <array>
#include <cmath>
#include <limits>

namespace tess {
namespace {

namespace text = app_strings;

// How a field is read from a look and written into the render parameters.
struct FieldAccess {
    LookField field;
    // Read as look.*member, with no switch over the fields.
    float VisualPreset::*member;
    // Called as (render.*write)(value).
    void (RenderState::*write)(float);
};

// Twelve fields. A LookField with no row here is read from and written to haloCount, so a new
// float field needs a row before it can be edited.
constexpr std::array kFloatFields = {
    FieldAccess{LookField::speed, &VisualPreset::speed, &RenderState::setSpeed},
    FieldAccess{LookField::zoomSpeed, &VisualPreset::zoomSpeed, &RenderState::setZoomSpeed},
    FieldAccess{LookField::chaos, &VisualPreset::chaos, &RenderState::setChaos},
    FieldAccess{LookField::brightness, &VisualPreset::brightness, &RenderState::setBrightness},
    FieldAccess{LookField::liquidDetail, &VisualPreset::liquidDetail,
                &RenderState::setLiquidDetail},
    FieldAccess{LookField::particleSize, &VisualPreset::particleSize,
                &RenderState::setParticleSize},
    FieldAccess{LookField::fog, &VisualPreset::fog, &RenderState::setFog},
    FieldAccess{LookField::zoom, &VisualPreset::zoom, &RenderState::setZoom},
    FieldAccess{LookField::rotation, &VisualPreset::rotation, &RenderState::setRotation},
    FieldAccess{LookField::motionBlur, &VisualPreset::motionBlur, &RenderState::setMotionBlur},
    FieldAccess{LookField::strobeSensitivity, &VisualPreset::strobeSensitivity,
                &RenderState::setStrobeSensitivity},
    FieldAccess{LookField::strobeStrength, &VisualPreset::strobeStrength,
                &RenderState::setStrobeStrength},
};

const FieldAccess* floatField(LookField field) {
    // Linear search that returns the first matching row; with twelve rows, a lookup table would
    // add nothing.
    for (const FieldAccess& access : kFloatFields) {
        if (access.field == field) {
            return &access;
        }
    }
    return nullptr;  // the halo count, the one whole number
}

double read(const VisualPreset& look, LookField field) {
    const FieldAccess* access = floatField(field);
    // The halo count is widened to double, so value() and defaultValue() give every field the same
    // type.
    return access != nullptr ? static_cast<double>(look.*(access->member)) : look.haloCount;
}

// Halves go away from zero; values beyond an int's range end at its limits.
int wholeNumber(double value) {
    // NaN is sent to 0 here, before round() or the range checks.
    if (std::isnan(value)) {
        return 0;
    }
    // For example, 2.5 rounds to 3, -2.5 to -3 and 2.4 to 2.
    const double rounded = std::round(value);
    // The value is clamped before the cast, because casting a double beyond int's range is
    // undefined. For example, 1e10 becomes INT_MAX.
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(rounded);
}

}  // namespace

LookEditor::LookEditor(RenderState& render, StudioStore& studio)
    : render_(render), studio_(studio) {}

bool LookEditor::isNative(int scene) {
    // Any scene number below the count of native scene names counts as native, and so does any
    // negative number.
    return scene < static_cast<int>(RenderState::nativeSceneNames().size());
}

std::vector<InspectorRow> LookEditor::motionRows(int scene) {
    const auto effect = NativeEffects::effect(scene);
    // These four rows come first for every scene, native or preset.
    std::vector<InspectorRow> rows = {
        {LookField::speed, text::kMotionSpeed},
        {LookField::zoomSpeed, text::kZoomSpeed, text::kZoomSpeedHelp},
        {LookField::chaos, text::kChaos, text::kChaosHelp},
        {LookField::brightness, text::kBrightness},
    };
    // A detail row needs an effect that names its detail. The Liquid scene gets its own help text;
    // every other scene gets the shared one.
    if (effect && effect->detailLabel) {
        rows.push_back({LookField::liquidDetail, std::string(*effect->detailLabel),
                        scene == kLiquidScene ? text::kLiquidDetailHelp : text::kDetailHelp});
    }
    if (scene == kHaloScene) {
        rows.push_back({LookField::haloCount, text::kHaloCount, text::kHaloCountHelp});
    }
    if (isNative(scene)) {
        // A scene with an effect uses that effect's size label; any other native scene uses the
        // generic particle size label.
        const std::string size =
            effect ? std::string(effect->sizeLabel) : std::string(text::kParticleSize);
        rows.push_back({LookField::particleSize, size});
        rows.push_back({LookField::fog, text::kFog});
    }
    // Camera zoom, camera rotation and blur close every list, whatever the scene.
    rows.push_back({LookField::zoom, text::kCameraZoom});
    rows.push_back({LookField::rotation, text::kCameraRotation});
    rows.push_back({LookField::motionBlur, text::kBlur});
    return rows;
}

std::vector<InspectorRow> LookEditor::strobeRows() {
    return {
        {LookField::strobeSensitivity, text::kStrobeSensitivity},
        {LookField::strobeStrength, text::kFlashStrength},
    };
}

double LookEditor::value(LookField field) const {
    return read(render_.look(), field);
}

double LookEditor::defaultValue(LookField field) const {
    return read(VisualPreset::defaults(render_.scene()), field);
}

void LookEditor::set(LookField field, double value) {
    if (const FieldAccess* access = floatField(field)) {
        (render_.*(access->write))(static_cast<float>(value));
    } else {
        // The halo count is rounded, not truncated: 3.6 becomes 4 and 3.4 becomes 3.
        render_.setHaloCount(wholeNumber(value));
    }
    // The save comes after the write, so the store records the look with this edit in it.
    studio_.save(render_);
}

void LookEditor::setPalette(int palette) {
    render_.setPalette(palette);
    studio_.save(render_);
}

void LookEditor::setStrobeEnabled(bool enabled) {
    render_.setStrobeEnabled(enabled);
    studio_.save(render_);
}

void LookEditor::reset() {
    // The store changes the render parameters itself, so there is no separate write here.
    studio_.reset(render_);
}

void LookEditor::randomize() {
    studio_.randomize(render_);
}

}  // namespace tess
