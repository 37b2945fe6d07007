#pragma once

#include "studio/ExportShape.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// The export format as the settings keep it: one JSON object
// {"aspect": "<shape's display text>", "resolution": <short edge>, "fps": <frame rate>}.
struct FormatSettings {
    static constexpr std::string_view kKey = "Tessaluvine.videoFormat.v1";
    // Stored data larger than this is not a format record.
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    SocialAspect aspect = SocialAspect::wide;
    std::int64_t resolution = 1080;
    std::int64_t fps = 30;

    // Compact JSON with the keys in the order above.
    std::string encode() const;

    // The stored record when it decodes and every value is one the export offers: a known shape,
    // 720, 1080 or 2160, and a supported frame rate. Other keys are ignored, any key order is
    // accepted; anything else gives none, so nothing of a bad record is taken.
    static std::optional<FormatSettings> decode(std::string_view bytes);

    bool operator==(const FormatSettings&) const = default;
};

}  // namespace tess
