#pragma once

#include "audio/PcmStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tess {

// The sound output of the audio controller: an engine that runs or not, with one player that
// plays at most one segment of a decoded soundtrack at a time.
//
// Position: playerSampleTime() counts the frames (at the soundtrack's own rate) of the current
// segment rendered since the player last started after a stop; outputLatencySeconds() is the time
// between rendering and hearing. Completion: every scheduled segment reports exactly once, on a
// thread of the output, when its last frame has been heard or when the player is stopped first.
class AudioOutput {
public:
    using Completion = std::function<void()>;

    virtual ~AudioOutput() = default;

    // Starts the engine; the description of the failure when it cannot start.
    virtual std::optional<std::string> start() = 0;
    virtual bool isRunning() const = 0;
    // Stops the engine; the player's segment stays scheduled.
    virtual void stop() = 0;

    // The format of what the player will play (the soundtrack's rate and channel count).
    virtual void configure(double sampleRate, int channels) = 0;

    // Replaces nothing: call stopPlayer() first. Frames [start, start + count) of store play as
    // soon as the player plays.
    virtual void schedule(std::shared_ptr<const PcmStore> store, std::int64_t start,
                          std::int64_t count, Completion completion) = 0;
    virtual void play() = 0;
    // Keeps the segment and the position.
    virtual void pause() = 0;
    // Discards the segment (reporting it finished) and resets the position to 0.
    virtual void stopPlayer() = 0;

    virtual std::optional<std::int64_t> playerSampleTime() const = 0;
    virtual double outputLatencySeconds() const = 0;
    // Linear output gain, 0…1.
    virtual void setGain(float gain) = 0;
};

// The output of the running application: PortAudio on the default device, or, when no device
// exists (no sound card, a build machine), a silent output paced in real time so that playback
// and the visuals still run. TESS_AUDIO_OUTPUT=null forces the silent one.
std::unique_ptr<AudioOutput> makeDefaultAudioOutput();

}  // namespace tess
