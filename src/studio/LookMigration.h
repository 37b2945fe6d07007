#pragma once

#include "library/PresetCatalogue.h"
#include "platform/Expected.h"
#include "studio/SceneMaps.h"
#include "studio/StudioError.h"

#include <optional>

namespace tess {

// Moving stored looks from the scene indices they were saved under to today's indices, through
// the identities saved beside them (the catalogue's legacy rules when there are none). Looks are
// visited in ascending stored index.
namespace LookMigration {

// Every look re-keyed: a retired visualizer's look is dropped; a visualizer that cannot be
// resolved fails with the catalogue's message, two looks landing on one visualizer with the
// corrupt-file message.
Expected<LookTable, StudioError> migrated(const LookTable& looks,
                                          const std::optional<IdentityTable>& identities,
                                          const PresetCatalogue& catalogue);

// What can be kept one look at a time when the whole migration fails: retired and unresolvable
// visualizers are skipped, and of two looks landing on one visualizer the lower stored index wins.
LookTable salvaged(const LookTable& looks, const std::optional<IdentityTable>& identities,
                   const PresetCatalogue& catalogue);

}  // namespace LookMigration

}  // namespace tess
