#pragma once

#include <string>

namespace tess {

// A time in seconds as minutes, ":" and two-digit seconds, truncated toward zero: 65.9 reads
// "1:05", 3725 reads "62:05". Minutes have no upper bound. A negative time, and one that is not a
// number or infinite, reads "0:00"; times past what 64 bits count stop there.
std::string playbackTimeText(double seconds);

}  // namespace tess
