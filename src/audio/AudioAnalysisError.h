#pragma once

#include <string>

namespace tess {

// A failure of the audio analysis or of reading the soundtrack behind it. The message is the
// user-facing text and also the error's description.
struct AudioAnalysisError {
    std::string message;

    const std::string& description() const { return message; }
    bool operator==(const AudioAnalysisError&) const = default;
};

}  // namespace tess
