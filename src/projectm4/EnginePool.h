#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "projectm4/Engine.h"

namespace tess::projectm4 {

// A projectM 3.1 instance is never deleted. Its destructor frees the preset factories before the
// preset it shows, whose destructor then hands its outputs back to its freed factory: a read and
// a write in freed memory that corrupts the heap (in the release build, glibc's "corrupted
// double-linked list"; AddressSanitizer cannot see it, the library is not instrumented). The
// destructor also tears down process-wide parser tables that every other live instance still
// uses. So an engine whose instance ended is parked here and handed to the next handle; the
// pool holds as many engines as were ever in use at once.
class EnginePool {
public:
    // A parked engine, or a new one when none is parked.
    static std::unique_ptr<Engine> acquire();
    // Parks the engine; one that never built its projectM instance is deleted.
    static void release(std::unique_ptr<Engine> engine);
    // Engines that exist: in use plus parked.
    static std::size_t existing();
    static std::size_t parked();
};

}  // namespace tess::projectm4
