#include "renderer/FrameMemory.h"

#include <cstdlib>  // defines __GLIBC__ with the C library's features
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tess {

void retainFreedFrameMemory() {
#if defined(__GLIBC__)
    // The allocator's defaults return free memory at the top of the heap beyond 128 KB and map
    // every block from 128 KB up on its own; it raises both only after a large block happens to
    // be freed. Fixed here: blocks up to 16 MB come from the heap, and free memory stays in it up
    // to 128 MB, more than a frame of a large canvas bins.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace tess
