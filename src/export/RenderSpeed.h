#pragma once

#include <cstdint>
#include <optional>

namespace tess {

// The rendering speed shown while frames are made: sampled at most every half second and
// smoothed (each new sample moves the value 35 % of the way; the first is taken as it is), and
// the time the remaining frames will take at that speed.
class RenderSpeed {
public:
    static constexpr double kSampleInterval = 0.5;
    static constexpr double kNewWeight = 0.35;

    // `startSeconds`: the clock reading when the first frame starts.
    explicit RenderSpeed(double startSeconds) : sampleTime_(startSeconds) {}

    // Call after each frame with the frames done so far and the clock reading. True when the
    // speed was resampled.
    bool frameDone(std::int64_t framesDone, double nowSeconds);
    // Frames per second; 0 until the first sample.
    double framesPerSecond() const { return framesPerSecond_; }

    // Seconds until `total` frames are done, while frames remain and a speed is known; else the
    // previous estimate stays.
    std::optional<double> remaining(std::optional<double> previous, std::int64_t framesDone,
                                    std::int64_t total) const;

private:
    double framesPerSecond_ = 0.0;
    std::int64_t sampleFrames_ = 0;
    double sampleTime_;
};

}  // namespace tess
