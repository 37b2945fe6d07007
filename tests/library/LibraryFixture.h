#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>

#include "library/ProjectMPresets.h"
#include "platform/SettingsStore.h"

namespace tess::testing {

namespace fs = std::filesystem;

// A folder below the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::random_device random;
        path_ = fs::temp_directory_path() /
                ("tess-library-" + std::to_string(random()) + "-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code error;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One catalogue entry as the stored files spell it. Written out by hand rather than through
// ProjectMPreset::toJson, so the tests hold the reading and writing code to the file format
// itself and not to each other.
inline nlohmann::json presetJson(const std::string& id, const std::string& path,
                                 const std::string& title, const std::string& category,
                                 std::optional<std::string> originalTitle = std::nullopt,
                                 std::optional<std::string> icon = std::nullopt) {
    nlohmann::json object = {{"id", id}, {"path", path}, {"title", title}, {"category", category}};
    if (originalTitle) {
        object["originalTitle"] = *originalTitle;
    }
    if (icon) {
        object["icon"] = *icon;
    }
    return object;
}

// A bundled preset folder and an imported folder in one temporary folder, with the catalogue
// files written from JSON values; files left unset are absent.
class CatalogueFixture {
public:
    fs::path bundled() const { return dir_.path() / "bundled"; }
    fs::path imported() const { return dir_.path() / "imported"; }
    fs::path backups() const { return dir_.path() / "backups"; }
    const fs::path& root() const { return dir_.path(); }

    // Lists are taken as vectors: a braced list of one JSON value would otherwise be that value.
    CatalogueFixture& catalogue(const std::vector<nlohmann::json>& list) {
        return bundledFile("catalog.json", nlohmann::json(list));
    }
    CatalogueFixture& imports(const std::vector<nlohmann::json>& list) {
        writeText(imported() / "imports.json", nlohmann::json(list).dump());
        return *this;
    }
    CatalogueFixture& legacy(const std::vector<std::string>& list) {
        return bundledFile("legacy-identities.json", nlohmann::json(list));
    }
    CatalogueFixture& retired(const std::vector<std::string>& ids) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& id : ids) {
            list.push_back({{"id", id}});
        }
        return bundledFile("retired-presets.json", list);
    }
    CatalogueFixture& naming(const nlohmann::json& object) {
        return bundledFile("naming.json", object);
    }
    CatalogueFixture& bundledFile(const std::string& name, const nlohmann::json& value) {
        writeText(bundled() / name, value.dump());
        return *this;
    }

    ProjectMPresets::Options options(SettingsStore& store) const {
        ProjectMPresets::Options options;
        options.bundledRoot = bundled();
        options.importedRoot = imported();
        options.defaults = &store;
        return options;
    }

private:
    TempDir dir_;
};

// The fixture used by the identity tables: legacy ids a, b, c; the catalogue a, b, d; the
// imported preset x; c retired.
inline void writeMigrationFixture(CatalogueFixture& fixture) {
    fixture
        .catalogue({presetJson("a", "A/a.milk", "Alpha", "Glow/Soft"),
                    presetJson("b", "A/b.milk", "Beta", "Glow"),
                    presetJson("d", "B/d.milk", "Delta", "Abstract/Waves")})
        .imports({presetJson("x", "x.milk", "Ex", "Imported/Mine")})
        .legacy({"a", "b", "c"})
        .retired({"c"});
}

}  // namespace tess::testing
