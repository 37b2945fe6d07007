#include "app/AppUpdater.h"

#include "app/UpdateBackend.h"
#include "platform/MainLoop.h"

namespace tess {

AppUpdater::AppUpdater(UpdateBackend& backend, MainLoop& loop, QObject* parent)
    : QObject(parent), backend_(backend), loop_(loop), self_(std::make_shared<AppUpdater*>(this)) {
    // The setting as the service keeps it; nothing is written back while starting.
    automaticChecks_ = backend_.automaticChecks();
    observe();
    backend_.start();
    probeTimer_ = loop_.repeating(kProbeInterval, [this] { probeIfNeeded(); });
    probeIfNeeded();
}

AppUpdater::~AppUpdater() {
    *self_ = nullptr;
    probeTimer_.reset();
}

void AppUpdater::observe() {
    // Every answer of the service reaches this object later on the main loop, and only while it
    // still exists.
    const std::weak_ptr<AppUpdater*> weak = self_;
    auto later = [this, weak](auto action) {
        loop_.post([weak, action] {
            if (const auto self = weak.lock(); self && *self != nullptr) {
                action(**self);
            }
        });
    };
    auto canCheck = [later](bool value) {
        later([value](AppUpdater& u) {
            u.setCanCheck(value);
            if (value) {
                u.probeIfNeeded();
            }
        });
    };
    // The current value at once, then every change.
    canCheck(backend_.canCheck());
    connect(&backend_, &UpdateBackend::canCheckChanged, this, canCheck);
    connect(&backend_, &UpdateBackend::validUpdateFound, this, [later](const QString& version) {
        later([version](AppUpdater& u) { u.setAvailableVersion(version); });
    });
    connect(&backend_, &UpdateBackend::willShowUpdate, this, [later](const QString& version) {
        later([version](AppUpdater& u) { u.setAvailableVersion(version); });
    });
    connect(&backend_, &UpdateBackend::noUpdateFound, this,
            [later] { later([](AppUpdater& u) { u.setAvailableVersion(std::nullopt); }); });
    connect(&backend_, &UpdateBackend::userChoice, this, [later](UpdateBackend::Choice choice) {
        if (choice == UpdateBackend::Choice::skip) {
            later([](AppUpdater& u) { u.setAvailableVersion(std::nullopt); });
        }
    });
}

void AppUpdater::applicationBecameActive() {
    const std::weak_ptr<AppUpdater*> weak = self_;
    loop_.post([weak] {
        if (const auto self = weak.lock(); self && *self != nullptr) {
            (*self)->probeIfNeeded();
        }
    });
}

void AppUpdater::probeIfNeeded() {
    if (!automaticChecks_ || availableVersion_ || !backend_.canCheck() ||
        backend_.sessionInProgress()) {
        return;
    }
    const auto now = loop_.now();
    if (lastProbe_ && now - *lastProbe_ < kProbeInterval) {
        return;
    }
    lastProbe_ = now;
    backend_.probeSilently();
}

void AppUpdater::setAutomaticChecks(bool enabled) {
    if (enabled != automaticChecks_) {
        automaticChecks_ = enabled;
        Q_EMIT automaticChecksChanged(enabled);
    }
    backend_.setAutomaticChecks(enabled);
    if (enabled) {
        // Turning checks on probes now rather than after the interval.
        lastProbe_.reset();
        probeIfNeeded();
    }
}

void AppUpdater::checkForUpdates() {
    if (backend_.canCheck()) {
        backend_.checkInteractively();
    }
}

void AppUpdater::setAvailableVersion(std::optional<QString> version) {
    if (version == availableVersion_) {
        return;
    }
    availableVersion_ = std::move(version);
    Q_EMIT availableVersionChanged();
}

void AppUpdater::setCanCheck(bool value) {
    if (value == canCheck_) {
        return;
    }
    canCheck_ = value;
    Q_EMIT canCheckChanged(value);
}

}  // namespace tess
