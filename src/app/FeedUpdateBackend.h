#pragma once

#include "app/UpdateBackend.h"
#include "app/UpdateFeed.h"
#include "app/UpdateTransport.h"

#include <QUrl>

#include <functional>
#include <string>

namespace tess {

class SettingsStore;

// The update check's own windows: the offer of a newer version, the news that there is none, and
// why a check failed. Only the user's check shows them.
class UpdatePrompt {
public:
    virtual ~UpdatePrompt() = default;
    // Offers `entry`; `decided` is called once with the user's choice.
    virtual void offer(const UpdateFeedEntry& entry, const QString& currentVersion,
                       std::function<void(UpdateBackend::Choice)> decided) = 0;
    virtual void upToDate(const QString& currentVersion) = 0;
    virtual void failed(const QString& message) = 0;
    // The user's check has started and waits for the feed; `cancel` gives up on it. Any of the
    // calls above replaces this window.
    virtual void checking(std::function<void()> cancel) = 0;
};

// The update service of this edition: a small JSON feed at an HTTPS address (an Info setting)
// announces the newest version and its download page. A newer version is offered with Download,
// Skip This Version and Later; Download opens the page in the browser — nothing is downloaded or
// run by the application. Without a usable feed address (the distribution packages have none)
// no check can ever start. The automatic-check setting and the skipped version are kept in the
// settings store.
class FeedUpdateBackend final : public UpdateBackend {
    Q_OBJECT

public:
    static constexpr const char* kAutomaticChecksKey = "Tessaluvine.updates.automaticChecks.v1";
    static constexpr const char* kSkippedVersionKey = "Tessaluvine.updates.skippedVersion.v1";
    static constexpr const char* kFeedInfoKey = "TessaluvineUpdateFeedURL";

    struct Parts {
        // The feed's address as the setting holds it; only an https address is used.
        std::string feedAddress;
        std::string currentVersion;
        SettingsStore& settings;
        UpdateTransport& transport;
        UpdatePrompt& prompt;
        std::function<void(const QUrl&)> openUrl;
    };

    explicit FeedUpdateBackend(Parts parts, QObject* parent = nullptr);

    // The feed address in use; empty when the setting holds none or an unsafe one.
    const QUrl& feedUrl() const { return feedUrl_; }
    std::optional<std::string> skippedVersion() const;

    bool canCheck() const override;
    bool automaticChecks() const override;
    void setAutomaticChecks(bool enabled) override;
    bool sessionInProgress() const override { return inProgress_; }
    void start() override;
    void probeSilently() override;
    void checkInteractively() override;
    bool userCheckRunning() const override { return userCheckRunning_; }

private:
    enum class Mode { silent, interactive };
    void begin(Mode mode);
    void finished(Mode mode, const UpdateTransport::Outcome& outcome);
    void offer(const UpdateFeedEntry& entry);
    void decided(const UpdateFeedEntry& entry, Choice choice);
    void setInProgress(bool inProgress);
    void setUserCheckRunning(bool running);
    void cancelUserCheck();

    Parts parts_;
    QUrl feedUrl_;
    bool started_ = false;
    bool inProgress_ = false;
    bool userCheckRunning_ = false;
    // Tells a feed answer from a check the user gave up on.
    unsigned generation_ = 0;
};

}  // namespace tess
