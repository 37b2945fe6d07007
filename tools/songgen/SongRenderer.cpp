/*
 * Mixes a rendered score excerpt into one stereo buffer. renderMix clamps the bar range and builds
 * a side-chain envelope from the kicks in range. It then renders each instrument's notes into a
 * shared scratch bus, sends that bus to the echo and room buffers by its kRouting row, and adds it
 * to the mix ducked by the envelope. Echo and room are computed once after all instruments and are
 * ducked too. The fade uses absolute song position, so an excerpt near the end fades just as the
 * full song does.
 */
#include "SongRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "Effects.h"
#include "Random.h"
#include "Voice.h"

namespace tess::songgen {
namespace {

// How each instrument reaches the mix: how deeply the kick ducks it, and how much of it goes to
// the echo and to the room.
struct Routing {
    double pump;
    double delaySend;
    double reverbSend;
};

// Rows are indexed by the instrument's enum value, so their order must follow the enum. A pump of
// 0.85 on bass cuts it to 15% at the peak of each duck.
constexpr std::array<Routing, kInstrumentCount> kRouting = {{
    {0.0, 0.0, 0.0},     // kick
    {0.0, 0.0, 0.18},    // clap
    {0.0, 0.1, 0.2},     // snare
    {0.0, 0.0, 0.0},     // closed hat
    {0.0, 0.0, 0.05},    // open hat
    {0.0, 0.0, 0.1},     // crash
    {0.0, 0.0, 0.25},    // riser
    {0.0, 0.0, 0.0},     // impact
    {0.85, 0.0, 0.0},    // bass
    {0.55, 0.0, 0.3},    // pad
    {0.45, 0.35, 0.15},  // arp
    {0.2, 0.25, 0.22},   // lead
    {0.0, 0.35, 0.5},    // bell
}};

constexpr double kDelayPump = 0.3;
constexpr double kReverbPump = 0.4;
constexpr double kFadeOutSeconds = 4.0;

// 0…1 duck amount after each kick: a 3 ms dip, then a recovery over about a beat.
std::vector<float> pumpShape(const Score& score, const std::vector<std::int64_t>& kickFrames,
                             std::size_t frames) {
    std::vector<float> shape(frames, 0.0f);
    const double rate = Score::kSampleRate;
    for (std::size_t k = 0; k < kickFrames.size(); ++k) {
        const std::int64_t start = kickFrames[k];
        // Each kick's duck runs until the next kick, or one beat past the last kick in range, and
        // overwrites rather than sums.
        const std::int64_t end = k + 1 < kickFrames.size()
                                     ? kickFrames[k + 1]
                                     : start + static_cast<std::int64_t>(score.framesPerBeat());
        for (std::int64_t f = start; f < end && f < static_cast<std::int64_t>(frames); ++f) {
            const double t = static_cast<double>(f - start) / rate;
            // Rises linearly to 1 over the first 3 ms, then decays with a 90 ms time constant:
            // about 0.37 at 93 ms and 0.05 at 273 ms.
            const double value = t < 0.003 ? t / 0.003 : std::exp(-(t - 0.003) / 0.09);
            shape[static_cast<std::size_t>(f)] = static_cast<float>(value);
        }
    }
    return shape;
}

void addScaled(StereoBuffer& to, const StereoBuffer& from, double gain) {
    // Skips the pass entirely for zero sends, such as the kick's.
    if (gain == 0.0)
        return;
    const auto g = static_cast<float>(gain);
    // Loops over the destination's length, so from must be at least as long; here every buffer has
    // the same frame count.
    for (std::size_t i = 0; i < to.frames(); ++i) {
        to.left[i] += from.left[i] * g;
        to.right[i] += from.right[i] * g;
    }
}

void addPumped(StereoBuffer& to, const StereoBuffer& from, const std::vector<float>& shape,
               double depth) {
    for (std::size_t i = 0; i < to.frames(); ++i) {
        // Gain is 1 − depth × shape: with depth 0.55 and shape 1, the pad plays at 0.45.
        const float g = 1.0f - static_cast<float>(depth) * shape[i];
        to.left[i] += from.left[i] * g;
        to.right[i] += from.right[i] * g;
    }
}

// A raised-cosine fade to silence over the song's last seconds, by absolute position.
void fadeOut(const Score& score, std::int64_t firstFrame, StereoBuffer& mix) {
    const double fadeFrames = kFadeOutSeconds * Score::kSampleRate;
    // For the composed song the fade starts 176,400 frames before 6,350,400, at frame 6,174,000.
    const double fadeStart = static_cast<double>(score.totalFrames()) - fadeFrames;
    for (std::size_t i = 0; i < mix.frames(); ++i) {
        const double position =
            (static_cast<double>(firstFrame + static_cast<std::int64_t>(i)) - fadeStart) /
            fadeFrames;
        if (position <= 0.0)
            continue;
        // Halfway through the fade, cos(π/2) = 0 gives gain 0.5; from the final frame onward gain
        // is 0.
        const double g = position >= 1.0 ? 0.0 : 0.5 + 0.5 * std::cos(std::numbers::pi * position);
        mix.left[i] *= static_cast<float>(g);
        mix.right[i] *= static_cast<float>(g);
    }
}

}  // namespace

StereoBuffer renderMix(const Score& score, BarRange range, std::uint64_t seed) {
    // For example, range {60, 100} becomes bars 60–72. endBar is never below firstBar, so frames
    // is never negative.
    const int firstBar = std::clamp(range.firstBar, 0, score.totalBars());
    const int endBar = std::clamp(range.endBar, firstBar, score.totalBars());
    const double firstBeat = firstBar * Score::kBeatsPerBar;
    const double endBeat = endBar * Score::kBeatsPerBar;
    const std::int64_t firstFrame = score.frameOfBeat(firstBeat);
    const auto frames = static_cast<std::size_t>(score.frameOfBeat(endBeat) - firstFrame);

    std::vector<std::int64_t> kickFrames;
    for (const NoteEvent& n : score.events)
        if (n.instrument == Instrument::Kick && n.beat >= firstBeat && n.beat < endBeat)
            kickFrames.push_back(score.frameOfBeat(n.beat) - firstFrame);
    const std::vector<float> shape = pumpShape(score, kickFrames, frames);

    StereoBuffer mix(frames);
    StereoBuffer delaySend(frames);
    StereoBuffer reverbSend(frames);
    StereoBuffer bus(frames);
    for (int i = 0; i < kInstrumentCount; ++i) {
        const auto instrument = static_cast<Instrument>(i);
        // One bus is reused for every instrument; clearing it keeps the previous instrument's
        // samples out.
        bus.clear();
        for (const NoteEvent& n : score.events) {
            if (n.instrument != instrument || n.beat < firstBeat || n.beat >= endBeat)
                continue;
            // The note's seed depends only on what and where it is, not on the rendered range.
            const auto where = static_cast<std::uint64_t>(std::llround(n.beat * 64.0));
            const VoicePlacement placement{
                score.frameOfBeat(n.beat) - firstFrame, n.lengthBeats * score.secondsPerBeat(),
                mixSeed(mixSeed(seed, static_cast<std::uint64_t>(i)),
                        where * 128 + static_cast<std::uint64_t>(n.midi))};
            renderVoice(n, placement, bus);
        }
        const Routing& routing = kRouting[static_cast<std::size_t>(i)];
        // Chorus is applied to the pad's whole bus before the sends, so echo and room carry the
        // widened sound.
        if (instrument == Instrument::Pad)
            chorus(bus, 0.5);
        addScaled(delaySend, bus, routing.delaySend);
        addScaled(reverbSend, bus, routing.reverbSend);
        addPumped(mix, bus, shape, routing.pump);
    }
    // Releases the scratch bus's samples before the effect buffers are allocated.
    bus = StereoBuffer();

    // Echo time is three quarters of a beat, 0.375 s at 120 BPM.
    const StereoBuffer echoes = pingPongDelay(delaySend, 0.75 * score.secondsPerBeat(), 0.42);
    // Echoes reach the room as well as the mix, so the reverb must be computed after this line.
    addScaled(reverbSend, echoes, 0.3);
    addPumped(mix, echoes, shape, kDelayPump);
    const StereoBuffer room = reverb(reverbSend, 0.86, 0.35);
    addPumped(mix, room, shape, kReverbPump);

    fadeOut(score, firstFrame, mix);
    return mix;
}

}  // namespace tess::songgen
