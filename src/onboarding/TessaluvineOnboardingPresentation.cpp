#include "onboarding/TessaluvineOnboardingPresentation.h"

#include "platform/SettingsStore.h"

namespace tess {

TessaluvineOnboardingPresentation::TessaluvineOnboardingPresentation(SettingsStore& preferences,
                                                                     std::function<void()> onReplay,
                                                                     QObject* parent)
    : QObject(parent), preferences_(preferences), onReplay_(std::move(onReplay)) {
    showing_ = showsOnboarding();
    // The completion is observed: a change made elsewhere switches the window too.
    connect(&preferences_, &SettingsStore::changed, this, [this](const std::string& key) {
        if (key == TessaluvineOnboarding::completedKey) {
            update();
        }
    });
}

bool TessaluvineOnboardingPresentation::completed() const {
    return preferences_.boolValue(TessaluvineOnboarding::completedKey).value_or(false);
}

void TessaluvineOnboardingPresentation::finish() {
    preferences_.setBool(TessaluvineOnboarding::completedKey, true);
    // Written at once: a run that ends abruptly must not show the onboarding again.
    preferences_.flush();
    replay_ = false;
    update();
}

void TessaluvineOnboardingPresentation::request() {
    if (onReplay_) {
        onReplay_();
    }
    replay_ = true;
    update();
}

void TessaluvineOnboardingPresentation::update() {
    const bool showing = showsOnboarding();
    if (showing != showing_) {
        showing_ = showing;
        Q_EMIT showsOnboardingChanged(showing_);
    }
}

}  // namespace tess
