#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "projectm4/Engine.h"

namespace tess::projectm4 {

// projectM 3.1 tears down its process-wide parser tables whenever any instance is deleted, which
// leaves every other live instance pointing at freed memory. So an engine is deleted only when it
// is the last one in the process; otherwise it is parked here and handed to the next handle.
class EnginePool {
public:
    // A parked engine, or a new one when none is parked.
    static std::unique_ptr<Engine> acquire();
    // Deletes the engine when no other exists, else parks it.
    static void release(std::unique_ptr<Engine> engine);
    // Engines that exist: in use plus parked.
    static std::size_t existing();
    static std::size_t parked();
};

}  // namespace tess::projectm4
