#include "projectm4/VirtualClock.h"

#include <sys/time.h>

#include <atomic>

// Declared by libprojectM 3.1 (not in its installed headers): when set, projectM's timer calls it
// in place of gettimeofday.
extern "C" int (*pprojectm_gettimeofday)(struct timeval* tv, struct timezone* tz);

namespace tess::projectm4 {
namespace {

// Starts well above zero so that an engine's epoch can sit anywhere without negative times.
constexpr std::int64_t kOrigin = std::int64_t{1'000'000'000} * 1'000'000;

std::atomic<std::int64_t>& currentMicroseconds() {
    static std::atomic<std::int64_t> value{kOrigin};
    return value;
}

int virtualTimeOfDay(struct timeval* tv, struct timezone*) {
    if (tv == nullptr) {
        return 0;
    }
    const std::int64_t micros = currentMicroseconds().load(std::memory_order_relaxed);
    tv->tv_sec = static_cast<time_t>(micros / 1'000'000);
    tv->tv_usec = static_cast<suseconds_t>(micros % 1'000'000);
    return 0;
}

}  // namespace

void VirtualClock::install() {
    pprojectm_gettimeofday = &virtualTimeOfDay;
}

void VirtualClock::set(std::int64_t microseconds) {
    currentMicroseconds().store(microseconds, std::memory_order_relaxed);
}

std::int64_t VirtualClock::now() {
    return currentMicroseconds().load(std::memory_order_relaxed);
}

}  // namespace tess::projectm4
