#pragma once

#include "StereoBuffer.h"

namespace tess::songgen {

struct MasterSettings {
    double targetLufs = -14.0;
    double ceilingDbtp = -1.5;  // the limiter's true-peak ceiling; MP3 encoding adds a little
};

struct MasterReport {
    double gainDb;
    double integratedLufs;
    double truePeakDbtp;
    double maxGainReductionDb;
};

// The master bus, in place: a 25 Hz high-pass, the gain that brings the integrated loudness to the
// target, and a look-ahead limiter that keeps true peaks under the ceiling. The gain is found
// iteratively because limiting lowers the loudness a little.
MasterReport master(StereoBuffer& mix, const MasterSettings& settings);

// The limiter alone: `gain` applied, then a gain curve that is never above what keeps every frame
// peak (×gain) under `ceiling` (linear), reaches it 3 ms ahead of the peak and recovers over about
// 150 ms. Returns the largest reduction in dB (≥ 0).
double limit(const StereoBuffer& in, const std::vector<float>& peaks, double gain, double ceiling,
             StereoBuffer& out);

}  // namespace tess::songgen
