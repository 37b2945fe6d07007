#pragma once

#include "platform/FileDescriptor.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace tess {

// An exclusive claim on a folder, held on an open descriptor of the folder itself for as long as
// this lives; the system lets it go when the process ends, however it ends. No file inside the
// folder takes part, so nothing placed, replaced, linked or removed there can defeat the claim,
// and a folder the user may only read is claimed as surely as a writable one.
class FolderLock {
public:
    enum class State {
        unclaimed,      // take() has not succeeded yet
        held,           // this lock holds the folder
        heldElsewhere,  // another open of the folder, in this process or another, holds it
        unusable,       // the folder cannot be opened or locked; problem() says why
    };

    // Where the folder lies on its file system: the same through every path that reaches it.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };

    // Opens `folder`, made with its parents when missing, without claiming it yet.
    explicit FolderLock(const std::filesystem::path& folder);

    // Claims the folder without waiting; a later call tries again.
    State take();
    State state() const { return state_; }
    // Known once the folder opened, claimed or not.
    const std::optional<Identity>& identity() const { return identity_; }
    // The system's error number when the folder cannot be used, else 0.
    int problem() const { return problem_; }

private:
    FileDescriptor folder_{-1};
    std::optional<Identity> identity_;
    State state_ = State::unclaimed;
    int problem_ = 0;
};

}  // namespace tess
