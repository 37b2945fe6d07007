#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// What the update feed announces: the newest version, a short note about it and the web page it
// can be downloaded from.
struct UpdateFeedEntry {
    std::string version;
    std::string notes;
    std::string download;

    bool operator==(const UpdateFeedEntry&) const = default;
};

// The update feed: one JSON object {"version": "1.2.0", "notes": "…", "download": "https://…"}.
// "notes" may be absent; everything else about it is checked strictly, and a feed that fails any
// check announces nothing.
class UpdateFeed {
public:
    // A feed larger than this is not an update feed.
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    static constexpr std::size_t kMaxNotesBytes = 4 * 1024;

    struct Result {
        std::optional<UpdateFeedEntry> entry;
        std::string error;  // user-facing; empty when `entry` holds the feed
    };

    static Result parse(std::string_view document);
};

// Orders two versions of dotted whole numbers ("1.10.2"); missing parts count as 0, so "1.2"
// equals "1.2.0". Negative, zero or positive like strcmp; nothing when either is not a version.
std::optional<int> compareVersions(std::string_view a, std::string_view b);

// True when `candidate` is a later version than `current`; false for anything not a version.
bool isNewerVersion(std::string_view candidate, std::string_view current);

}  // namespace tess
