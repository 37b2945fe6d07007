#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tess {

class LoopTimer;
class MainLoop;
class UpdateBackend;

// The application's software updates: tells whether a check can be started and whether
// automatic checks are on, keeps the newer version the update service reported, probes silently
// for one at start, whenever the application becomes active and every 900 seconds — but never
// more often than every 900 seconds, and not while a version is already known — and starts the
// user's check on request. One exists for the run; the backend must outlive it.
class AppUpdater : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString availableVersion READ availableVersionText NOTIFY availableVersionChanged)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(bool automaticChecks READ automaticChecks WRITE setAutomaticChecks NOTIFY
                   automaticChecksChanged)

public:
    static constexpr std::chrono::seconds kProbeInterval{900};

    AppUpdater(UpdateBackend& backend, MainLoop& loop, QObject* parent = nullptr);
    ~AppUpdater() override;

    // The display version of a newer version; nothing while none is known.
    const std::optional<QString>& availableVersion() const { return availableVersion_; }
    QString availableVersionText() const { return availableVersion_.value_or(QString()); }
    // Whether the service can start a check now.
    bool canCheck() const;
    // Whether the user's check waits for its answer.
    bool checking() const { return checking_; }
    bool automaticChecks() const { return automaticChecks_; }
    // Writes the service's setting; turning checks on probes at once.
    void setAutomaticChecks(bool enabled);

    // The user's check, when the service can start one now; otherwise nothing.
    void checkForUpdates();
    // The application became active.
    void applicationBecameActive();

Q_SIGNALS:
    void availableVersionChanged();
    void canCheckChanged(bool canCheck);
    void automaticChecksChanged(bool enabled);
    void checkingChanged(bool checking);

private:
    void observe();
    void probeIfNeeded();
    void setAvailableVersion(std::optional<QString> version);

    UpdateBackend& backend_;
    MainLoop& loop_;
    std::unique_ptr<LoopTimer> probeTimer_;
    std::optional<std::chrono::steady_clock::time_point> lastProbe_;
    std::optional<QString> availableVersion_;
    bool automaticChecks_ = false;
    bool checking_ = false;
};

}  // namespace tess
