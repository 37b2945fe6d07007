/*
 * Converts a favorite song to and from JSON and checks whether it can still be used. Reading
 * records each failure in one JsonFields object, whose result() gives either the song or the
 * error; only a bad track returns early. URLs are written fully encoded and read in strict mode,
 * and the optional folder bookmark travels as base64 text.
 */
#include "radiolibrary/FavoriteRadioSong.h"

#include "radiolibrary/JsonFields.h"
#include "radiolibrary/RadioCatalog.h"
#include "radiolibrary/RadioReference.h"
#include "radiolibrary/RadioStrings.h"

#include <QByteArray>
#include <utility>

namespace tess {
namespace {

std::string urlText(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded).toStdString();
}

QUrl readUrl(JsonFields& fields, std::string_view key) {
    const std::string text = fields.text(key);
    // A failure that text() already recorded is not reported a second time as a wrong format.
    if (!fields.ok()) {
        return {};
    }
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    // The URL is returned even when it fails, so the caller can keep going; the failure lives in
    // fields.
    if (text.empty() || !url.isValid()) {
        fields.fail(JsonFields::wrongFormat(fields.path(key)));
    }
    return url;
}

std::optional<Bookmark> readBookmark(JsonFields& fields, std::string_view key) {
    const nlohmann::json* value = fields.optionalMember(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        fields.fail(JsonFields::wrongFormat(fields.path(key)));
        return std::nullopt;
    }
    const auto& text = value->get_ref<const std::string&>();
    // AbortOnBase64DecodingErrors makes any character outside the base64 alphabet fail the decode
    // instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        fields.fail(JsonFields::wrongFormat(fields.path(key)));
        return std::nullopt;
    }
    return Bookmark(decoded.decoded.begin(), decoded.decoded.end());
}

}  // namespace

bool FavoriteRadioSong::isValid() const {
    // A local file source passes this check; a remote one must be a remote address that
    // RadioReference allows.
    if (!sourceURL.isLocalFile() && !RadioReference::isAllowedRemote(sourceURL)) {
        return false;
    }
    if (sourceURL.isLocalFile() != catalogURL.isLocalFile()) {
        return false;
    }
    // The track is encoded into a one-track catalogue and decoded again against catalogURL, so a
    // track that the catalogue's decoder would reject makes the favorite invalid.
    const RadioCatalog single{
        RadioCatalog::kVersion, radio_strings::kFavoriteCatalogueTitle, {track}};
    const auto encoded = single.encode();
    return encoded.has_value() && RadioCatalog::decode(*encoded, catalogURL).has_value();
}

nlohmann::json FavoriteRadioSong::toJson() const {
    nlohmann::json out{{"track", track.toJson()},
                       {"sourceURL", urlText(sourceURL)},
                       {"catalogURL", urlText(catalogURL)},
                       {"stationID", stationId}};
    if (folderBookmark) {
        const QByteArray bytes(reinterpret_cast<const char*>(folderBookmark->data()),
                               static_cast<qsizetype>(folderBookmark->size()));
        out["folderBookmark"] = bytes.toBase64().toStdString();
    }
    return out;
}

Expected<FavoriteRadioSong, DecodingError> FavoriteRadioSong::fromJson(const nlohmann::json& value,
                                                                       const std::string& where) {
    JsonFields fields(value, where);
    FavoriteRadioSong song;
    if (const nlohmann::json* track = fields.member("track")) {
        auto decoded = RadioTrack::fromJson(*track, fields.path("track"));
        // A bad track returns its own error at once, before the URLs and the other fields are
        // read.
        if (!decoded) {
            return Unexpected(decoded.error());
        }
        song.track = std::move(decoded).value();
    }
    song.sourceURL = readUrl(fields, "sourceURL");
    song.catalogURL = readUrl(fields, "catalogURL");
    song.stationId = fields.text("stationID");
    song.folderBookmark = readBookmark(fields, "folderBookmark");
    return fields.result(std::move(song));
}

}  // namespace tess
