#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace tess {

// One section of a Studio timeline: a stretch of the song in seconds and the visualizer shown in
// it. Bounds never change once a section is made (operations that move bounds build new
// sections); the scene and the explicit bar count may.
struct StudioSegment {
    double start = 0;
    double end = 0;  // exclusive
    int scene = 0;
    // The length in bars when it was set explicitly; none derives it from the tempo.
    std::optional<std::int64_t> bars{};

    // Views key sections by their start, unique in a well-formed timeline.
    double id() const { return start; }

    bool operator==(const StudioSegment&) const = default;
};

// The JSON form: {"start": number, "end": number, "scene": integer, "bars": integer}, `bars`
// left out when none. Reading ignores unknown keys, takes an absent or null `bars` as none and
// throws a nlohmann::json exception on a missing or mistyped `start`, `end` or `scene`, so the
// document holding the section fails as a whole. No ranges are checked here: a read timeline is
// checked with StudioTimeline::valid by its reader. Scene indices are 32-bit like every scene index
// of the application; a larger number is a wrong type.
void to_json(nlohmann::json& json, const StudioSegment& segment);
void from_json(const nlohmann::json& json, StudioSegment& segment);

}  // namespace tess
