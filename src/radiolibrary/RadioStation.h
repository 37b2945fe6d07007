#pragma once

#include "platform/Expected.h"
#include "radiolibrary/RadioError.h"
#include "radiolibrary/RadioFailure.h"

#include <QUrl>

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace tess {

// One station of a directory, pointing at its catalogue.
struct RadioStation {
    // The station that carries every song.
    static constexpr const char* kAllMusicId = "all-music";
    // Longest station identifier, in user-perceived characters.
    static constexpr int kMaxIdCharacters = 80;

    std::string id;
    std::string title;
    std::string description;
    std::string catalog;  // URL reference, absolute or relative to the directory

    bool operator==(const RadioStation&) const = default;

    // The catalogue's absolute URL, if the directory at `directory` may point there.
    Expected<QUrl, RadioError> resolvedURL(const QUrl& directory) const;
    // Every rule a station of the directory at `directory` must meet (not the uniqueness of ids).
    bool isValid(const QUrl& directory) const;

    nlohmann::json toJson() const;
    static Expected<RadioStation, DecodingError> fromJson(const nlohmann::json& value,
                                                          const std::string& where);
};

// The number of user-perceived characters (grapheme clusters) of UTF-8 text.
int userPerceivedLength(const std::string& text);

}  // namespace tess
