#include "studio/LookMigration.h"

#include "studio/StudioStrings.h"

namespace tess::LookMigration {
namespace {

// Re-keys the looks in ascending stored index. Strict: the first unresolvable visualizer or
// collision fails the whole. Lenient: such looks are skipped and the first look kept wins.
Expected<LookTable, StudioError> rekeyed(const LookTable& looks,
                                         const std::optional<IdentityTable>& identities,
                                         const PresetCatalogue& catalogue, bool strict) {
    LookTable result;
    for (const auto& [scene, look] : looks) {
        if (catalogue.isRetiredScene(scene, identities)) {
            continue;
        }
        const SceneMigration moved = catalogue.migratedScene(scene, identities);
        if (!moved.ok()) {
            if (strict) {
                return Unexpected(StudioError{moved.error->message});
            }
            continue;
        }
        if (!result.emplace(moved.scene, look).second && strict) {
            return Unexpected(StudioError{strings::studio::kCorruptFile});
        }
    }
    return result;
}

}  // namespace

Expected<LookTable, StudioError> migrated(const LookTable& looks,
                                          const std::optional<IdentityTable>& identities,
                                          const PresetCatalogue& catalogue) {
    return rekeyed(looks, identities, catalogue, true);
}

LookTable salvaged(const LookTable& looks, const std::optional<IdentityTable>& identities,
                   const PresetCatalogue& catalogue) {
    return std::move(rekeyed(looks, identities, catalogue, false).value());
}

}  // namespace tess::LookMigration
