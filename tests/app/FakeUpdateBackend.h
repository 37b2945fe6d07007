#pragma once

#include "app/UpdateBackend.h"

namespace tess::testing {

// An update service that records what the updater asks of it and reports what a test says.
class FakeUpdateBackend : public UpdateBackend {
public:
    bool canCheck() const override { return canCheck_ && !session; }
    bool automaticChecks() const override { return automatic; }
    void setAutomaticChecks(bool enabled) override {
        automatic = enabled;
        ++settingWrites;
    }
    bool sessionInProgress() const override { return session; }
    void start() override { ++starts; }
    void probeSilently() override { ++probes; }
    void checkInteractively() override { ++interactiveChecks; }

    void setCanCheck(bool value) {
        canCheck_ = value;
        Q_EMIT canCheckChanged(value);
    }

    bool canCheck_ = true;
    bool automatic = true;
    bool session = false;
    int starts = 0;
    int probes = 0;
    int interactiveChecks = 0;
    int settingWrites = 0;
};

}  // namespace tess::testing
