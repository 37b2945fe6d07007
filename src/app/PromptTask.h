#pragma once

#include "platform/MainLoop.h"

#include <functional>
#include <memory>

namespace tess {

// A prompt that waits for its moment. Each time its key turns true it starts afresh: it waits
// `firstWait`, and if its condition still holds it presents as soon as the window can take a
// sheet, looking again once a second for as long as that takes. A key that turns false, or a
// condition found false, ends the wait; nothing is presented then.
class PromptTask {
public:
    static constexpr MainLoop::Clock::duration kRetryInterval = std::chrono::seconds(1);

    struct Steps {
        std::function<bool()> condition;
        // The window can show a sheet now.
        std::function<bool()> canPresent;
        std::function<void()> present;
    };

    PromptTask(MainLoop& loop, MainLoop::Clock::duration firstWait, Steps steps);
    ~PromptTask();

    PromptTask(const PromptTask&) = delete;
    PromptTask& operator=(const PromptTask&) = delete;

    // Restarts the task when `key` differs from the last key given (the first key always starts
    // it). Call outside the task's own steps.
    void setKey(bool key);
    // Ends the task, as when its owner goes away.
    void cancel();
    // A wait is running: either the first one or the once-a-second looks.
    bool isWaiting() const;

private:
    void look();

    MainLoop& loop_;
    MainLoop::Clock::duration firstWait_;
    Steps steps_;
    bool started_ = false;
    bool key_ = false;
    // Stopped rather than destroyed from within their own firing.
    std::unique_ptr<LoopTimer> wait_;
    std::unique_ptr<LoopTimer> retry_;
};

}  // namespace tess
