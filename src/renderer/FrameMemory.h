#pragma once

namespace tess {

// Keeps memory that the process frees for its next use instead of handing it back to the system
// at once. The software rasterizer allocates and frees tens of megabytes of binning memory on
// every frame; returned to the system, each frame would fault all of it back in, page by page,
// which costs more than drawing the frame. Call once at start, before the first frame.
void retainFreedFrameMemory();

// Hands the memory the process has freed back to the system now, in every allocator arena. For
// the end of a large one-off piece of work (building every scene's program) whose memory the
// frames never ask for again.
void returnFreedMemory();

}  // namespace tess
