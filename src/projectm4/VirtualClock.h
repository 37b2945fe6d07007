#pragma once

#include <cstdint>

namespace tess::projectm4 {

// projectM 3.1 reads time only through its exported gettimeofday hook. Pointing that hook here lets
// the caller decide what time every call into projectM sees, so frames rendered offline get exactly
// the time they are asked for instead of the wall clock.
class VirtualClock {
public:
    // Installs the hook; idempotent. All calls happen on the thread that owns the GL context.
    static void install();
    // The time projectM sees from now on, in microseconds on an arbitrary but fixed axis.
    static void set(std::int64_t microseconds);
    static std::int64_t now();
};

}  // namespace tess::projectm4
