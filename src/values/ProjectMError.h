#pragma once

#include <string>

namespace tess {

// A failure of the projectM side of the application, shared by the visualizer library and the
// projectM renderer: one user-facing text, `message`, which is also its description.
struct ProjectMError {
    std::string message;
};

}  // namespace tess
