#pragma once

#include "visuals/RandomSource.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace tess {

// The look of one visualizer: fifteen user-adjustable settings. Stored per visualizer, per
// favorite, in projects and in favorites backups, always in the one JSON form of `toJson`.
struct VisualPreset {
    float speed = 1.0f;
    float brightness = 1.0f;
    float particleSize = 1.0f;
    int palette = 0;
    float fog = 0.5f;
    float rotation = 0.0f;
    float zoom = 1.0f;
    float motionBlur = 0.0f;
    bool strobeEnabled = false;
    float strobeSensitivity = 1.0f;
    float strobeStrength = 1.0f;
    float chaos = 0.5f;
    float liquidDetail = 0.6f;
    float zoomSpeed = 1.5f;
    int haloCount = 6;

    // Field by field, floats numerically (a NaN look is unequal even to itself; 0 equals -0).
    bool operator==(const VisualPreset&) const = default;

    // The starting look of a visualizer: a native scene's own default look, a neutral look with
    // full music response and no forward zoom for a projectM preset, the plain default for a
    // negative index.
    static VisualPreset defaults(int scene);

    // A fresh random look that keeps the given strobe switch. Every random look is valid.
    static VisualPreset randomized(bool strobeEnabled, RandomSource& random);
    static VisualPreset randomized(bool strobeEnabled);
    // The same random look, drawn in the same order, given to `scene`: a native scene whose own
    // look keeps its framing flat (zoom speed 0) keeps it flat.
    static VisualPreset randomizedFor(int scene, bool strobeEnabled, RandomSource& random);

    // Every float finite, palette 0...4, chaos and detail 0...1, zoom speed 0...3, halo count
    // 1...12.
    bool isValid() const;

    // True when every float is finite, so that the look can be written at all.
    bool isEncodable() const;
};

// The JSON form: an object keyed by the field names. Writing throws std::invalid_argument for a
// look with a non-finite float (JSON cannot hold it); each float is written as the shortest
// number that reads back as the same 32-bit value. Reading requires the first eleven keys, fills
// in the last four when absent or null, ignores other keys, and throws nlohmann::json exceptions
// on a missing key or a wrong type, so that the enclosing record's decoding fails as a whole.
void to_json(nlohmann::json& json, const VisualPreset& look);
void from_json(const nlohmann::json& json, VisualPreset& look);

// The same reading without exceptions: the look, or none with the reason in `error`.
std::optional<VisualPreset> decodeVisualPreset(const nlohmann::json& json,
                                               std::string* error = nullptr);

}  // namespace tess
