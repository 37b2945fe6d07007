#pragma once

#include <QObject>

#include <functional>

namespace tess {

class SettingsStore;

// Where the onboarding remembers that it was finished or skipped.
struct TessaluvineOnboarding {
    static constexpr const char* completedKey = "Tessaluvine.onboarding.completed.v1";
};

// Decides whether the main window shows the onboarding or its content: the onboarding until it
// was finished or skipped once, and again on request. The window shows exactly one of the two;
// the content is rebuilt when the onboarding ends.
class TessaluvineOnboardingPresentation : public QObject {
    Q_OBJECT

public:
    // `onReplay` runs on every request, before the onboarding shows again (the application
    // pauses the soundtrack).
    explicit TessaluvineOnboardingPresentation(SettingsStore& preferences,
                                               std::function<void()> onReplay = {},
                                               QObject* parent = nullptr);

    // The onboarding was finished or skipped; absent in the store means not.
    bool completed() const;
    bool replay() const { return replay_; }
    bool showsOnboarding() const { return replay_ || !completed(); }

    // Ends the onboarding: remembers the completion at once, then shows the content.
    void finish();
    // Asks for the onboarding again. While it already shows, only `onReplay` runs.
    void request();

Q_SIGNALS:
    void showsOnboardingChanged(bool shows);

private:
    void update();

    SettingsStore& preferences_;
    std::function<void()> onReplay_;
    bool replay_ = false;
    bool showing_ = false;
};

}  // namespace tess
