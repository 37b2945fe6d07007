#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "visuals/VisualPreset.h"

namespace tess {

// Why a favorites backup could not be read. Documents that are not what they claim carry the
// domain "Tessaluvine.FavoritesBackup" and code 1; a document that is not valid JSON, or lacks a
// required value or holds one of the wrong type, carries the decoding domain instead.
struct FavoritesBackupError {
    static constexpr const char* kDecodingDomain = "Tessaluvine.JSONDecoding";
    // A backup file that could not be read at all.
    static constexpr const char* kFileDomain = "Tessaluvine.File";

    std::string domain;
    int code = 1;
    std::string message;

    bool isDecodingError() const { return domain == kDecodingDomain; }
};

// The favorites backup document: the user's favorite visualizers with their names and looks.
struct FavoritesBackup {
    using Clock = std::chrono::system_clock;
    using Time = std::chrono::sys_seconds;

    // Limits that bound the work spent on a foreign file.
    static constexpr std::size_t kMaxBytes = 10'000'000;
    static constexpr std::size_t kMaxFavorites = 100'000;
    static constexpr std::size_t kMaxIdentityBytes = 4096;
    static constexpr int kVersion = 2;

    struct Favorite {
        std::string id;
        std::optional<std::string> name;  // informational only
        std::optional<VisualPreset> appearance;

        bool operator==(const Favorite&) const = default;
    };

    std::string format;
    int version = kVersion;
    Time savedAt{};
    std::vector<Favorite> favorites;

    // A new document of the current version, one favorite per identity in ascending order.
    FavoritesBackup(const std::set<std::string>& ids,
                    const std::map<std::string, VisualPreset>& appearances,
                    const std::function<std::optional<std::string>(const std::string&)>& name,
                    Time now);

    // The document as pretty JSON with sorted keys and unescaped slashes; nothing when a look
    // holds a value JSON cannot carry.
    std::optional<std::string> encoded() const;

    struct ReadResult;
    // Checks the size, then decodes, then checks the format, version, count and identities.
    // Repeated ids, and ids that name no visualizer, are allowed. A favorite whose look does not
    // decode or is not valid cannot be read: it is left out and counted, and the rest is read.
    static ReadResult read(std::string_view data);

    // "yyyy-MM-ddTHH:mm:ssZ", and the reverse (a UTC offset "+hh:mm" is accepted too).
    static std::string formatDate(Time time);
    static std::optional<Time> parseDate(std::string_view text);

private:
    FavoritesBackup() = default;
};

// The outcome of reading a backup: the document, or why it was refused.
struct FavoritesBackup::ReadResult {
    std::optional<FavoritesBackup> backup;
    std::optional<FavoritesBackupError> error;
    // Favorites of the document left out because their looks could not be read.
    std::size_t unreadableFavorites = 0;
};

}  // namespace tess
