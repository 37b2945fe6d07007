/*
 * Converts a project between its JSON text and the struct, and prepares a decoded project for
 * opening. Writing goes through to_json and JsonWriter. Reading goes through JsonReader and
 * from_json, which reads each field with the studio_json helpers and the scene-map readers; decode
 * catches what they throw and returns it as a StudioError. remapped moves every scene index to the
 * catalogue's current numbering, and soundtrackFile turns the stored address into a local path.
 */
#include "studio/RavellineProject.h"

#include "platform/DocumentFieldError.h"
#include "platform/JsonReader.h"
#include "platform/JsonWriter.h"
#include "studio/LookMigration.h"
#include "studio/StudioJson.h"
#include "studio/StudioStrings.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

namespace tess {
namespace {

using nlohmann::json;

// Writes the key only when the optional holds a value, so a none field is left out of the document
// rather than written as null.
template <typename T>
void putOptional(json& object, const char* key, const std::optional<T>& value) {
    if (value) {
        object[key] = *value;
    }
}

std::string toBase64(const std::vector<std::uint8_t>& bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    return raw.toBase64().toStdString();
}

// With AbortOnBase64DecodingErrors, any character outside the alphabet makes the result false, and
// the whole document then fails naming the bookmark field.
std::vector<std::uint8_t> fromBase64(const std::string& text) {
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw DocumentFieldError::wrongKind(studio_json::fieldWords("soundtrackBookmark"),
                                            strings::studio::kBase64);
    }
    return std::vector<std::uint8_t>(decoded.decoded.begin(), decoded.decoded.end());
}

// Checks the text's form as a strict URL and returns it unchanged; empty text is refused too.
// Whether it names a local file is left to soundtrackFile.
std::string urlText(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (text.empty() || !url.isValid()) {
        throw DocumentFieldError::wrongKind(studio_json::fieldWords("soundtrack"),
                                            strings::studio::kAnAddress);
    }
    return text;
}

// Absent or null gives none; a present member that is not a string throws from readString.
std::optional<std::string> optionalString(const json& object, const char* key) {
    if (!studio_json::member(object, key, false)) {
        return std::nullopt;
    }
    return studio_json::readString(object, key);
}

std::optional<bool> optionalBool(const json& object, const char* key) {
    if (!studio_json::member(object, key, false)) {
        return std::nullopt;
    }
    return studio_json::readBool(object, key);
}

}  // namespace

void to_json(json& object, const RavellineProject& project) {
    // The required fields are always written, even when they hold defaults such as a resolution of
    // 0.
    object = json{{"version", project.version},       {"scene", project.scene},
                  {"appearance", project.appearance}, {"aspect", project.aspect},
                  {"resolution", project.resolution}, {"fps", project.fps}};
    putOptional(object, "soundtrack", project.soundtrack);
    putOptional(object, "timeline", project.timeline);
    putOptional(object, "studioEnabled", project.studioEnabled);
    if (project.visualPresets) {
        object["visualPresets"] = lookTableToJson(*project.visualPresets);
    }
    putOptional(object, "barsPerSection", project.barsPerSection);
    if (project.effectIdentities) {
        object["effectIdentities"] = identityTableToJson(*project.effectIdentities);
    }
    putOptional(object, "bundledSoundtrack", project.bundledSoundtrack);
    if (project.soundtrackBookmark) {
        object["soundtrackBookmark"] = toBase64(*project.soundtrackBookmark);
    }
    putOptional(object, "loopPlayback", project.loopPlayback);
}

void from_json(const json& object, RavellineProject& project) {
    // Fields are read into a local project that reaches the target only after every read succeeds,
    // so a throw partway through leaves the caller's project as it was. The order of the reads
    // decides which fault is reported when a document has several.
    RavellineProject read;
    read.version = studio_json::readInt64(object, "version");
    if (const auto soundtrack = optionalString(object, "soundtrack")) {
        read.soundtrack = urlText(*soundtrack);
    }
    read.scene = studio_json::readScene(object, "scene");
    read.appearance = studio_json::member(object, "appearance", true)->get<VisualPreset>();
    read.aspect = studio_json::readString(object, "aspect");
    read.resolution = studio_json::readInt64(object, "resolution");
    read.fps = studio_json::readInt64(object, "fps");
    if (const json* timeline = studio_json::member(object, "timeline", false)) {
        // Checked here so that a timeline that is not a list fails with a message naming the
        // timeline, not with the library's text.
        if (!timeline->is_array()) {
            throw DocumentFieldError::wrongKind(studio_json::fieldWords("timeline"),
                                                strings::studio::kAList);
        }
        read.timeline = timeline->get<std::vector<StudioSegment>>();
    }
    read.studioEnabled = optionalBool(object, "studioEnabled");
    if (const json* looks = studio_json::member(object, "visualPresets", false)) {
        read.visualPresets = lookTableFromJson(*looks);
    }
    read.barsPerSection = studio_json::readOptionalInt64(object, "barsPerSection");
    if (const json* identities = studio_json::member(object, "effectIdentities", false)) {
        read.effectIdentities = identityTableFromJson(*identities);
    }
    read.bundledSoundtrack = optionalString(object, "bundledSoundtrack");
    if (const auto bookmark = optionalString(object, "soundtrackBookmark")) {
        read.soundtrackBookmark = fromBase64(*bookmark);
    }
    read.loopPlayback = optionalBool(object, "loopPlayback");
    project = std::move(read);
}

Expected<std::string, StudioError> RavellineProject::encoded() const {
    json document;
    // Conversion throws std::invalid_argument for a value that cannot be written, such as a
    // non-finite number in a look.
    try {
        document = *this;
    } catch (const std::invalid_argument& failure) {
        return Unexpected(StudioError{failure.what()});
    }
    JsonWriteResult written = JsonWriter::write(document, JsonWriter::Style::pretty);
    if (!written.ok()) {
        return Unexpected(StudioError{written.error});
    }
    return std::move(*written.text);
}

Expected<RavellineProject, StudioError> RavellineProject::decode(std::string_view text) {
    const JsonReadResult read = JsonReader::parse(text);
    if (!read.ok()) {
        return Unexpected(StudioError{read.error});
    }
    try {
        // DocumentFieldError is itself a json exception, so it is caught first; in the other order
        // every field message would become the generic unreadable-field text.
        return read.document->get<RavellineProject>();
    } catch (const DocumentFieldError& failure) {
        return Unexpected(StudioError{failure.what()});
    } catch (const json::exception& failure) {
        // The library's text is for programmers: the log gets it, the user a sentence.
        qWarning("Project document: %s", failure.what());
        return Unexpected(StudioError{strings::studio::kUnreadableField});
    }
}

Expected<RavellineProject, StudioError> RavellineProject::remapped(
    const PresetCatalogue& catalogue) const {
    // Taken from this project, not the copy, because the copy's identities are replaced only at
    // the end.
    const std::optional<IdentityTable>& identities = effectIdentities;
    RavellineProject copy = *this;

    // Every index goes through the same identities; the first failure ends the migration, and this
    // project is left as it was.
    const SceneMigration live = catalogue.migratedScene(scene, identities);
    if (!live.ok()) {
        return Unexpected(StudioError{live.error->message});
    }
    copy.scene = live.scene;
    // Collects every index the migrated document still refers to, for the rebuilt identity table.
    std::set<int> mentioned = {live.scene};

    if (copy.timeline) {
        for (StudioSegment& segment : *copy.timeline) {
            const SceneMigration moved = catalogue.migratedScene(segment.scene, identities);
            if (!moved.ok()) {
                return Unexpected(StudioError{moved.error->message});
            }
            segment.scene = moved.scene;
            mentioned.insert(moved.scene);
        }
    }
    if (copy.visualPresets) {
        auto looks = LookMigration::migrated(*copy.visualPresets, identities, catalogue);
        if (!looks) {
            return Unexpected(looks.error());
        }
        copy.visualPresets = std::move(looks.value());
        for (const auto& item : *copy.visualPresets) {
            mentioned.insert(item.first);
        }
    }
    // Retirement is judged on the stored index and identities. Example: stored scene 3 is retired
    // and migrates to 5; the appearance becomes the look stored for 5 when visualPresets has one,
    // otherwise 5's defaults.
    if (catalogue.isRetiredScene(scene, identities)) {
        copy.appearance = VisualPreset::defaults(copy.scene);
        if (copy.visualPresets) {
            if (const auto stored = copy.visualPresets->find(copy.scene);
                stored != copy.visualPresets->end()) {
                copy.appearance = stored->second;
            }
        }
    }
    // Rebuilt from the catalogue for the mentioned indices alone, so identities of scenes the
    // document no longer refers to do not carry over.
    copy.effectIdentities = catalogue.identities(mentioned);
    return copy;
}

std::optional<std::filesystem::path> RavellineProject::soundtrackFile() const {
    if (!soundtrack) {
        return std::nullopt;
    }
    const QUrl url(QString::fromStdString(*soundtrack), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("file") || !url.host().isEmpty()) {
        return std::nullopt;
    }
    const QString path = url.toLocalFile();
    // An encoded NUL ("%00") would end the path early where the system reads it, so the file
    // opened would be another one than the address names.
    if (path.isEmpty() || path.contains(QChar(u'\0'))) {
        return std::nullopt;
    }
    return std::filesystem::path(path.toStdString());
}

}  // namespace tess
