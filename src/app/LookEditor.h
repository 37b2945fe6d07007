#pragma once

#include "visuals/LookRange.h"

#include <string>
#include <utility>
#include <vector>

namespace tess {

class RenderState;
class StudioStore;

// One slider row of the inspector: what it edits, its label and range (the field's LookRange),
// and its help text (empty for none). The halo count moves in whole steps;
// every other row is continuous.
struct InspectorRow {
    InspectorRow(LookField field, std::string label, std::string help = {})
        : field(field),
          label(std::move(label)),
          minimum(LookRange::of(field).minimum),
          maximum(LookRange::of(field).maximum),
          wholeSteps(field == LookField::haloCount),
          help(std::move(help)) {}

    LookField field;
    std::string label;
    double minimum;
    double maximum;
    bool wholeSteps;
    std::string help;

    bool operator==(const InspectorRow&) const = default;
};

// The inspector's write path over the main render parameters and the Studio store: every edit
// writes one field of the render parameters, so the canvas follows on its next frame, and then
// stores the whole look as the look of the visualizer on screen, so every section showing it
// takes the same look. Which rows a visualizer offers is decided here too.
class LookEditor {
public:
    // Scenes with rows of their own.
    static constexpr int kLiquidScene = 23;  // Mercury Fold: its detail row has its own help
    static constexpr int kHaloScene = 28;    // Halo Engine: the only scene with a halo count

    LookEditor(RenderState& render, StudioStore& studio);

    // Native scenes come first in the scene order; the rest are projectM presets.
    static bool isNative(int scene);
    // The slider rows for `scene`, in the order shown, down to "Blur".
    static std::vector<InspectorRow> motionRows(int scene);
    // The strobe's two rows, shown while the strobe is on.
    static std::vector<InspectorRow> strobeRows();

    double value(LookField field) const;
    // The value of `field` in the scene's default look.
    double defaultValue(LookField field) const;

    // Each writes the render parameters, then stores the look.
    void set(LookField field, double value);
    void setPalette(int palette);
    void setStrobeEnabled(bool enabled);
    // The scene's default look, or a random one that keeps the strobe switch; stored either way.
    void reset();
    void randomize();

private:
    RenderState& render_;
    StudioStore& studio_;
};

}  // namespace tess
