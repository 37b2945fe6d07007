#include "studio/LookMigration.h"

#include "studio/StudioStrings.h"

namespace tess::LookMigration {

Expected<LookTable, StudioError> migrated(const LookTable& looks,
                                          const std::optional<IdentityTable>& identities,
                                          const PresetCatalog& catalog) {
    LookTable result;
    for (const auto& [scene, look] : looks) {
        if (catalog.isRetiredScene(scene, identities)) {
            continue;
        }
        const SceneMigration moved = catalog.migratedScene(scene, identities);
        if (!moved.ok()) {
            return Expected<LookTable, StudioError>::failure({moved.error->message});
        }
        if (!result.emplace(moved.scene, look).second) {
            return Expected<LookTable, StudioError>::failure({strings::studio::kCorruptFile});
        }
    }
    return result;
}

LookTable salvaged(const LookTable& looks, const std::optional<IdentityTable>& identities,
                   const PresetCatalog& catalog) {
    LookTable result;
    for (const auto& [scene, look] : looks) {
        if (catalog.isRetiredScene(scene, identities)) {
            continue;
        }
        const SceneMigration moved = catalog.migratedScene(scene, identities);
        if (moved.ok()) {
            result.emplace(moved.scene, look);
        }
    }
    return result;
}

}  // namespace tess::LookMigration
