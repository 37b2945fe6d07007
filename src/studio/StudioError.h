#pragma once

#include <string>

namespace tess {

// A failure of the Studio's documents and migrations: one user-facing text, which is also its
// description.
struct StudioError {
    std::string message;

    bool operator==(const StudioError&) const = default;
};

}  // namespace tess
