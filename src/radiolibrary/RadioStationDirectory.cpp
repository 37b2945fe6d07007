/*
 * Holds a station directory, checks it against the version and the station limits, and converts it
 * to and from JSON. The list helpers and decode come from the shared RadioDocument code.
 */
#include "radiolibrary/RadioStationDirectory.h"

#include "radiolibrary/JsonFields.h"
#include "radiolibrary/RadioDocument.h"

#include <utility>

namespace tess {

bool RadioStationDirectory::isValid(const QUrl& url) const {
    // The version must equal kVersion exactly, and 0 or 101 stations fail. The ids are checked for
    // uniqueness here because RadioStation::isValid sees one station at a time.
    return version == kVersion && !stations.empty() && stations.size() <= kMaxStations &&
           RadioDocument::hasUniqueIds(stations) && RadioDocument::allValid(stations, url);
}

nlohmann::json RadioStationDirectory::toJson() const {
    return nlohmann::json{{"version", version}, {"stations", RadioDocument::jsonList(stations)}};
}

Expected<RadioStationDirectory, DecodingError> RadioStationDirectory::fromJson(
    const nlohmann::json& value) {
    JsonFields fields(value, "");
    RadioStationDirectory directory;
    directory.version = fields.integer("version");
    directory.stations = fields.list<RadioStation>("stations");
    return fields.result(std::move(directory));
}

RadioResult<RadioStationDirectory> RadioStationDirectory::decode(std::string_view data,
                                                                 const QUrl& url) {
    // The directory's own URL goes along, so each station's catalogue reference is resolved
    // against it.
    return RadioDocument::decode<RadioStationDirectory>(data, url);
}

}  // namespace tess
