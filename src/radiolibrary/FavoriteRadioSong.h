#pragma once

#include "audio/SecurityScopedAccess.h"
#include "radiolibrary/RadioFailure.h"
#include "radiolibrary/RadioTrack.h"

#include <QUrl>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace tess {

// A song the user saved, with where it came from. Identified by its track's id.
struct FavoriteRadioSong {
    RadioTrack track;
    QUrl sourceURL;   // where the song's audio was found
    QUrl catalogURL;  // the catalogue that listed it
    std::string stationId;
    std::optional<Bookmark> folderBookmark;  // the local library folder, for a local song

    bool operator==(const FavoriteRadioSong&) const = default;

    const std::string& id() const { return track.id; }

    // Whether the favorite may still be used: a credential-free HTTPS or a file source, source
    // and catalogue both local or both remote, and a track that its catalogue would accept.
    bool isValid() const;

    nlohmann::json toJson() const;
    static Expected<FavoriteRadioSong, DecodingError> fromJson(const nlohmann::json& value,
                                                               const std::string& where);
};

}  // namespace tess
