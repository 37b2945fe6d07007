#pragma once

#include <functional>

namespace tess {

class AudioController;
class RenderState;
class StudioStore;

// What the timeline editor's "Randomize timeline" re-rolls across the whole timeline: the
// visualizer of every section, the bar length of every section, or both. Bar lengths are re-cut
// first, so the visualizers are drawn for the sections as they then are.
struct TimelineRandomization {
    bool visualizers = true;
    bool barLengths = false;

    // How a run ended; everything but `done` changed less than was asked.
    enum class Outcome {
        nothingToDo,           // no sections, or neither option chosen: nothing touched
        noBeatGrid,            // bar lengths asked for a soundtrack that has no beat grid
        barsRefused,           // the store could not re-cut the sections on the grid
        notEnoughVisualizers,  // too few distinct visualizers to fill the timeline
        done,
    };

    bool anyChosen() const { return visualizers || barLengths; }

    // The status line's report of a run that stopped short of a part that was asked for, naming
    // every such part; nothing when the run did all it was asked or has its own alert (too few
    // visualizers).
    const char* shortfall(Outcome outcome) const;

    // Pauses playback, then re-cuts the bar lengths (leaving a looping section preview at its
    // position and closing the editor's pickers through `closePickers` first) and draws the
    // visualizers. A failed re-cut stops before the visualizers are drawn.
    Outcome run(StudioStore& studio, AudioController& audio, RenderState& render,
                const std::function<void()>& closePickers) const;
};

}  // namespace tess
