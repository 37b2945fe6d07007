#include "radiolibrary/RadioCatalog.h"

#include "platform/JsonWriter.h"
#include "radiolibrary/JsonFields.h"
#include "radiolibrary/RadioDocument.h"

namespace tess {

bool RadioCatalog::isValid(const QUrl& url) const {
    if (version != kVersion || title.empty() || tracks.size() > kMaxTracks ||
        !RadioDocument::hasUniqueIds(tracks)) {
        return false;
    }
    for (const RadioTrack& track : tracks) {
        if (!track.isValid(url)) {
            return false;
        }
    }
    return true;
}

nlohmann::json RadioCatalog::toJson() const {
    auto list = nlohmann::json::array();
    for (const RadioTrack& track : tracks) {
        list.push_back(track.toJson());
    }
    return nlohmann::json{{"version", version}, {"title", title}, {"tracks", std::move(list)}};
}

std::optional<std::string> RadioCatalog::encode() const {
    return JsonWriter::write(toJson(), JsonWriter::Style::compact).text;
}

Expected<RadioCatalog, DecodingError> RadioCatalog::fromJson(const nlohmann::json& value) {
    JsonFields fields(value, "");
    RadioCatalog catalog;
    catalog.version = fields.integer("version");
    catalog.title = fields.text("title");
    catalog.tracks = fields.list<RadioTrack>("tracks");
    if (!fields.ok()) {
        return Expected<RadioCatalog, DecodingError>::failure(fields.error());
    }
    return catalog;
}

RadioResult<RadioCatalog> RadioCatalog::decode(std::string_view data, const QUrl& url) {
    return RadioDocument::decode<RadioCatalog>(data, url);
}

}  // namespace tess
