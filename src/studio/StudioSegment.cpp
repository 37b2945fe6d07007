/*
 * Converts a Studio section to and from its JSON object through nlohmann's free-function hooks;
 * `bars` is written only when explicit.
 */
#include "studio/StudioSegment.h"

#include "studio/StudioJson.h"

#include <nlohmann/json.hpp>

namespace tess {

void to_json(nlohmann::json& json, const StudioSegment& segment) {
    json = nlohmann::json{{"start", segment.start}, {"end", segment.end}, {"scene", segment.scene}};
    if (segment.bars) {
        json["bars"] = *segment.bars;
    }
}

void from_json(const nlohmann::json& json, StudioSegment& segment) {
    // Filled in a local copy so a throwing read leaves `segment` untouched.
    StudioSegment read;
    read.start = studio_json::readNumber(json, "start");
    read.end = studio_json::readNumber(json, "end");
    read.scene = studio_json::readScene(json, "scene");
    read.bars = studio_json::readOptionalInt64(json, "bars");
    segment = read;
}

}  // namespace tess
