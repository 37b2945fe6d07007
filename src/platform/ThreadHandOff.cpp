/*
 * Turns the hand-off marks into ThreadSanitizer release and acquire annotations on the parcel's
 * address in a sanitized build, and into empty functions in any other build.
 */
#include "platform/ThreadHandOff.h"

#if defined(__SANITIZE_THREAD__)
#define TESS_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TESS_THREAD_SANITIZER 1
#endif
#endif

#ifdef TESS_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace tess::thread_hand_off {

void sent([[maybe_unused]] const void* parcel) {
#ifdef TESS_THREAD_SANITIZER
    // The const_cast only fits the annotation's signature; the parcel is used for its address
    // alone.
    __tsan_release(const_cast<void*>(parcel));
#endif
}

void received([[maybe_unused]] const void* parcel) {
#ifdef TESS_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(parcel));
#endif
}

}  // namespace tess::thread_hand_off
