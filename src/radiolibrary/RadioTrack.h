#pragma once

#include "platform/Expected.h"
#include "radiolibrary/RadioError.h"
#include "radiolibrary/RadioFailure.h"

#include <QUrl>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace tess {

// One song of a catalogue: where its audio file is, and its exact size and SHA-256 digest.
struct RadioTrack {
    // Longest song, in seconds, and the size range of an audio file, in bytes.
    static constexpr double kMaxDuration = 7200;
    static constexpr std::int64_t kMaxByteCount = 100'000'000;

    std::string id;  // a UUID in its 36-character text form
    std::string title;
    std::string genre;
    double duration = 0;  // seconds
    std::string audio;    // URL reference, absolute or relative to the catalogue
    std::string sha256;   // 64 hexadecimal digits, either case
    std::int64_t byteCount = 0;

    bool operator==(const RadioTrack&) const = default;

    // The audio file's absolute URL, if the catalogue at `catalog` may point there.
    Expected<QUrl, RadioError> resolvedURL(const QUrl& catalog) const;
    // Every rule a track of the catalogue at `catalog` must meet.
    bool isValid(const QUrl& catalog) const;

    nlohmann::json toJson() const;
    static Expected<RadioTrack, DecodingError> fromJson(const nlohmann::json& value,
                                                        const std::string& where);
};

// Whether `text` is a UUID in the standard 8-4-4-4-12 hexadecimal form, either letter case.
bool isUuidText(std::string_view text);
// Whether `text` is exactly 64 ASCII hexadecimal digits, either letter case.
bool isSha256Text(std::string_view text);

}  // namespace tess
