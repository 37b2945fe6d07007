#pragma once

#include <QObject>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

class SettingsStore;

// When the application asks for support. It counts successful video saves and Radio sessions in
// the settings store, decides when a thanks prompt falls due, remembers which support actions
// the user clicked, and raises `showsThanks` for the window to show the thanks sheet. Once any
// action was clicked no prompt falls due again until the saved clicks are reset.
//
// Every decision reads the store afresh, so several instances over one store (the main window's
// and the onboarding's) agree; only `clickedActions` is per instance.
//
// Callers: report each new successful video save with videoSaved() and each start of Radio with
// radioStarted(); call presentExportThanks() / presentRadioThanks() when the window can take the
// sheet; show the sheet while showsThanks() is true and clear it with setShowsThanks(false) when
// the sheet closes.
class RavellineEngagement : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pendingExportThanks READ pendingExportThanks NOTIFY changed)
    Q_PROPERTY(bool pendingRadioThanks READ pendingRadioThanks NOTIFY changed)
    Q_PROPERTY(bool showsThanks READ showsThanks WRITE setShowsThanks NOTIFY showsThanksChanged)
    Q_PROPERTY(bool offersWebsiteTip READ offersWebsiteTip NOTIFY changed)

public:
    // The support actions, in the order they are offered.
    enum class Action { review, tip, share, feedback };
    // What a prompt follows: saved videos or Radio sessions. (`export` is taken by the language.)
    enum class Milestone { export_, radio };

    static constexpr std::int64_t radioMilestone = 4;
    // Saved videos from which the export prompt can fall due.
    static constexpr std::int64_t kSaveMilestone = 2;
    // Counts are clamped to this before one is added, so a stored count never overflows.
    static constexpr std::int64_t kCountLimit = 1'000'000'000;

    static const std::vector<Action>& allActions();
    static std::string_view rawValue(Action action);
    static std::optional<Action> action(std::string_view rawValue);

    explicit RavellineEngagement(SettingsStore& preferences, QObject* parent = nullptr);

    const std::set<Action>& clickedActions() const { return clickedActions_; }
    bool pendingExportThanks() const { return pendingExportThanks_; }
    bool pendingRadioThanks() const { return pendingRadioThanks_; }
    bool showsThanks() const { return showsThanks_; }
    void setShowsThanks(bool shows);
    Milestone thanksMilestone() const { return thanksMilestone_; }
    bool offersWebsiteTip() const { return offersWebsiteTip_; }

    // Counts a successful save once per identifier (its text form), then recomputes the prompts.
    void videoSaved(const std::string& id);
    // As above with a fresh identifier.
    void videoSaved();
    void radioStarted();
    void presentExportThanks();
    void presentRadioThanks();
    // Stores `action` as clicked, closes the sheet and recomputes (no prompt is due after it).
    void recordClick(Action action);
    // Forgets every click and takes the current counts as presented.
    void resetClickedActions();
    bool hasClicked(Action action) const;
    // The tip is offered everywhere; nothing to ask the desktop. Kept so callers have one place
    // that decides it.
    void observeStorefront() {}

Q_SIGNALS:
    // Any published value was assigned (also to the value it had).
    void changed();
    void showsThanksChanged(bool shows);

private:
    std::set<Action> storedClicks() const;
    std::int64_t integer(const char* key) const;
    void migrate();
    void refreshPending();

    SettingsStore& preferences_;
    std::set<Action> clickedActions_;
    bool pendingExportThanks_ = false;
    bool pendingRadioThanks_ = false;
    bool showsThanks_ = false;
    Milestone thanksMilestone_ = Milestone::export_;
    bool offersWebsiteTip_ = true;
};

}  // namespace tess
