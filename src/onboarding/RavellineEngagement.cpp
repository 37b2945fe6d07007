/*
 * Keeps RavellineEngagement's state in the settings store: the save and Radio counters, the last
 * save's identifier, the counts already presented and the list of clicked actions. Construction
 * loads the clicks, migrates older keys and computes the pending flags. After that, each event (a
 * save, a Radio start, a click or a reset) first writes the store and then calls refreshPending,
 * which recomputes the flags from stored values. The present methods check the store once more
 * before raising the sheet, and they store the count they thanked, so each count prompts at most
 * once.
 */
#include "onboarding/RavellineEngagement.h"

#include "onboarding/EngagementKeys.h"
#include "platform/SettingsStore.h"

#include <QUuid>

#include <algorithm>

namespace tess {

namespace keys = engagement_keys;

// The order is review, tip, share, feedback. action() searches this list, so an enumerator left
// out here could never be parsed from text.
const std::vector<RavellineEngagement::Action>& RavellineEngagement::allActions() {
    static const std::vector<Action> actions{Action::review, Action::tip, Action::share,
                                             Action::feedback};
    return actions;
}

// The switch names every enumerator. The trailing empty view is reached only for a value outside
// the enum.
std::string_view RavellineEngagement::rawValue(Action action) {
    switch (action) {
        case Action::review:
            return "review";
        case Action::tip:
            return "tip";
        case Action::share:
            return "share";
        case Action::feedback:
            return "feedback";
    }
    return {};
}

// A linear search over the four actions. Unknown or empty text gives nullopt.
std::optional<RavellineEngagement::Action> RavellineEngagement::action(std::string_view rawValue) {
    for (const Action candidate : allActions()) {
        if (RavellineEngagement::rawValue(candidate) == rawValue) {
            return candidate;
        }
    }
    return std::nullopt;
}

RavellineEngagement::RavellineEngagement(SettingsStore& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences) {
    clickedActions_ = storedClicks();
    migrate();
    // Runs after migrate, so the first pending flags already see the migrated counts.
    refreshPending();
}

void RavellineEngagement::migrate() {
    // Releases before the save count only remembered that a first video was saved.
    if (!preferences_.contains(keys::kSaveCount) &&
        preferences_.boolValue(keys::kLegacySaved).value_or(false)) {
        // A legacy first save counts as 1, which is below `kSaveMilestone` of 2, so the export
        // prompt waits for one more save.
        preferences_.setInt(keys::kSaveCount, 1);
    }
    // Releases before the presented mark only remembered that the radio prompt was shown once.
    if (!preferences_.contains(keys::kPresentedRadio) &&
        preferences_.boolValue(keys::kRadioShown).value_or(false)) {
        // Taking today's session count as already presented means the old one-time prompt is not
        // repeated for past sessions; only a later session can make it due.
        preferences_.setInt(keys::kPresentedRadio, integer(keys::kRadioSessions));
    }
}

std::int64_t RavellineEngagement::integer(const char* key) const {
    // A missing value reads as 0.
    return preferences_.intValue(key).value_or(0);
}

std::set<RavellineEngagement::Action> RavellineEngagement::storedClicks() const {
    std::set<Action> clicks;
    for (const std::string& text :
         preferences_.stringListValue(keys::kClicks).value_or(SettingsStringList{})) {
        // Strings it does not know are dropped, and duplicates collapse in the set.
        if (const auto known = action(text)) {
            clicks.insert(*known);
        }
    }
    return clicks;
}

bool RavellineEngagement::hasClicked(Action action) const {
    // Reads the store rather than `clickedActions_`, so a click made through another instance
    // counts too.
    return storedClicks().contains(action);
}

void RavellineEngagement::setShowsThanks(bool shows) {
    // Setting the same value emits nothing.
    if (showsThanks_ == shows) {
        return;
    }
    showsThanks_ = shows;
    Q_EMIT showsThanksChanged(shows);
    Q_EMIT changed();
}

void RavellineEngagement::refreshPending() {
    const bool nothingClicked = storedClicks().empty();
    const std::int64_t saves = integer(keys::kSaveCount);
    // Example: with 3 saves, presented 2 and no clicks, the prompt is due. Once it has been
    // presented, presented becomes 3, and it is not due again until save 4.
    pendingExportThanks_ =
        saves >= kSaveMilestone && integer(keys::kPresentedSave) < saves && nothingClicked;
    const std::int64_t sessions = integer(keys::kRadioSessions);
    pendingRadioThanks_ =
        sessions >= radioMilestone && integer(keys::kPresentedRadio) < sessions && nothingClicked;
    // Emitted even when neither flag changed.
    Q_EMIT changed();
}

void RavellineEngagement::videoSaved(const std::string& id) {
    // The same identifier as the last save is not counted again. Only the last identifier is kept,
    // so an older one reported again does count.
    if (preferences_.stringValue(keys::kLastSave) == id) {
        refreshPending();
        return;
    }
    preferences_.setString(keys::kLastSave, id);
    // The clamp makes a negative stored count start from 0 and stops the count at `kCountLimit` +
    // 1.
    const std::int64_t saves = std::clamp<std::int64_t>(integer(keys::kSaveCount), 0, kCountLimit);
    preferences_.setInt(keys::kSaveCount, saves + 1);
    refreshPending();
}

void RavellineEngagement::videoSaved() {
    // A fresh uppercase UUID without braces never matches the last save, so every call counts.
    videoSaved(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
}

void RavellineEngagement::radioStarted() {
    const std::int64_t sessions =
        std::clamp<std::int64_t>(integer(keys::kRadioSessions), 0, kCountLimit);
    preferences_.setInt(keys::kRadioSessions, sessions + 1);
    refreshPending();
}

void RavellineEngagement::presentExportThanks() {
    if (!pendingExportThanks_ || showsThanks_) {
        return;  // a prompt refused while the sheet is up stays due
    }
    const std::int64_t saves = integer(keys::kSaveCount);
    // Re-reads the count instead of relying on the flag alone.
    if (saves < kSaveMilestone) {
        return;
    }
    // The flag clears before the final checks, so a prompt that turns out stale is dropped, not
    // retried.
    pendingExportThanks_ = false;
    Q_EMIT changed();
    if (integer(keys::kPresentedSave) >= saves || !storedClicks().empty()) {
        return;
    }
    // Storing the count shown keeps this same count from prompting again.
    preferences_.setInt(keys::kPresentedSave, saves);
    thanksMilestone_ = Milestone::export_;
    setShowsThanks(true);
}

void RavellineEngagement::presentRadioThanks() {
    if (!pendingRadioThanks_ || showsThanks_) {
        return;
    }
    pendingRadioThanks_ = false;
    Q_EMIT changed();
    const std::int64_t sessions = integer(keys::kRadioSessions);
    if (integer(keys::kPresentedRadio) >= sessions || !storedClicks().empty()) {
        return;
    }
    preferences_.setInt(keys::kPresentedRadio, sessions);
    preferences_.setBool(keys::kRadioShown, true);
    thanksMilestone_ = Milestone::radio;
    setShowsThanks(true);
}

void RavellineEngagement::recordClick(Action action) {
    // Merges with the stored clicks, so clicks made through other instances are kept.
    std::set<Action> clicks = storedClicks();
    clicks.insert(action);
    SettingsStringList texts;
    for (const Action clicked : clicks) {
        texts.emplace_back(rawValue(clicked));
    }
    // The set follows enum order. Sorting stores the strings alphabetically instead: feedback,
    // review, share, tip.
    std::sort(texts.begin(), texts.end());
    preferences_.setStringList(keys::kClicks, std::move(texts));
    clickedActions_ = std::move(clicks);
    // The sheet closes first; refreshPending then finds a click and clears both pending flags.
    setShowsThanks(false);
    refreshPending();
}

void RavellineEngagement::resetClickedActions() {
    preferences_.remove(keys::kClicks);
    clickedActions_.clear();
    // Taking the current counts as presented stops a reset from bringing back a prompt at once.
    // For example, with 3 saves, presented becomes 3, so save 4 is the next one that can prompt.
    preferences_.setInt(keys::kPresentedSave, integer(keys::kSaveCount));
    preferences_.setInt(keys::kPresentedRadio, integer(keys::kRadioSessions));
    refreshPending();
}

}  // namespace tess
