#pragma once

#include "library/PresetCatalogue.h"
#include "platform/Expected.h"
#include "studio/RavellineProject.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// The rules a project document must meet to be opened, in the order they are checked.
enum class ProjectRule {
    version,         // version is 1 (checked before anything is migrated)
    scene,           // 0 <= scene < the number of scenes
    format,          // resolution 720, 1080 or 2160; fps 24, 30, 60 or 120
    aspect,          // the display text of a canvas shape
    appearance,      // a valid look
    barsPerSection,  // absent, or 1...2^61-1
    timeline,        // absent, or a well-formed timeline over the scenes
    visualPresets,   // every key a scene and every look valid
    soundtrack,      // absent, or a local file URL
    timelineLength,  // the last section ends by the soundtrack's end + 0.05 s
};

// Why a document was not opened: the rule it broke (none when it could not be read, decoded or
// migrated) and the description that follows "Cannot open project: ".
struct ProjectRefusal {
    std::optional<ProjectRule> rule;
    std::string description;

    // "Cannot open project: " and the description.
    std::string message() const;
};

namespace ProjectOpening {

// Documents larger than this are not projects.
inline constexpr std::uintmax_t kMaxBytes = 16u << 20;
// How far the timeline may run past the soundtrack's end, in seconds.
inline constexpr double kLengthTolerance = 0.05;

// Decodes, migrates and checks a document before anything of it is used: the version first, then
// the migration to today's catalogue, then every other rule but the timeline's length, which needs
// the opened soundtrack. A refused document changes nothing. Every look value of an opened
// document is held to the inspector's range of it (LookRange).
Expected<RavellineProject, ProjectRefusal> read(std::string_view text,
                                                const PresetCatalogue& catalogue);

// The same for a file: only a regular file of at most kMaxBytes is read, never a pipe or a
// device.
Expected<RavellineProject, ProjectRefusal> readFile(const std::filesystem::path& file,
                                                    const PresetCatalogue& catalogue);

// The last rule, once the document's soundtrack is open: the timeline ends no later than
// kLengthTolerance after the soundtrack (of duration 0 when there is none).
std::optional<ProjectRefusal> checkLength(const RavellineProject& project,
                                          std::optional<double> soundtrackDuration);

}  // namespace ProjectOpening

}  // namespace tess
