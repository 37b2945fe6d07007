/*
 * Converts a catalogue between its struct and JSON and checks its rules. Decoding goes through
 * RadioDocument::decode, which parses the text, calls fromJson and then isValid with the URL the
 * document came from. toJson and encode write the same three fields back.
 */
#include "radiolibrary/RadioCatalog.h"

#include "platform/JsonWriter.h"
#include "radiolibrary/JsonFields.h"
#include "radiolibrary/RadioDocument.h"

#include <utility>

namespace tess {

// The checks run left to right and && stops at the first failure, so a catalogue of 501 tracks is
// rejected before any per-track check runs; track rules are judged against `url`.
bool RadioCatalog::isValid(const QUrl& url) const {
    return version == kVersion && !title.empty() && tracks.size() <= kMaxTracks &&
           RadioDocument::hasUniqueIds(tracks) && RadioDocument::allValid(tracks, url);
}

nlohmann::json RadioCatalog::toJson() const {
    return nlohmann::json{
        {"version", version}, {"title", title}, {"tracks", RadioDocument::jsonList(tracks)}};
}

std::optional<std::string> RadioCatalog::encode() const {
    return JsonWriter::write(toJson(), JsonWriter::Style::compact).text;
}

// Each field is read through the same JsonFields object, and result() decides between the filled
// catalogue and the failure that object recorded.
Expected<RadioCatalog, DecodingError> RadioCatalog::fromJson(const nlohmann::json& value) {
    JsonFields fields(value, "");
    RadioCatalog catalog;
    catalog.version = fields.integer("version");
    catalog.title = fields.text("title");
    catalog.tracks = fields.list<RadioTrack>("tracks");
    return fields.result(std::move(catalog));
}

RadioResult<RadioCatalog> RadioCatalog::decode(std::string_view data, const QUrl& url) {
    return RadioDocument::decode<RadioCatalog>(data, url);
}

}  // namespace tess
