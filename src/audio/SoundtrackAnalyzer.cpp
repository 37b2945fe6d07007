/*
 * Analyses one decoded soundtrack and answers per-frame queries. analyze streams the PCM store
 * through a HopPowerAccumulator in blocks of 100 hops, asking about cancellation before each read,
 * and builds the RhythmTimeline once. frame takes a Hann-windowed spectrum of the samples around a
 * time, zeroes those outside the clip, turns each band's loudest bin into a level and adds the
 * timeline's values. pcm resamples a window to 44.1 kHz stereo by linear interpolation.
 * segmentPlan computes section plans once per beat count under a mutex. frame and pcm fall back to
 * a thread_local scratch buffer when the store gives no contiguous span.
 */
#include "audio/SoundtrackAnalyzer.h"

#include "audio/AudioStrings.h"
#include "audio/HopPowers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess {
namespace {

// Blocks of 100 hops, about one second, are read and filtered at a time.
constexpr std::int64_t kHopsPerBlock = 100;
// The output rate of pcm(); count and the window length are in frames at this rate.
constexpr double kPcmRate = 44100.0;

// Truncates toward zero after limiting to a range every frame index fits in.
std::int64_t truncated(double v) {
    // Casting a double beyond the int64 range is undefined; 4e18 stays inside it. Callers pass
    // only finite values, since frame checks them first.
    constexpr double kLimit = 4.0e18;
    return static_cast<std::int64_t>(std::clamp(v, -kLimit, kLimit));
}

AudioAnalysisError error(const char* message) {
    return AudioAnalysisError{message};
}

}  // namespace

// bins_ reads store_ after the move; this works because store_ is declared, and so initialised,
// first.
SoundtrackAnalyzer::SoundtrackAnalyzer(std::shared_ptr<const PcmStore> store, RhythmTimeline rhythm)
    : store_(std::move(store)),
      rhythm_(std::move(rhythm)),
      bins_(spectrum::bandBins(store_->sampleRate())) {}

SoundtrackAnalyzer::Result SoundtrackAnalyzer::open(const std::filesystem::path& path,
                                                    const AudioDecoder::Options& options) {
    auto decoded = AudioDecoder::decode(path, options);
    if (!decoded) {
        return Unexpected(decoded.error());
    }
    return analyze(std::move(decoded.value()));
}

SoundtrackAnalyzer::Result SoundtrackAnalyzer::analyze(std::shared_ptr<const PcmStore> store,
                                                       const std::function<bool()>& isCancelled) {
    // Refuses a null or empty store and sample rates of 80 Hz or less, including NaN.
    if (!store || store->frames() <= 0 || !(store->sampleRate() > 80.0)) {
        return Unexpected(error(audio_strings::kNoReadableSamples));
    }
    const double rate = store->sampleRate();
    const int channels = store->channels();
    HopPowerAccumulator accumulator(rate, channels);
    const std::int64_t hop = accumulator.hopFrames();
    const double hopSeconds = static_cast<double>(hop) / rate;
    // Blocks over the uint32 frame limit are refused before any allocation.
    const std::int64_t blockFrames = hop * kHopsPerBlock;
    if (blockFrames > std::numeric_limits<std::uint32_t>::max()) {
        return Unexpected(error(audio_strings::kCannotAllocateBuffer));
    }
    std::vector<float> block;
    // An allocation failure becomes an error result instead of an exception.
    try {
        block.resize(static_cast<std::size_t>(blockFrames) * static_cast<std::size_t>(channels));
    } catch (const std::bad_alloc&) {
        return Unexpected(error(audio_strings::kCannotAllocateBuffer));
    }
    // Stops at the frame count or at the first read that returns nothing; a short read advances by
    // what it got.
    for (std::int64_t at = 0; at < store->frames();) {
        if (isCancelled && isCancelled()) {
            return Unexpected(error(audio_strings::kCancelled));
        }
        const std::int64_t got = store->read(at, blockFrames, block.data());
        if (got <= 0) {
            break;
        }
        accumulator.feed(block.data(), got);
        at += got;
    }
    // finish hands over the hop powers of the whole file, which the timeline is built from once.
    auto rhythm = RhythmTimeline::build(accumulator.finish(), hopSeconds);
    // The constructor is private, so the analyser is built with new inside the class.
    return Result(std::shared_ptr<SoundtrackAnalyzer>(
        new SoundtrackAnalyzer(std::move(store), std::move(rhythm))));
}

double SoundtrackAnalyzer::duration() const {
    return static_cast<double>(store_->frames()) / store_->sampleRate();
}

Expected<AudioFeatures, AudioAnalysisError> SoundtrackAnalyzer::frame(double time, double clipStart,
                                                                      double clipEnd,
                                                                      double frameInterval) const {
    using Out = Expected<AudioFeatures, AudioAnalysisError>;
    // Bad times give silent features, rhythm values included, rather than an error.
    if (!std::isfinite(time) || time < 0 || !std::isfinite(clipStart) || !std::isfinite(clipEnd)) {
        return Out(AudioFeatures::silence());
    }
    const double rate = store_->sampleRate();
    const std::int64_t length = store_->frames();
    constexpr std::int64_t kHalf = kLength / 2;
    // Decide "wholly past the end" in double, before any integer conversion.
    const double centreExact = std::round(time * rate);
    // For example, if kHalf is 1024 and the file has 1000 frames, a centre of 2024 or more gives
    // silence before centreExact is converted.
    if (centreExact - static_cast<double>(kHalf) >= static_cast<double>(length)) {
        return Out(AudioFeatures::silence());
    }
    const auto centre = static_cast<std::int64_t>(centreExact);
    // The read span is clipped to [0, length); window positions outside it are zero-filled below.
    const std::int64_t start = std::max<std::int64_t>(0, centre - kHalf);
    const std::int64_t end = std::min(centre + kHalf, length);
    if (end - start <= 0) {
        return Out(AudioFeatures::silence());
    }
    const auto channels = static_cast<std::size_t>(store_->channels());
    thread_local std::vector<float> buffer;
    // When the store cannot give the span in one piece it is copied into a per-thread buffer, so
    // concurrent calls on different threads never share scratch memory.
    const float* samples = store_->contiguous(start, end - start);
    std::int64_t framesRead = end - start;
    if (samples == nullptr) {
        buffer.resize(static_cast<std::size_t>(end - start) * channels);
        framesRead = store_->read(start, end - start, buffer.data());
        samples = buffer.data();
    }
    if (framesRead <= 0) {
        return Unexpected(error(audio_strings::kCannotReadPcm));
    }
    // Clip bounds in frames, truncated toward zero; for example 1.5 s at 48 kHz is frame 72000.
    const std::int64_t clipFirst = truncated(clipStart * rate);
    const std::int64_t clipEnd_ = truncated(clipEnd * rate);

    const auto& window = spectrum::hannWindow();
    alignas(64) float frameSamples[kLength];
    float power[spectrum::kBins] = {};
    for (std::size_t ch = 0; ch < channels; ++ch) {
        for (std::int64_t k = 0; k < kLength; ++k) {
            const std::int64_t i = centre - kHalf + k;
            const std::int64_t local = i - start;
            // A sample counts only when it was read and lies in [clipFirst, clipEnd_); every other
            // window slot is zero.
            const bool inside = local >= 0 && local < framesRead && i >= clipFirst && i < clipEnd_;
            frameSamples[k] = inside ? samples[static_cast<std::size_t>(local) * channels + ch] *
                                           window[static_cast<std::size_t>(k)]
                                     : 0.0f;
        }
        spectrum::addPower(frameSamples, power, static_cast<float>(channels));
    }

    AudioFeatures features;
    for (int b = 0; b < spectrum::kBands; ++b) {
        const auto index = static_cast<std::size_t>(b);
        // Each band's level comes from its loudest bin from first to last inclusive, hence the +
        // 1.
        const float peak =
            *std::max_element(power + bins_.first[index], power + bins_.last[index] + 1);
        features.bands[index] = spectrum::bandLevel(peak);
    }
    // Rhythm values come from the timeline alone, not from the window read here.
    const auto values = rhythm_.at(time, frameInterval);
    features.pulse = values.pulse;
    features.momentum = values.momentum;
    features.beatMotionTime = values.beatMotionTime;
    features.treblePulse = values.treblePulse;
    features.trebleAttackTime = values.trebleAttackTime;
    const auto envelopes = rhythm_.envelopes(time);
    features.envelopes = envelopes.envelopes;
    features.swell = envelopes.swell;
    return Out(features);
}

std::vector<float> SoundtrackAnalyzer::pcm(double time, int count) const {
    if (!std::isfinite(time) || time < 0 || count <= 0 || count > kMaxPcmCount) {
        return {};
    }
    const double rate = store_->sampleRate();
    const std::int64_t length = store_->frames();
    // The window ends at `time`. For example count 1024 at time 1 s starts about 0.97678 s in,
    // which is q ≈ 46885.4 at 48 kHz.
    const double startTime = time - static_cast<double>(count) / kPcmRate;
    const double q = startTime * rate;
    if (q >= static_cast<double>(length)) {
        return {};
    }
    // Windows that start before the file begin reading at frame 0.
    const std::int64_t first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(q)));
    // Source frames spanned by the output, plus 2 for the fractional start and the interpolation
    // neighbour: 1024 frames at 48 kHz give ceil(1114.56) + 2 = 1117.
    const auto needed =
        static_cast<std::int64_t>(std::ceil(rate * static_cast<double>(count) / kPcmRate)) + 2;
    const std::int64_t toRead = std::min(length - first, needed);
    if (toRead < 1) {
        return {};
    }
    const auto channels = static_cast<std::size_t>(store_->channels());
    thread_local std::vector<float> buffer;
    const float* samples = store_->contiguous(first, toRead);
    std::int64_t framesRead = toRead;
    if (samples == nullptr) {
        buffer.resize(static_cast<std::size_t>(toRead) * channels);
        framesRead = store_->read(first, toRead, buffer.data());
        samples = buffer.data();
    }
    if (framesRead <= 0) {
        return {};
    }
    // Index 1 for stereo or wider, 0 for mono, so a mono source fills both outputs.
    const std::size_t right = std::min<std::size_t>(channels, 2) - 1;
    // Zero-filled, so outputs before the file start or past the read end stay silent.
    std::vector<float> out(static_cast<std::size_t>(count) * 2, 0.0f);
    const double step = rate / kPcmRate;
    const auto sourcePosition = [&](int i) {
        return q + static_cast<double>(i) * step - static_cast<double>(first);
    };
    int i = 0;
    // Skips outputs that land before the first read frame (q negative); they keep their zeros.
    while (i < count && sourcePosition(i) < 0) {
        ++i;
    }
    if (step == 1.0 && i < count) {
        // At 44.1 kHz every frame moves one source frame on: the fraction stays the same.
        const double p = sourcePosition(i);
        const auto k0 = static_cast<std::int64_t>(p);
        const float f = static_cast<float>(p - static_cast<double>(k0));
        // The last output whose right-hand neighbour k0 + (n − i) + 1 is still below framesRead;
        // for example i = 0, k0 = 0 and 1117 frames read give min(count, 1116).
        const std::int64_t last = std::min<std::int64_t>(count, i + (framesRead - 1 - k0));
        const float* a = samples + static_cast<std::size_t>(k0) * channels;
        float* o = out.data() + static_cast<std::size_t>(i) * 2;
        for (std::int64_t n = i; n < last; ++n, a += channels, o += 2) {
            const float* b = a + channels;
            o[0] = (1 - f) * a[0] + f * b[0];
            o[1] = (1 - f) * a[right] + f * b[right];
        }
        return out;
    }
    for (; i < count; ++i) {
        const double p = sourcePosition(i);
        const auto k = static_cast<std::int64_t>(p);
        // Interpolation needs frame k + 1 as well.
        if (k + 1 >= framesRead) {
            break;  // positions only grow: nothing later is inside either
        }
        const float f = static_cast<float>(p - static_cast<double>(k));
        const float* a = samples + static_cast<std::size_t>(k) * channels;
        const float* b = a + channels;
        out[static_cast<std::size_t>(i) * 2] = (1 - f) * a[0] + f * b[0];
        out[static_cast<std::size_t>(i) * 2 + 1] = (1 - f) * a[right] + f * b[right];
    }
    return out;
}

SongSegmentation SoundtrackAnalyzer::segmentPlan(int beatsPerSection) {
    const int beats = std::max(1, beatsPerSection);
    // The lock also covers computing the plan, so concurrent callers for one beat count compute it
    // once.
    std::lock_guard lock(plansMutex_);
    if (const auto cached = segmentationPlans_.find(beats); cached != segmentationPlans_.end()) {
        return cached->second;
    }
    auto plan = SongSegmentation::plan(rhythm_.attacks, rhythm_.hopCount(), rhythm_.hopSeconds,
                                       duration(), beats);
    // Keyed by the clamped count, so 0 and 1 share one entry.
    segmentationPlans_.emplace(beats, plan);
    return plan;
}

}  // namespace tess
