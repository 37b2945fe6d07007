#pragma once

#include "app/PromptTask.h"
#include "app/ThanksPromptRules.h"

#include <QObject>

#include <optional>
#include <string>

namespace tess {

class MainLoop;
class MainShell;
class RavellineEngagement;

// When the main window asks for support. It reports saved videos and Radio runs to the
// engagement model, and offers the two thanks prompts at quiet moments: the one after saved
// videos 11 s after it fell due (longer than the "Video saved" card stays), the one after Radio
// sessions 4 s after Radio was left. Opening a sheet, an export or a presentation during the
// wait cancels a prompt; it waits again in full once they are gone. A prompt whose moment came
// while the window could not take a sheet (another window in front, a dialog up) is shown within
// a second of the window being free again. The engagement model decides whether the thanks sheet
// really opens.
//
// Changes of the values the prompts follow are taken up once the action that made them is over,
// so a value that changes and changes back within one action restarts nothing.
class ThanksPrompts : public QObject {
    Q_OBJECT

public:
    static constexpr MainLoop::Clock::duration kExportWait = std::chrono::seconds(11);
    static constexpr MainLoop::Clock::duration kRadioWait = std::chrono::seconds(4);

    ThanksPrompts(MainShell& shell, RavellineEngagement& engagement, MainLoop& loop,
                  QObject* parent = nullptr);
    ~ThanksPrompts() override;

    RavellineEngagement& engagement() const { return engagement_; }

    // The window's content came on screen: the prompts start waiting (a prompt still due from an
    // earlier run is offered after the full wait). Later calls change nothing.
    void start();

    // The export controller's identifier of its last successful save changed; none (an export
    // starting) counts nothing.
    void videoSaved(const std::optional<std::string>& id);

    // Radio ended while its prompt was due, and has not started again since.
    bool leftMilestoneRadio() const { return leftMilestoneRadio_; }
    ThanksPromptInputs inputs() const;
    bool exportPromptWaiting() const { return exportTask_.isWaiting(); }
    bool radioPromptWaiting() const { return radioTask_.isWaiting(); }

private:
    void scheduleRefresh();
    void refresh();
    void radioHook();
    bool canPresentSheet() const;
    void presentRadio();

    MainShell& shell_;
    RavellineEngagement& engagement_;
    MainLoop& loop_;
    PromptTask exportTask_;
    PromptTask radioTask_;
    bool started_ = false;
    bool refreshQueued_ = false;
    bool leftMilestoneRadio_ = false;
    // Whether Radio ran when the hook last looked.
    bool seenRadioActive_ = false;
};

}  // namespace tess
