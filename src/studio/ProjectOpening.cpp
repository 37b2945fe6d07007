#include "studio/ProjectOpening.h"

#include "platform/DocumentFile.h"
#include "studio/ExportShape.h"
#include "studio/StudioStrings.h"
#include "studio/StudioTimeline.h"
#include "visuals/LookRange.h"

#include <algorithm>

namespace tess {
namespace {

namespace text = strings::studio;
using Result = Expected<RavellineProject, ProjectRefusal>;

Result refuse(std::optional<ProjectRule> rule, std::string description) {
    return Unexpected(ProjectRefusal{rule, std::move(description)});
}

ProjectRefusal corrupt(ProjectRule rule) {
    return {rule, text::kCorruptFile};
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

Result read(std::string_view document, const PresetCatalogue& catalogue) {
    if (document.size() > kMaxBytes) {
        return refuse(std::nullopt, text::kProjectTooLarge);
    }
    auto decoded = RavellineProject::decode(document);
    if (!decoded) {
        return refuse(std::nullopt, decoded.error().message);
    }
    // The version first: a newer document is refused for what it is, not for a migration error.
    if (decoded->version != 1) {
        return Unexpected(corrupt(ProjectRule::version));
    }
    auto migrated = decoded->remapped(catalogue);
    if (!migrated) {
        return refuse(std::nullopt, migrated.error().message);
    }
    if (const auto rule = brokenRule(*migrated, catalogue.sceneCount())) {
        return Unexpected(corrupt(*rule));
    }
    // A look may hold any finite number; what opens is what the inspector can show and set, not a
    // brightness of 3e38 that paints the canvas white.
    RavellineProject project = std::move(migrated.value());
    project.appearance = LookRange::held(project.appearance);
    if (project.visualPresets) {
        for (auto& [scene, look] : *project.visualPresets) {
            look = LookRange::held(look);
        }
    }
    return project;
}

Result readFile(const std::filesystem::path& file, const PresetCatalogue& catalogue) {
    const BoundedRead bytes = readBounded(file, kMaxBytes);
    if (bytes.status == BoundedRead::Status::tooLarge) {
        return refuse(std::nullopt, text::kProjectTooLarge);
    }
    if (!bytes.ok()) {
        return refuse(std::nullopt, bytes.error);
    }
    return read(bytes.bytes, catalogue);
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
