/*
 * Runs the prompt's timing on the main loop. setKey arms a single-shot wait that calls look. look
 * then stops, presents, or starts a repeating retry that calls look again.
 */
#include "app/PromptTask.h"

namespace tess {

PromptTask::PromptTask(MainLoop& loop, MainLoop::Clock::duration firstWait, Steps steps)
    : loop_(loop), firstWait_(firstWait), steps_(std::move(steps)) {}

PromptTask::~PromptTask() = default;

void PromptTask::setKey(bool key) {
    // After the first call, a repeated key does nothing, so an armed wait is not restarted.
    if (started_ && key == key_) {
        return;
    }
    started_ = true;
    key_ = key;
    cancel();
    if (!key) {
        return;
    }
    wait_ = loop_.singleShot(firstWait_, [this] { look(); });
}

void PromptTask::cancel() {
    wait_.reset();
    retry_.reset();
}

bool PromptTask::isWaiting() const {
    return (wait_ != nullptr && wait_->isActive()) || (retry_ != nullptr && retry_->isActive());
}

void PromptTask::look() {
    // A condition found false stops any retry without presenting.
    if (!steps_.condition()) {
        if (retry_ != nullptr) {
            retry_->stop();
        }
        return;
    }
    if (steps_.canPresent()) {
        if (retry_ != nullptr) {
            retry_->stop();
        }
        steps_.present();
        return;
    }
    // A retry that is already running is left alone, so repeated looks do not stack timers.
    if (retry_ == nullptr || !retry_->isActive()) {
        retry_ = loop_.repeating(kRetryInterval, [this] { look(); });
    }
}

}  // namespace tess
