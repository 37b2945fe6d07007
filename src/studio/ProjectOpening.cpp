#include "studio/ProjectOpening.h"

#include "studio/SocialAspect.h"
#include "studio/StudioStrings.h"
#include "studio/StudioTimeline.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tess {
namespace {

namespace text = strings::studio;
using Result = Expected<RavellineProject, ProjectRefusal>;

Result refuse(std::optional<ProjectRule> rule, std::string description) {
    return Result::failure({rule, std::move(description)});
}

ProjectRefusal corrupt(ProjectRule rule) {
    return {rule, text::kCorruptFile};
}

std::string naming(const char* pattern, const std::filesystem::path& file) {
    std::string message = pattern;
    message.replace(message.find("%1"), 2, file.filename().string());
    return message;
}

bool contains(std::initializer_list<std::int64_t> allowed, std::int64_t value) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Rules 2 to 8 and the soundtrack's location, on a migrated document: the first broken one.
std::optional<ProjectRule> brokenRule(const RavellineProject& project, int sceneCount) {
    if (project.scene < 0 || project.scene >= sceneCount) {
        return ProjectRule::scene;
    }
    if (!contains({720, 1080, 2160}, project.resolution) ||
        !contains({24, 30, 60, 120}, project.fps)) {
        return ProjectRule::format;
    }
    if (!socialAspectFromRaw(project.aspect)) {
        return ProjectRule::aspect;
    }
    if (!project.appearance.isValid()) {
        return ProjectRule::appearance;
    }
    if (project.barsPerSection &&
        (*project.barsPerSection < 1 || *project.barsPerSection > StudioTimeline::kMaxBars)) {
        return ProjectRule::barsPerSection;
    }
    if (project.timeline && !StudioTimeline::valid(*project.timeline, sceneCount)) {
        return ProjectRule::timeline;
    }
    if (project.visualPresets) {
        for (const auto& [scene, look] : *project.visualPresets) {
            if (scene < 0 || scene >= sceneCount || !look.isValid()) {
                return ProjectRule::visualPresets;
            }
        }
    }
    // Only local files are opened as soundtracks; any other address could make the decoder
    // reach out to a network or a device.
    if (project.soundtrack && !project.soundtrackFile()) {
        return ProjectRule::soundtrack;
    }
    return std::nullopt;
}

}  // namespace

std::string ProjectRefusal::message() const {
    return text::kCannotOpenProject + description;
}

namespace ProjectOpening {

Result read(std::string_view document, const PresetCatalog& catalog) {
    if (document.size() > kMaxBytes) {
        return refuse(std::nullopt, text::kProjectTooLarge);
    }
    auto decoded = RavellineProject::decode(document);
    if (!decoded) {
        return refuse(std::nullopt, decoded.error().message);
    }
    // The version first: a newer document is refused for what it is, not for a migration error.
    if (decoded->version != 1) {
        return Result::failure(corrupt(ProjectRule::version));
    }
    auto migrated = decoded->remapped(catalog);
    if (!migrated) {
        return refuse(std::nullopt, migrated.error().message);
    }
    if (const auto rule = brokenRule(*migrated, catalog.sceneCount())) {
        return Result::failure(corrupt(*rule));
    }
    return std::move(migrated.value());
}

Result readFile(const std::filesystem::path& file, const PresetCatalog& catalog) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) {
        return refuse(std::nullopt, naming(text::kProjectFileMissing, file));
    }
    if (!std::filesystem::is_regular_file(status)) {
        return refuse(std::nullopt, naming(text::kProjectFileNotRegular, file));
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return refuse(std::nullopt, naming(text::kProjectFileUnreadable, file));
    }
    // One byte past the limit tells a file that grew after its size was looked at.
    std::string document(kMaxBytes + 1, '\0');
    in.read(document.data(), static_cast<std::streamsize>(document.size()));
    if (in.bad()) {
        return refuse(std::nullopt, naming(text::kProjectFileUnreadable, file));
    }
    document.resize(static_cast<std::size_t>(in.gcount()));
    if (document.size() > kMaxBytes) {
        return refuse(std::nullopt, naming(text::kProjectFileTooLarge, file));
    }
    return read(document, catalog);
}

std::optional<ProjectRefusal> checkLength(const RavellineProject& project,
                                          std::optional<double> soundtrackDuration) {
    if (!project.timeline || project.timeline->empty()) {
        return std::nullopt;
    }
    const double end = project.timeline->back().end;
    if (!(end <= soundtrackDuration.value_or(0) + kLengthTolerance)) {
        return corrupt(ProjectRule::timelineLength);
    }
    return std::nullopt;
}

}  // namespace ProjectOpening

}  // namespace tess
