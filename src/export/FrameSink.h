#pragma once

#include "export/BgraFrame.h"
#include "export/ExportError.h"

#include <cstdint>

namespace tess {

// Where rendered frames go: the H.264 writer, or a stand-in in tests.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Takes frame `index` (0-based, in order).
    virtual ExportStatus append(const BgraFrame& frame, std::int64_t index) = 0;
    // Completes the file after the last frame.
    virtual ExportStatus finish() = 0;
};

}  // namespace tess
