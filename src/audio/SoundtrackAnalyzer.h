#pragma once

#include "audio/AudioAnalysisError.h"
#include "audio/AudioDecoder.h"
#include "audio/BandPower.h"
#include "audio/PcmStore.h"
#include "audio/RhythmTimeline.h"
#include "audio/SongSegmentation.h"
#include "platform/Expected.h"
#include "values/AudioFeatures.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tess {

// The analysis of one soundtrack: the whole-file rhythm timeline, computed once, and the
// per-frame lookups built on it (features with a 32-band spectrum, PCM windows, the tempo and
// section plan). Lookups read the immutable decoded samples, so they may run on any thread,
// also at the same time.
class SoundtrackAnalyzer {
public:
    using Result = Expected<std::shared_ptr<SoundtrackAnalyzer>, AudioAnalysisError>;

    // Decodes the file and analyses it in full.
    static Result open(const std::filesystem::path& path,
                       const AudioDecoder::Options& options = {});
    // Analyses samples that are already decoded.
    // `isCancelled`, when given, is asked between blocks; true gives the analysis up.
    static Result analyze(std::shared_ptr<const PcmStore> store,
                          const std::function<bool()>& isCancelled = {});

    // The features at `time` (seconds): the spectrum of the 2048 frames around it, limited to
    // the clip, and the rhythm values of the timeline. The frame interval changes nothing.
    Expected<AudioFeatures, AudioAnalysisError> frame(double time, double clipStart, double clipEnd,
                                                      double frameInterval = 1.0 / 60.0) const;

    // `count` stereo frames at 44.1 kHz, interleaved, the last just before `time`. Empty for a
    // negative or non-finite time, a count of 0 or less, or nothing to read.
    std::vector<float> pcm(double time, int count = 1024) const;

    // The section plan for beatsPerSection beats (values below 1 count as 1), cached.
    SongSegmentation segmentPlan(int beatsPerSection = 16);

    const RhythmTimeline& rhythm() const { return rhythm_; }
    const std::shared_ptr<const PcmStore>& store() const { return store_; }
    double sampleRate() const { return store_->sampleRate(); }
    std::int64_t frameCount() const { return store_->frames(); }
    double duration() const;

    // The FFT length.
    static constexpr int kLength = spectrum::kFftLength;
    // The largest PCM window served.
    static constexpr int kMaxPcmCount = 1 << 20;

private:
    SoundtrackAnalyzer(std::shared_ptr<const PcmStore> store, RhythmTimeline rhythm);

    std::shared_ptr<const PcmStore> store_;
    RhythmTimeline rhythm_;
    spectrum::BandBins bins_;
    std::mutex plansMutex_;
    std::map<int, SongSegmentation> segmentationPlans_;
};

}  // namespace tess
