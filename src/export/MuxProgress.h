#pragma once

#include <optional>

namespace tess {

// The export's progress while the soundtrack is added: it follows the time of the samples
// written, from 0.85 towards 0.99, never falls and changes at most ten times a second.
class MuxProgress {
public:
    static constexpr double kStart = 0.85;
    static constexpr double kSpan = 0.14;
    static constexpr double kCeiling = 0.99;
    static constexpr double kInterval = 0.1;

    // `current`: the progress when the mux starts; `duration`: the output's length in seconds;
    // `nowSeconds`: a monotonic clock reading.
    MuxProgress(double current, double duration, double nowSeconds)
        : value_(current), duration_(duration), lastRaise_(nowSeconds) {}

    // A sample ending at `sampleSeconds` was written at `nowSeconds`. The new progress when it
    // is due for publication, else none.
    std::optional<double> sampleWritten(double sampleSeconds, double nowSeconds);
    double value() const { return value_; }

private:
    double value_;
    double duration_;
    double lastRaise_;
};

}  // namespace tess
