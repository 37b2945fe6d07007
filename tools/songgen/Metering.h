#pragma once

#include <vector>

#include "StereoBuffer.h"

namespace tess::songgen {

// Integrated loudness (ITU-R BS.1770-4: K-weighting, 400 ms blocks with 75 % overlap, absolute
// gate at -70 LUFS, relative gate 10 LU below) of a stereo buffer at the song's sample rate.
// Minus infinity when no block passes the gates (silence, or shorter than one block).
double integratedLoudness(const StereoBuffer& buffer);

// Per frame, the largest magnitude over both channels of the samples and of the three points
// between each sample and the next (4× oversampling with a windowed-sinc interpolator): the peaks
// a true-peak meter and a D/A converter see.
std::vector<float> framePeaks(const StereoBuffer& buffer);

// The largest of framePeaks, in dBTP; minus infinity for silence.
double truePeakDb(const StereoBuffer& buffer);

}  // namespace tess::songgen
