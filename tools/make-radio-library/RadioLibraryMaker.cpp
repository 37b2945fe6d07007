/*
 * Turns a folder into a radio library. audioFiles lists the candidate files in sorted relative
 * order, and trackFor probes, sizes and hashes each one into a RadioTrack or rejects it. make
 * gathers the tracks into a catalogue with one all-music station and renders both documents as
 * pretty JSON. It decodes the catalogue text again through RadioCatalog::decode before anything is
 * written, so a catalogue that check refuses never reaches disk. The two files are then written
 * one after the other with writeAtomically, and a failure on the second leaves the first already
 * replaced.
 */
#include "RadioLibraryMaker.h"

#include "audio/AudioProbe.h"
#include "platform/AudioFileTypes.h"
#include "platform/DocumentFile.h"
#include "platform/JsonWriter.h"
#include "platform/Utf8.h"
#include "radiolibrary/FileNameTitle.h"
#include "radiolibrary/RadioFiles.h"
#include "radiolibrary/Sha256.h"

#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

namespace tess {
namespace {

namespace fs = std::filesystem;
using Result = Expected<RadioLibraryMaker::Made, std::string>;

// Names are hashed into version 5 UUIDs under this namespace.
const QUuid kIdNamespace(QStringLiteral("{6f1c2b7e-5a43-4f0e-9d3c-7b1e2a9c4d58}"));

// Regular audio files below `folder`, by relative path; hidden entries and links are left out.
std::vector<fs::path> audioFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // The error_code overloads are used, so a failed step of the walk, or of symlink_status below,
    // ends the loop with the files found so far instead of throwing.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const auto status = it->symlink_status(error);
        const bool hidden = it->path().filename().string().front() == '.';
        if (hidden || fs::is_symlink(status)) {
            if (fs::is_directory(status)) {
                // Skipping a hidden or linked folder must also stop the walk from descending into
                // it; continue alone would still visit its contents.
                it.disable_recursion_pending();
            }
            continue;
        }
        if (fs::is_regular_file(status) && AudioFileTypes::isAudioFileName(it->path())) {
            // Paths are kept relative to the folder, because ids, titles and URL references are
            // all built from the relative form.
            files.push_back(it->path().lexically_relative(folder));
        }
    }
    // Sorting makes the track order independent of the order in which the file system yields
    // entries, so a rerun on the same folder gives the same catalogue.
    std::sort(files.begin(), files.end());
    return files;
}

// A relative URL reference for a relative path: each segment percent-encoded.
std::string reference(const fs::path& relative) {
    std::string out;
    for (const auto& segment : relative) {
        if (!out.empty()) {
            out += '/';
        }
        // Each segment is encoded on its own and joined with '/', so a slash is only ever a
        // separator: "My Songs/a#1.mp3" becomes "My%20Songs/a%231.mp3".
        out += QUrl::toPercentEncoding(QString::fromStdString(segment.string())).toStdString();
    }
    return out;
}

std::optional<RadioTrack> trackFor(const fs::path& folder, const fs::path& relative,
                                   const std::string& genre) {
    // A catalogue refers to its songs by URL, which holds UTF-8 text: a name that is not valid
    // UTF-8 could not be found again through it.
    if (!isValidUtf8(relative.native())) {
        return std::nullopt;
    }
    const fs::path file = folder / relative;
    // A file is rejected when the probe cannot read it, when it has no audio track, or when its
    // length is not finite, not positive or above RadioTrack::kMaxDuration.
    const auto probed = AudioProbe::probe(file);
    if (!probed || probed->audioTracks == 0 || !std::isfinite(probed->durationSeconds) ||
        probed->durationSeconds <= 0 || probed->durationSeconds > RadioTrack::kMaxDuration) {
        return std::nullopt;
    }
    Sha256 hasher;
    // The file is read through once in pieces for the SHA-256. The byte count streamFile returns
    // is then checked: a missing count, an empty file or one above RadioTrack::kMaxByteCount drops
    // the track.
    const auto size = radio_files::streamFile(file, [&hasher](std::string_view piece) {
        hasher.add(piece);
        return true;
    });
    if (!size || *size < 1 || *size > static_cast<std::uintmax_t>(RadioTrack::kMaxByteCount)) {
        return std::nullopt;
    }
    // The id is a name-based UUID of the relative path, upper-cased and without braces. The same
    // file at the same place gets the same id on every run, while moving or renaming it gives a
    // new id.
    const QString id = QUuid::createUuidV5(kIdNamespace, QString::fromStdString(relative.string()))
                           .toString(QUuid::WithoutBraces)
                           .toUpper();
    return RadioTrack{id.toStdString(),
                      FileNameTitle::ofFile(relative),
                      genre,
                      probed->durationSeconds,
                      reference(relative),
                      hasher.finishHex(),
                      static_cast<std::int64_t>(*size)};
}

std::optional<std::string> pretty(const nlohmann::json& document) {
    return JsonWriter::write(document, JsonWriter::Style::pretty).text;
}

}  // namespace

Result RadioLibraryMaker::make(const fs::path& folder, const Options& options) {
    Made made;
    made.catalog.title =
        !options.title.empty() ? options.title : FileNameTitle::ofFolder(fs::absolute(folder));
    for (const fs::path& relative : audioFiles(folder)) {
        if (auto track = trackFor(folder, relative, options.genre)) {
            made.catalog.tracks.push_back(std::move(*track));
        } else {
            made.skipped.push_back(relative);
        }
    }
    if (made.catalog.tracks.empty()) {
        // Nothing is written when no file qualifies.
        return Unexpected("No playable audio files in " + folder.string());
    }
    if (made.catalog.tracks.size() > RadioCatalog::kMaxTracks) {
        return Unexpected("More than 500 audio files in " + folder.string());
    }
    // The single station refers to the catalogue by the relative name "catalog.json", the file
    // written beside stations.json below.
    made.directory.stations.push_back(RadioStation{RadioStation::kAllMusicId, options.stationTitle,
                                                   options.stationDescription, "catalog.json"});
    const auto catalogueText = pretty(made.catalog.toJson());
    const auto directoryText = pretty(made.directory.toJson());
    if (!catalogueText || !directoryText) {
        return Unexpected("The documents could not be written as JSON");
    }
    const fs::path catalogueFile = folder / "catalog.json";
    // The text is decoded again with the absolute file URL it will have once written; any error
    // stops make before either file is touched.
    const QUrl catalogURL =
        QUrl::fromLocalFile(QString::fromStdString(fs::absolute(catalogueFile).string()));
    if (auto checked = RadioCatalog::decode(*catalogueText, catalogURL); !checked) {
        return Unexpected("The catalogue would not be accepted: " + describe(checked.error()));
    }
    for (const auto& [name, text] :
         {std::pair{"catalog.json", *catalogueText}, std::pair{"stations.json", *directoryText}}) {
        if (auto failed = writeAtomically(folder / name, text)) {
            return Unexpected(*failed);
        }
    }
    return made;
}

}  // namespace tess
