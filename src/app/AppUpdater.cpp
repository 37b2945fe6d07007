/*
 * Mirrors the update service's answers into this object's properties and signals, and decides when
 * a silent probe runs. The constructor reads the automatic-check setting, connects to the service
 * before starting it, then arms a repeating timer and probes once. Every silent probe in this
 * file, whether from the timer, from activation, from the service regaining the ability to check
 * or from checks being turned on, passes through probeIfNeeded. probeIfNeeded stamps lastProbe_,
 * so probes stay at least kProbeInterval apart.
 */
#include "app/AppUpdater.h"

#include "app/UpdateBackend.h"
#include "platform/MainLoop.h"

namespace tess {

AppUpdater::AppUpdater(UpdateBackend& backend, MainLoop& loop, QObject* parent)
    : QObject(parent), backend_(backend), loop_(loop) {
    // The setting as the service keeps it; nothing is written back while starting.
    automaticChecks_ = backend_.automaticChecks();
    // Connections come before start(), so no answer the starting service sends is missed.
    observe();
    backend_.start();
    // Each tick only asks; probeIfNeeded still decides whether the probe happens.
    probeTimer_ = loop_.repeating(kProbeInterval, [this] { probeIfNeeded(); });
    probeIfNeeded();
}

AppUpdater::~AppUpdater() = default;

void AppUpdater::observe() {
    // Every answer of the service reaches this object later on the main thread, never during the
    // service's own call; answers still queued when this object goes are dropped with it.
    connect(
        &backend_, &UpdateBackend::canCheckChanged, this,
        [this](bool value) {
            Q_EMIT canCheckChanged(value);
            if (value) {
                probeIfNeeded();
            }
        },
        Qt::QueuedConnection);
    connect(
        &backend_, &UpdateBackend::userCheckRunningChanged, this,
        [this](bool running) {
            // Only a real change is announced, so a repeated report emits nothing.
            if (checking_ != running) {
                checking_ = running;
                Q_EMIT checkingChanged(running);
            }
        },
        Qt::QueuedConnection);
    const auto found = [this](const QString& version) { setAvailableVersion(version); };
    connect(&backend_, &UpdateBackend::validUpdateFound, this, found, Qt::QueuedConnection);
    // Both reports feed the same handler, and setAvailableVersion drops the second one when it
    // names the same version.
    connect(&backend_, &UpdateBackend::willShowUpdate, this, found, Qt::QueuedConnection);
    connect(
        &backend_, &UpdateBackend::noUpdateFound, this,
        [this] { setAvailableVersion(std::nullopt); }, Qt::QueuedConnection);
    connect(
        &backend_, &UpdateBackend::userChoice, this,
        [this](UpdateBackend::Choice choice) {
            if (choice == UpdateBackend::Choice::skip) {
                setAvailableVersion(std::nullopt);
            }
        },
        Qt::QueuedConnection);
}

bool AppUpdater::canCheck() const {
    return backend_.canCheck();
}

void AppUpdater::applicationBecameActive() {
    // Queued on this object, so the probe runs later on the main loop and is dropped if this
    // object goes first.
    QMetaObject::invokeMethod(
        this, [this] { probeIfNeeded(); }, Qt::QueuedConnection);
}

void AppUpdater::probeIfNeeded() {
    if (!automaticChecks_ || availableVersion_ || !backend_.canCheck() ||
        backend_.sessionInProgress()) {
        return;
    }
    const auto now = loop_.now();
    // With the last probe at 100 s, activation at 500 s returns here, while the tick at 1000 s
    // passes because 900 is not below 900.
    if (lastProbe_ && now - *lastProbe_ < kProbeInterval) {
        return;
    }
    // Stamped before asking, so a probe that never answers still holds the next one off for the
    // interval.
    lastProbe_ = now;
    backend_.probeSilently();
}

void AppUpdater::setAutomaticChecks(bool enabled) {
    if (enabled != automaticChecks_) {
        automaticChecks_ = enabled;
        Q_EMIT automaticChecksChanged(enabled);
    }
    // Written even when unchanged, so the service always gets the value.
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

}  // namespace tess
