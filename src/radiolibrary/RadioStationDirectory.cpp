#include "radiolibrary/RadioStationDirectory.h"

#include "radiolibrary/JsonFields.h"
#include "radiolibrary/RadioDocument.h"

namespace tess {

bool RadioStationDirectory::isValid(const QUrl& url) const {
    if (version != kVersion || stations.empty() || stations.size() > kMaxStations ||
        !RadioDocument::hasUniqueIds(stations)) {
        return false;
    }
    for (const RadioStation& station : stations) {
        if (!station.isValid(url)) {
            return false;
        }
    }
    return true;
}

nlohmann::json RadioStationDirectory::toJson() const {
    auto list = nlohmann::json::array();
    for (const RadioStation& station : stations) {
        list.push_back(station.toJson());
    }
    return nlohmann::json{{"version", version}, {"stations", std::move(list)}};
}

Expected<RadioStationDirectory, DecodingError> RadioStationDirectory::fromJson(
    const nlohmann::json& value) {
    JsonFields fields(value, "");
    RadioStationDirectory directory;
    directory.version = fields.integer("version");
    directory.stations = fields.list<RadioStation>("stations");
    if (!fields.ok()) {
        return Expected<RadioStationDirectory, DecodingError>::failure(fields.error());
    }
    return directory;
}

RadioResult<RadioStationDirectory> RadioStationDirectory::decode(std::string_view data,
                                                                 const QUrl& url) {
    return RadioDocument::decode<RadioStationDirectory>(data, url);
}

}  // namespace tess
