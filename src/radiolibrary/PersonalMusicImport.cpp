#include "radiolibrary/PersonalMusicImport.h"

#include "audio/AudioDecoder.h"
#include "audio/AudioProbe.h"
#include "audio/SecurityScopedAccess.h"
#include "platform/AudioFileTypes.h"
#include "platform/DocumentFile.h"
#include "platform/Paths.h"
#include "radiolibrary/FileNameTitle.h"
#include "radiolibrary/HashingFileWriter.h"
#include "radiolibrary/LocalizedText.h"
#include "radiolibrary/RadioCatalog.h"
#include "radiolibrary/RadioFiles.h"
#include "radiolibrary/RadioStrings.h"
#include "radiolibrary/StagingFolder.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <vector>

namespace tess {
namespace {

namespace fs = std::filesystem;
using Result = RadioResult<PersonalImport>;

class Importer {
public:
    Importer(fs::path folder, fs::path importFolder, const CancelToken& cancel)
        : folder_(std::move(folder)), importFolder_(std::move(importFolder)), cancel_(cancel) {}

    Result run();

private:
    std::optional<RadioFailure> enumerate();
    // The track of one candidate; nothing when the candidate is skipped.
    RadioResult<std::optional<RadioTrack>> importOne(const fs::path& candidate);

    fs::path folder_;
    fs::path importFolder_;
    const CancelToken& cancel_;
    std::vector<fs::path> candidates_;
};

std::optional<RadioFailure> Importer::enumerate() {
    std::error_code error;
    fs::recursive_directory_iterator it(folder_, fs::directory_options::skip_permission_denied,
                                        error);
    if (error) {
        return PersonalRadioMusic::FolderError::unreadable();
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (cancel_.isCancelled()) {
            return Cancellation{};
        }
        const fs::path& path = it->path();
        const fs::file_status status = it->symlink_status(error);
        if (error) {
            return radio_files::readError(path, error.value());
        }
        // Links are neither followed nor descended into; hidden files and folders are left out.
        if (fs::is_symlink(status) || path.filename().string().front() == '.') {
            if (fs::is_directory(status)) {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (!fs::is_regular_file(status) || !AudioFileTypes::isAudioFileName(path)) {
            continue;
        }
        candidates_.push_back(path);
        if (candidates_.size() > PersonalMusicImport::kMaxCandidates) {
            return PersonalRadioMusic::FolderError::tooMany();
        }
    }
    // A failed step ends the enumeration with the error set.
    if (error) {
        return radio_files::readError(folder_, error.value());
    }
    return std::nullopt;
}

// The length the list shows. A file whose container states none has it guessed from the bit
// rate of its first frames (an MP3 of varying bit rate without its header), which can be off by
// half or more: its decoded samples tell instead. None when they cannot be read.
std::optional<double> songLength(const fs::path& copy, const AudioProbeResult& probed) {
    if (!probed.durationEstimated) {
        return probed.durationSeconds;
    }
    const auto decoded = AudioDecoder::decode(copy);
    if (!decoded || (*decoded)->sampleRate() <= 0) {
        return std::nullopt;
    }
    return static_cast<double>((*decoded)->frames()) / (*decoded)->sampleRate();
}

RadioResult<std::optional<RadioTrack>> Importer::importOne(const fs::path& candidate) {
    const std::optional<RadioTrack> skipped;
    const auto size = radio_files::regularFileSize(candidate);
    if (!size || !size->has_value() || **size < 1 ||
        **size > static_cast<std::uintmax_t>(RadioTrack::kMaxByteCount)) {
        return skipped;
    }
    const std::string id = radio_files::newUuid();
    const fs::path copy = importFolder_ / (id + "." + AudioFileTypes::lowerExtension(candidate));
    // A new name in the staging folder, which goes away as a whole on failure.
    HashingFileWriter writer(copy);
    if (writer.open()) {
        return skipped;
    }
    const auto read = radio_files::streamFile(candidate, [&](std::string_view piece) {
        return !cancel_.isCancelled() &&
               writer.bytes() + static_cast<std::int64_t>(piece.size()) <=
                   RadioTrack::kMaxByteCount &&
               writer.write(piece);
    });
    if (cancel_.isCancelled()) {
        return Unexpected(Cancellation{});
    }
    if (!read || *read != static_cast<std::uintmax_t>(writer.bytes()) || writer.commit()) {
        return skipped;
    }
    // From here the copy exists; a skipped song takes it away again.
    const auto probed = AudioProbe::probe(copy);
    const std::optional<double> length = probed ? songLength(copy, *probed) : std::nullopt;
    const bool playable = probed && length && std::isfinite(*length) && *length > 0 &&
                          *length <= RadioTrack::kMaxDuration && probed->audioTracks > 0;
    if (!playable) {
        radio_files::removeQuietly(copy);
        return skipped;
    }
    return std::optional<RadioTrack>(
        RadioTrack{id, FileNameTitle::ofFile(candidate), radio_strings::kPersonalGenre, *length,
                   copy.filename().string(), writer.digestHex(), writer.bytes()});
}

Result Importer::run() {
    if (auto failed = enumerate()) {
        return Unexpected(*failed);
    }
    // File-browser order of the full paths; equal names keep the order they were found in.
    const LocalizedText text;
    std::stable_sort(candidates_.begin(), candidates_.end(),
                     [&text](const fs::path& a, const fs::path& b) {
                         return text.less(a.string(), b.string());
                     });
    RadioCatalog catalog{RadioCatalog::kVersion, FileNameTitle::ofFolder(folder_), {}};
    int skipped = 0;
    for (const fs::path& candidate : candidates_) {
        if (cancel_.isCancelled()) {
            return Unexpected(Cancellation{});
        }
        auto track = importOne(candidate);
        if (!track) {
            return Unexpected(track.error());
        }
        if (track->has_value()) {
            catalog.tracks.push_back(std::move(**track));
        } else {
            ++skipped;
        }
    }
    if (cancel_.isCancelled()) {
        return Unexpected(Cancellation{});
    }
    if (catalog.tracks.empty()) {
        return Unexpected(PersonalRadioMusic::FolderError::empty());
    }
    const fs::path catalogueFile = importFolder_ / PersonalMusicImport::kCatalogueFileName;
    // Songs are named relative to the catalogue, so the check holds wherever the folder goes.
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(catalogueFile.string()));
    const auto encoded = catalog.encode();
    if (!encoded) {
        return Unexpected(RadioError::invalidCatalog());
    }
    if (auto checked = RadioCatalog::decode(*encoded, url); !checked) {
        return Unexpected(checked.error());
    }
    if (auto failed = writeFileAtomically(
            catalogueFile, *encoded, {FileAccess::ownerOnly, ExistingEntry::regularFileOnly})) {
        return Unexpected(radio_files::writeError(catalogueFile, failed->reason));
    }
    return PersonalImport{url, skipped};
}

}  // namespace

fs::path PersonalMusicImport::defaultRoot() {
    return Paths::dataDir() / "PersonalRadio";
}

RadioResult<PersonalImport> PersonalMusicImport::importFolder(const fs::path& folder,
                                                              const fs::path& root,
                                                              const CancelToken& cancel) {
    const SecurityScopedAccess access(folder);
    // Copied into a staging folder and moved into place whole: an import that fails, is
    // cancelled or is killed never leaves a partial folder of songs under its real name.
    auto staging = StagingFolder::create(root);
    if (!staging) {
        return Unexpected(staging.error());
    }
    auto imported = Importer(folder, (*staging)->path(), cancel).run();
    if (!imported) {
        return imported;
    }
    const std::string name = radio_files::newUuid();
    if (auto failed = (*staging)->install(name, /*shared=*/false)) {
        return Unexpected(*failed);
    }
    const fs::path catalogue = root / name / kCatalogueFileName;
    imported->url = QUrl::fromLocalFile(QString::fromStdString(catalogue.string()));
    return imported;
}

void PersonalMusicImport::removeCopy(const std::optional<QUrl>& catalog, const fs::path& root) {
    if (!catalog || !catalog->isLocalFile() ||
        catalog->fileName() != QLatin1String(kCatalogueFileName)) {
        return;
    }
    const fs::path importFolder = fs::path(catalog->toLocalFile().toStdString()).parent_path();
    if (!isUuidText(importFolder.filename().string())) {
        return;
    }
    const auto standardized = [](const fs::path& path) {
        std::string text = path.lexically_normal().string();
        while (text.size() > 1 && text.back() == '/') {
            text.pop_back();
        }
        return text;
    };
    if (standardized(importFolder.parent_path()) != standardized(root)) {
        return;
    }
    radio_files::removeQuietly(importFolder);
}

}  // namespace tess
