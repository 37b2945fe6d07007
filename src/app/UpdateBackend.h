#pragma once

#include <QObject>
#include <QString>

namespace tess {

// The software-update service the application's updater drives: it knows whether a check can be
// started now, keeps the automatic-check setting, runs silent checks that only report whether an
// update exists, and runs the user's check with its own windows. It reports what it found through
// its signals, on the main thread.
class UpdateBackend : public QObject {
    Q_OBJECT

public:
    // What the user decided about an offered update.
    enum class Choice { install, dismiss, skip };
    Q_ENUM(Choice)

    using QObject::QObject;

    // Whether a check can be started now (false while one runs, or when checks are unavailable).
    virtual bool canCheck() const = 0;
    virtual bool automaticChecks() const = 0;
    virtual void setAutomaticChecks(bool enabled) = 0;
    // Whether a check is running.
    virtual bool sessionInProgress() const = 0;
    // Starts the service; before this nothing is checked.
    virtual void start() = 0;
    // Checks for update information without any window.
    virtual void probeSilently() = 0;
    // The user's check, with the service's own windows.
    virtual void checkInteractively() = 0;
    // Whether the user's check is waiting for its answer (its windows say so meanwhile).
    virtual bool userCheckRunning() const { return false; }

Q_SIGNALS:
    void canCheckChanged(bool canCheck);
    // A silent check found a newer version (its display version).
    void validUpdateFound(const QString& version);
    // The service is about to offer a newer version in its window.
    void willShowUpdate(const QString& version);
    // A check ended without an update, whatever the reason.
    void noUpdateFound();
    void userChoice(UpdateBackend::Choice choice);
    // The user's check started or got (or gave up on) its answer.
    void userCheckRunningChanged(bool running);
};

}  // namespace tess
