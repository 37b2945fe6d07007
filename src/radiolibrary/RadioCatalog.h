#pragma once

#include "radiolibrary/RadioFailure.h"
#include "radiolibrary/RadioTrack.h"

#include <QUrl>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// A catalogue document ("catalog.json"): up to 500 songs.
struct RadioCatalog {
    static constexpr std::int64_t kVersion = 1;
    static constexpr std::size_t kMaxTracks = 500;

    std::int64_t version = kVersion;
    std::string title;
    std::vector<RadioTrack> tracks;

    bool operator==(const RadioCatalog&) const = default;

    // Parses and validates a document fetched from `url`, all or nothing: the catalogue exactly
    // as written, or the first failure (the JSON decoder's error for a document of the wrong
    // shape, an invalid catalogue for any broken rule).
    static RadioResult<RadioCatalog> decode(std::string_view data, const QUrl& url);

    // Every rule of the document fetched from `url`, including those of each entry.
    bool isValid(const QUrl& url) const;

    nlohmann::json toJson() const;
    // The compact JSON text; nothing when a value cannot be written (a NaN duration, text that is
    // not UTF-8).
    std::optional<std::string> encode() const;
    static Expected<RadioCatalog, DecodingError> fromJson(const nlohmann::json& value);
};

}  // namespace tess
