/*
 * Checks, serializes and parses one station of a directory. The catalogue reference is checked by
 * RadioReference::resolve against the directory's URL, and fromJson reads each field through
 * JsonFields, whose result() yields the station or a decoding error.
 */
#include "radiolibrary/RadioStation.h"

#include "radiolibrary/JsonFields.h"
#include "radiolibrary/RadioReference.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <utility>

namespace tess {

// Steps the finder from boundary to boundary to the end of the text; e.g. an "e" followed by a
// combining accent counts 1, and empty text counts 0.
int userPerceivedLength(const std::string& text) {
    const QString string = QString::fromStdString(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

Expected<QUrl, RadioError> RadioStation::resolvedURL(const QUrl& directory) const {
    return RadioReference::resolve(catalog, directory);
}

bool RadioStation::isValid(const QUrl& directory) const {
    // && stops early, so the reference is resolved only once the id and title have passed.
    return !id.empty() && userPerceivedLength(id) <= kMaxIdCharacters && !title.empty() &&
           resolvedURL(directory).has_value();
}

nlohmann::json RadioStation::toJson() const {
    return nlohmann::json{
        {"id", id}, {"title", title}, {"description", description}, {"catalog", catalog}};
}

Expected<RadioStation, DecodingError> RadioStation::fromJson(const nlohmann::json& value,
                                                             const std::string& where) {
    JsonFields fields(value, where);
    RadioStation station;
    station.id = fields.text("id");
    station.title = fields.text("title");
    station.description = fields.text("description");
    station.catalog = fields.text("catalog");
    return fields.result(std::move(station));
}

}  // namespace tess
