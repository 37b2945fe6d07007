/*
 * Turns the export format into a small JSON record and back using nlohmann::json. Decoding accepts
 * the record only when it passes the size limit, holds all three keys, and each value names a
 * known shape or a supported resolution and frame rate.
 */
#include "export/FormatSettings.h"

#include "export/VideoFormat.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tess {

namespace {

// An integer, also when written with a fraction of zero ("1080.0").
std::optional<std::int64_t> integerOf(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Example: 1080.0 passes and becomes 1080, while 1080.5 fails the trunc test; the 1e15
        // bound keeps the value well within int64 range before the cast.
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 1e15) {
            return static_cast<std::int64_t>(number);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string FormatSettings::encode() const {
    nlohmann::ordered_json json;
    // The aspect is stored as its raw text and read back with socialAspectFromRaw, so the two must
    // agree.
    json["aspect"] = std::string(rawValue(aspect));
    json["resolution"] = resolution;
    json["fps"] = fps;
    return json.dump();
}

std::optional<FormatSettings> FormatSettings::decode(std::string_view bytes) {
    if (bytes.size() > kMaxBytes) {
        return std::nullopt;
    }
    // With exceptions off, malformed text parses to a discarded value, which is not an object, so
    // it gives none.
    const auto json = nlohmann::json::parse(bytes, nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto aspect = json.find("aspect");
    const auto resolution = json.find("resolution");
    const auto fps = json.find("fps");
    if (aspect == json.end() || resolution == json.end() || fps == json.end() ||
        !aspect->is_string()) {
        return std::nullopt;
    }
    const auto shape = socialAspectFromRaw(aspect->get<std::string>());
    const auto edge = integerOf(*resolution);
    const auto rate = integerOf(*fps);
    // Resolution and frame rate are checked again after conversion, so 1080.0 and 1080 pass alike
    // and 1000 fails.
    if (!shape || !edge || !rate || !isSupportedResolution(*edge) || !isSupportedFrameRate(*rate)) {
        return std::nullopt;
    }
    return FormatSettings{*shape, *edge, *rate};
}

}  // namespace tess
