#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tess {

// Counts what the live canvas does with its frame ticks and sums it up once a second: frames
// drawn, frames skipped because nothing changed, frames skipped because every slot was still busy
// on the GPU, and the median time the main thread spent on a drawn frame.
class FrameLog {
public:
    // Whether the environment asks for the log (TESSALUVINE_FRAME_LOG=1).
    static bool requested();

    void drawn(double milliseconds);
    void unchanged() { ++unchanged_; }
    void busy() { ++busy_; }

    // The summary line once at least a second has passed since the last one (or since the first
    // call), counting from zero again; none before that.
    std::optional<std::string> tick(double nowSeconds);

private:
    std::optional<double> since_;
    std::vector<double> frameTimes_;
    int unchanged_ = 0;
    int busy_ = 0;
};

}  // namespace tess
