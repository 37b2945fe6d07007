/*
 * Checks a JSON update feed through an injected transport and reports through signals and an
 * injected prompt. start must run before canCheck can be true. begin marks a session in progress,
 * raises a generation counter and fetches; a callback acts only while the backend still exists and
 * its generation still matches, so a cancelled check's answer is dropped. Silent probes only emit
 * signals; interactive checks also drive the prompt, and an offer keeps the session in progress
 * until the user's choice arrives.
 */
#include "app/FeedUpdateBackend.h"

#include "app/AppStrings.h"
#include "app/UpdateTransport.h"
#include "platform/HttpsAddress.h"
#include "platform/SettingsStore.h"

#include <QPointer>

namespace tess {
namespace {

// The address as written, but for surrounding blanks, must be https; anything else is no feed.
QUrl secureFeed(const std::string& address) {
    const QString text = QString::fromStdString(address).trimmed();
    // Any address that fails isHttpsAddress gives an empty URL, which canCheck treats as no feed.
    if (!isHttpsAddress(text.toStdString())) {
        return {};
    }
    const QUrl url(text, QUrl::StrictMode);
    // StrictMode rejects malformed text, and an invalid URL also becomes empty.
    return url.isValid() ? url : QUrl();
}

}  // namespace

FeedUpdateBackend::FeedUpdateBackend(Parts parts, QObject* parent)
    : UpdateBackend(parent), parts_(std::move(parts)), feedUrl_(secureFeed(parts_.feedAddress)) {}

std::optional<std::string> FeedUpdateBackend::skippedVersion() const {
    return parts_.settings.stringValue(kSkippedVersionKey);
}

bool FeedUpdateBackend::canCheck() const {
    return started_ && !feedUrl_.isEmpty() && !inProgress_;
}

bool FeedUpdateBackend::automaticChecks() const {
    // On until the user turns them off.
    return parts_.settings.boolValue(kAutomaticChecksKey).value_or(true);
}

void FeedUpdateBackend::setAutomaticChecks(bool enabled) {
    parts_.settings.setBool(kAutomaticChecksKey, enabled);
}

void FeedUpdateBackend::start() {
    if (started_) {
        return;
    }
    started_ = true;
    // Emits only when starting really enables checks: a feed exists and no session runs.
    if (canCheck()) {
        Q_EMIT canCheckChanged(true);
    }
}

void FeedUpdateBackend::probeSilently() {
    begin(Mode::silent);
}

void FeedUpdateBackend::checkInteractively() {
    begin(Mode::interactive);
}

void FeedUpdateBackend::begin(Mode mode) {
    if (!canCheck()) {
        return;
    }
    setInProgress(true);
    // Each check gets a fresh generation; the callbacks compare against it to know whether they
    // still belong to the current check.
    const unsigned generation = ++generation_;
    // The QPointer becomes null if the backend is destroyed before the prompt or transport calls
    // back.
    QPointer<FeedUpdateBackend> self(this);
    if (mode == Mode::interactive) {
        setUserCheckRunning(true);
        // The prompt's cancel ends the check only while it is still the current one.
        parts_.prompt.checking([self, generation] {
            if (self != nullptr && self->generation_ == generation) {
                self->cancelUserCheck();
            }
        });
    }
    parts_.transport.fetch(feedUrl_, [self, mode, generation](UpdateTransport::Outcome outcome) {
        if (self != nullptr && self->generation_ == generation) {
            self->finished(mode, outcome);
        }
    });
}

void FeedUpdateBackend::cancelUserCheck() {
    // The feed's answer, when it comes, belongs to no check any more.
    ++generation_;
    setUserCheckRunning(false);
    // With inProgress cleared a new check may start at once, even while the old fetch may still
    // answer.
    setInProgress(false);
}

void FeedUpdateBackend::setUserCheckRunning(bool running) {
    if (userCheckRunning_ != running) {
        userCheckRunning_ = running;
        Q_EMIT userCheckRunningChanged(running);
    }
}

void FeedUpdateBackend::finished(Mode mode, const UpdateTransport::Outcome& outcome) {
    // A body replaces the transport's error with the parser's, so a feed that arrived but did not
    // parse reports why.
    std::string error = outcome.error;
    std::optional<UpdateFeedEntry> entry;
    if (outcome.body) {
        UpdateFeed::Result parsed = UpdateFeed::parse(*outcome.body);
        entry = std::move(parsed.entry);
        error = std::move(parsed.error);
    }
    // Counts only when isNewerVersion finds the feed's version newer than the running one.
    const bool newer = entry && isNewerVersion(entry->version, parts_.currentVersion);
    if (mode == Mode::silent) {
        // A silent probe ends its session before reporting.
        setInProgress(false);
        // A version the user skipped is news only to the user's own check.
        if (newer && skippedVersion() != entry->version) {
            Q_EMIT validUpdateFound(QString::fromStdString(entry->version));
        } else {
            Q_EMIT noUpdateFound();
        }
        return;
    }
    // The session stays in progress while the offer is shown; decided ends it.
    setUserCheckRunning(false);
    if (newer) {
        offer(*entry);
        return;
    }
    setInProgress(false);
    const QString current = QString::fromStdString(parts_.currentVersion);
    // An entry that is not newer means up to date; no entry means the fetch or the parse failed,
    // and its error text follows the message.
    if (entry) {
        parts_.prompt.upToDate(current);
    } else {
        parts_.prompt.failed(QString::fromUtf8(app_strings::kUpdateCheckFailed) +
                             QString::fromStdString(error));
    }
    Q_EMIT noUpdateFound();
}

void FeedUpdateBackend::offer(const UpdateFeedEntry& entry) {
    // Announced before the prompt appears.
    Q_EMIT willShowUpdate(QString::fromStdString(entry.version));
    QPointer<FeedUpdateBackend> self(this);
    parts_.prompt.offer(entry, QString::fromStdString(parts_.currentVersion),
                        [self, entry](Choice choice) {
                            if (self != nullptr) {
                                self->decided(entry, choice);
                            }
                        });
}

void FeedUpdateBackend::decided(const UpdateFeedEntry& entry, Choice choice) {
    if (!inProgress_) {
        return;  // already decided
    }
    switch (choice) {
        case Choice::install:
            // The download page opens in the browser; the user installs from there.
            if (parts_.openUrl) {
                // An empty openUrl leaves the page unopened, but the session still ends.
                parts_.openUrl(QUrl(QString::fromStdString(entry.download)));
            }
            break;
        case Choice::skip:
            // Silent probes compare later results with this stored version and stay quiet for it.
            parts_.settings.setString(kSkippedVersionKey, entry.version);
            break;
        case Choice::dismiss:
            break;
    }
    setInProgress(false);
    Q_EMIT userChoice(choice);
}

void FeedUpdateBackend::setInProgress(bool inProgress) {
    // canCheck is compared before and after the change, so canCheckChanged fires only on a real
    // flip, and not when inProgress changes before start or without a feed.
    const bool could = canCheck();
    inProgress_ = inProgress;
    if (canCheck() != could) {
        Q_EMIT canCheckChanged(canCheck());
    }
}

}  // namespace tess
