#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace tess {

class AudioController;
class ProjectMPresets;
class RenderState;
class StudioStore;

// What the timeline editor's sheets work on, handed to them whole by the editor: the models and
// the editor's own hooks.
struct TimelineSheetParts {
    StudioStore& studio;
    RenderState& render;
    AudioController& audio;
    ProjectMPresets& library;
    // Closes the scene picker and favorites popover open on a section card.
    std::function<void()> closePickers;
    // Puts a line in the status line: how an action that changed less than asked ended.
    std::function<void(const QString&)> report;
    // The editor's way of giving every section one length in bars.
    std::function<void(std::int64_t bars)> changeAllBars;
};

}  // namespace tess
