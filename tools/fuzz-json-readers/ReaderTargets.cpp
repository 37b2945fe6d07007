/*
 * Passes one document through the program's JSON readers and checks that what each one accepts
 * survives being written and read again. feed always runs the generic reader, the favorites backup
 * reader and the stored-value decoders, then the targets chosen by the document's kind. File-based
 * targets rebuild a scratch tree under work in the folder before each use. Every broken property
 * increments a failure count and saves the offending document under failures, numbered by that
 * count, so the same input can be replayed.
 */
#include "ReaderTargets.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

#include "library/FavoritesBackup.h"
#include "library/ProjectMPresets.h"
#include "library/VisualizerPool.h"
#include "library/VisualizerRandomizerGroup.h"
#include "platform/JsonReader.h"
#include "platform/JsonWriter.h"
#include "platform/SettingsStore.h"
#include "radiolibrary/RadioCatalog.h"
#include "radiolibrary/RadioStationDirectory.h"
#include "studio/RavellineProject.h"

namespace tess::fuzz {

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first; the stream reports no failure to the caller.
void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool sameValue(const SettingsValue& a, const SettingsValue& b) {
    const double* x = std::get_if<double>(&a);
    const double* y = std::get_if<double>(&b);
    // NaN never compares equal to itself, so two NaN doubles count as the same value; every other
    // pair is compared by the variant's own equality.
    if (x != nullptr && y != nullptr && std::isnan(*x)) {
        return std::isnan(*y);
    }
    return a == b;
}

// Names the bundled file that a kind replaces; nullptr tells library to place the document some
// other way.
const char* fileOf(ReaderTargets::Kind kind) {
    switch (kind) {
        case ReaderTargets::Kind::catalogue:
            return "catalog.json";
        case ReaderTargets::Kind::naming:
            return "naming.json";
        case ReaderTargets::Kind::legacy:
            return "legacy-identities.json";
        case ReaderTargets::Kind::retired:
            return "retired-presets.json";
        default:
            return nullptr;
    }
}

}  // namespace

ReaderTargets::ReaderTargets(fs::path folder) : folder_(std::move(folder)) {
    reset();
}

void ReaderTargets::reset() {
    std::error_code error;
    // The error_code overload keeps a missing work folder from throwing, while create_directories
    // still throws if the folder cannot be made.
    fs::remove_all(folder_ / "work", error);
    fs::create_directories(folder_ / "work");
}

void ReaderTargets::check(bool holds, const char* what, const std::string& text) {
    if (holds) {
        return;
    }
    // The count is incremented before the path is built, so kept documents are numbered 1.json,
    // 2.json and so on.
    ++failures_;
    const fs::path kept = folder_ / "failures" / (std::to_string(failures_) + ".json");
    writeFile(kept, text);
    std::cerr << "FAILED: " << what << " (document kept as " << kept << ")\n";
}

void ReaderTargets::feed(Kind kind, const std::string& document) {
    parse(document);
    backup(document);
    storedValues(document);
    // Kinds with no case here, among them the bundled-file kinds, imports and looks, go to library
    // by default. Pool and group documents need nothing beyond the three checks above. Backup is
    // skipped in the switch and handled after it.
    switch (kind) {
        case Kind::settings:
            settings(document);
            break;
        case Kind::project:
            project(document);
            break;
        case Kind::radioCatalogue:
        case Kind::radioDirectory:
            radio(document);
            break;
        case Kind::pool:
        case Kind::group:
        case Kind::backup:
            break;
        default:
            library(kind, document);
            break;
    }
    // Backup documents therefore also reach library, which checks that a damaged backup is kept
    // aside.
    if (kind == Kind::backup) {
        library(kind, document);
    }
}

// The reader itself: whatever it accepts, writes and reads back the same.
void ReaderTargets::parse(const std::string& text) {
    const auto read = JsonReader::parse(text);
    // The reader must report failure exactly when it returns no document.
    check(read.ok() == read.document.has_value(), "JsonReader: status and document disagree", text);
    if (!read.ok()) {
        return;
    }
    // The dump replaces invalid UTF-8 rather than throwing, so the re-read checks that the reader
    // accepts its own accepted content once it has been serialised.
    const std::string written =
        read.document->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto again = JsonReader::parse(written);
    check(again.ok(), "JsonReader: refuses what it accepted, once written", text);
}

void ReaderTargets::backup(const std::string& text) {
    const auto read = FavoritesBackup::read(text);
    // Exactly one of a backup and an error must come back.
    check(read.backup.has_value() != read.error.has_value(),
          "FavoritesBackup: neither or both of document and error", text);
    if (!read.backup) {
        return;
    }
    const auto encoded = read.backup->encoded();
    if (!encoded) {
        return;  // a look with a value JSON cannot carry: refused at writing, as documented
    }
    const auto again = FavoritesBackup::read(*encoded);
    // The round trip must give the same favorites with none unreadable, because the reader wrote
    // the document itself.
    check(again.backup && again.backup->favorites == read.backup->favorites &&
              again.unreadableFavorites == 0,
          "FavoritesBackup: a document it wrote reads back differently", text);
}

void ReaderTargets::storedValues(const std::string& text) {
    // Each decoder returns something only on success; only then must encoding and decoding again
    // give an equal value.
    if (const auto pool = VisualizerPool::decode(text)) {
        check(VisualizerPool::decode(pool->encoded()) == pool,
              "VisualizerPool: reads back differently", text);
    }
    const auto group = VisualizerRandomizerGroup::decode(text);
    if (group.group) {
        const auto again = VisualizerRandomizerGroup::decode(group.group->encoded());
        check(again.group == group.group, "VisualizerRandomizerGroup: reads back differently",
              text);
    }
}

// A Studio project: what it reads, it writes and reads back the same.
void ReaderTargets::project(const std::string& text) {
    const auto decoded = RavellineProject::decode(text);
    if (!decoded) {
        // A refusal must carry a non-empty message.
        check(!decoded.error().message.empty(), "RavellineProject: refused without a word", text);
        return;
    }
    const auto encoded = decoded->encoded();
    if (!encoded) {
        return;  // a number JSON cannot carry: refused at writing, as documented
    }
    const auto again = RavellineProject::decode(*encoded);
    check(again && *again == *decoded,
          "RavellineProject: a document it wrote reads back differently", text);
}

// Radio catalogues and station directories, as a download delivers them.
void ReaderTargets::radio(const std::string& text) {
    const QUrl catalogURL("https://radio.example/lib/catalog.json");
    const QUrl directoryUrl("https://radio.example/lib/stations.json");
    // Both decoders are tried on every document whatever its kind, each with the same source URL
    // both times. Results are compared through toJson, so only what the decoder keeps has to
    // survive, not the original text.
    if (const auto catalog = RadioCatalog::decode(text, catalogURL)) {
        const auto again = RadioCatalog::decode(catalog->toJson().dump(), catalogURL);
        check(again && again->toJson() == catalog->toJson(),
              "RadioCatalog: a document it wrote reads back differently", text);
    }
    if (const auto directory = RadioStationDirectory::decode(text, directoryUrl)) {
        const auto again = RadioStationDirectory::decode(directory->toJson().dump(), directoryUrl);
        check(again && again->toJson() == directory->toJson(),
              "RadioStationDirectory: a document it wrote reads back differently", text);
    }
}

// The settings file: a value read is a value kept through a write; a file refused is kept aside
// whole.
void ReaderTargets::settings(const std::string& text) {
    // Clears the scratch folder so that files kept aside by earlier documents cannot be mistaken
    // for this document's.
    reset();
    const fs::path file = folder_ / "work" / "settings.json";
    writeFile(file, text);
    std::map<std::string, SettingsValue> loaded;
    {
        // The store lives in this block, so it is destroyed before the file is opened a second
        // time below.
        const auto store = SettingsStore::forFile(file, loop_);
        if (!store->movedAsideFile().empty()) {
            // A refused file must be kept aside byte for byte, and an error must be given with it.
            check(readFile(store->movedAsideFile()) == text,
                  "SettingsStore: the file kept aside differs from the file", text);
            check(!store->lastError().empty(), "SettingsStore: kept aside without a word", text);
            return;
        }
        for (const auto& key : store->keys()) {
            loaded.emplace(key, *store->value(key));
        }
        // Setting one extra key gives the store a change to write, and flush must report success.
        store->setBool("Fuzz.touched", true);
        check(store->flush(), "SettingsStore: a write failed", text);
    }
    const auto reopened = SettingsStore::forFile(file, loop_);
    // The file the store wrote must not be refused, and each value read at first must still be
    // present and equal after the rewrite.
    check(reopened->movedAsideFile().empty(), "SettingsStore: refuses its own file", text);
    for (const auto& [key, value] : loaded) {
        const auto again = reopened->value(key);
        check(again && sameValue(*again, value), "SettingsStore: a value changed through a write",
              text);
    }
}

// The library built on a damaged catalogue file, stored looks or backup.
void ReaderTargets::library(Kind kind, const std::string& text) {
    reset();
    const fs::path work = folder_ / "work";
    const fs::path bundled = work / "bundled";
    const fs::path imported = work / "imported";
    const fs::path backups = work / "backups";
    // The baseline is a one-entry bundled catalogue with the favorites "a" and "native:3".
    // Depending on its kind, the damaged text then replaces a bundled file, the imports file, the
    // stored looks bytes or the backup file.
    writeFile(bundled / "catalog.json",
              R"([{"id":"a","path":"a.milk","title":"A","category":"G"}])");
    auto store = SettingsStore::inMemory();
    store->setStringList(ProjectMPresets::kFavoritesKey, {"a", "native:3"});
    if (const char* name = fileOf(kind)) {
        writeFile(bundled / name, text);
    } else if (kind == Kind::imports) {
        writeFile(imported / "imports.json", text);
    } else if (kind == Kind::looks) {
        store->setBytes(ProjectMPresets::kAppearancesKey, std::string_view(text));
    } else if (kind == Kind::backup) {
        // The stored favorites are removed for a backup document, so that the backup file is the
        // only place favorites can come from.
        store->remove(ProjectMPresets::kFavoritesKey);
        writeFile(backups / "Favorites-Ravelline.json", text);
    }
    ProjectMPresets::Options options;
    options.bundledRoot = bundled;
    options.importedRoot = imported;
    options.defaults = store.get();
    options.favoritesBackupDirectory = backups;
    ProjectMPresets presets(options);

    std::set<std::string> ids;
    for (const auto& entry : presets.catalogue().entries()) {
        // insert reports false for an id already seen, so any duplicate entry in the built
        // catalogue counts as a failure.
        check(ids.insert(entry.id).second, "PresetCatalogue: an id listed twice", text);
    }
    // While the catalogue is incomplete, the stored favorites must stay exactly as they were set.
    // Backup and looks kinds are left out of this check because for them the catalogue file was
    // not damaged.
    if (kind != Kind::backup && kind != Kind::looks && !presets.catalogue().isComplete()) {
        check(store->stringListValue(ProjectMPresets::kFavoritesKey) ==
                  SettingsStringList{"a", "native:3"},
              "Favorites: stored favorites changed while the catalogue was incomplete", text);
    }
    if (kind == Kind::backup) {
        // A backup that was not taken whole is kept aside before anything replaces it.
        const auto read = FavoritesBackup::read(text);
        if (!read.backup || read.unreadableFavorites > 0) {
            bool kept = false;
            // Some file in the backups folder must equal the damaged text byte for byte; the ||
            // stops reading files once one matches.
            for (const auto& entry : fs::directory_iterator(backups)) {
                kept = kept || readFile(entry.path()) == text;
            }
            check(kept, "Favorites: an unreadable backup was not kept aside", text);
        }
    }
    (void)presets.exportFavorites();
    // The export result is discarded and the toggle's effect is not checked; both are called so
    // that the damaged state also passes through them.
    presets.toggleFavorite(1, std::nullopt);
}

}  // namespace tess::fuzz
