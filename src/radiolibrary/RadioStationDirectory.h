#pragma once

#include "radiolibrary/RadioFailure.h"
#include "radiolibrary/RadioStation.h"

#include <QUrl>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tess {

// A station directory document ("stations.json"): 1 to 100 stations.
struct RadioStationDirectory {
    static constexpr std::int64_t kVersion = 1;
    static constexpr std::size_t kMaxStations = 100;

    std::int64_t version = kVersion;
    std::vector<RadioStation> stations;

    bool operator==(const RadioStationDirectory&) const = default;

    // Parses and validates a document fetched from `url`, all or nothing, like a catalogue.
    static RadioResult<RadioStationDirectory> decode(std::string_view data, const QUrl& url);

    // Every rule of the document fetched from `url`, including those of each entry.
    bool isValid(const QUrl& url) const;

    nlohmann::json toJson() const;
    static Expected<RadioStationDirectory, DecodingError> fromJson(const nlohmann::json& value);
};

}  // namespace tess
