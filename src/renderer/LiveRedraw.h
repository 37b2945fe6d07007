#pragma once

#include <optional>

#include "renderer/FrameInputs.h"

namespace tess {

// Decides whether the live canvas draws a frame. A frame is a function of its inputs (scene,
// look, audio record, playback time, pause), the canvas size and the renderer's own clock; when
// none of them changed since the last drawn frame, the canvas keeps its picture and the GPU rests.
class LiveRedraw {
public:
    // What a live frame is drawn from, apart from the PCM window that only presets read: the
    // window follows the playback time, and a preset chosen gets the window at the playhead
    // with its scene.
    struct Key {
        int scene = 0;
        VisualPreset look;
        std::optional<AudioFeatures> audio;
        std::optional<double> playbackTime;
        bool paused = false;
        int width = 0;
        int height = 0;

        static Key of(const FrameInputs& inputs, int width, int height);
        bool operator==(const Key&) const = default;
    };

    // Why a frame would be drawn even with its inputs unchanged.
    struct Motion {
        bool ownClockRuns = false;  // no playback time and not paused: the renderer's clock moves
        // The last picture is still on its way (a preset building it while time stands still).
        bool settling = false;
        bool errorShown = false;  // a failed frame's error waits for a clean frame to clear it
    };

    bool needsFrame(const Key& next, const Motion& motion) const;
    // The frame was drawn: it is the picture the canvas keeps.
    void drawn(const Key& key) { last_ = key; }
    // Forgets the kept picture, so the next frame is drawn whatever it holds.
    void invalidate() { last_.reset(); }

private:
    std::optional<Key> last_;
};

}  // namespace tess
