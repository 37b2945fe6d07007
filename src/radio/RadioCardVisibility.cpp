/*
 * Decides whether the Radio control card is on screen from a wanted flag, the Inputs callbacks,
 * the open sheet and a count of open menus. reveal() sets the flag and starts the hide wait, which
 * menuBegan() and stop() cancel. Every change goes through setControlsVisible(), which emits
 * shownChanged only when isShown() actually flips.
 */
#include "radio/RadioCardVisibility.h"

#include <algorithm>

namespace tess {

RadioCardVisibility::RadioCardVisibility(MainLoop& loop, Inputs inputs, QObject* parent)
    : QObject(parent), loop_(loop), inputs_(std::move(inputs)) {
    // Seeded from the current inputs, so the first change emits only if the visible result differs
    // from the start.
    lastShown_ = isShown();
}

bool RadioCardVisibility::isShown() const {
    return controlsVisible_ || !inputs_.isPlaybackRequested() || inputs_.isLoading();
}

void RadioCardVisibility::reveal() {
    // Drops any earlier wait first, so only the newest reveal's timer can hide the card.
    hide_.reset();
    setControlsVisible(true);
    hide_ = loop_.singleShot(kHideDelay, [this] { hideIfIdle(); });
}

void RadioCardVisibility::menuBegan() {
    ++trackingMenus_;
    // The card keeps its state while a menu is open.
    hide_.reset();
}

void RadioCardVisibility::menuEnded() {
    // Clamped at zero, so an unmatched menuEnded() cannot leave the count negative and block every
    // later hide.
    trackingMenus_ = std::max(0, trackingMenus_ - 1);
    if (trackingMenus_ == 0) {
        reveal();
    }
}

void RadioCardVisibility::setSheetOpen(bool open) {
    sheetOpen_ = open;
}

void RadioCardVisibility::inputsChanged() {
    // Keeps the wanted flag as it is but re-reads isShown(), so a change in playback or loading
    // alone still emits shownChanged.
    setControlsVisible(controlsVisible_);
}

void RadioCardVisibility::stop() {
    hide_.reset();
}

void RadioCardVisibility::hideIfIdle() {
    if (inputs_.isPlaying() && !inputs_.isLoading() && !sheetOpen_ && trackingMenus_ == 0) {
        setControlsVisible(false);
    }
}

void RadioCardVisibility::setControlsVisible(bool visible) {
    controlsVisible_ = visible;
    const bool shown = isShown();
    if (shown != lastShown_) {
        lastShown_ = shown;
        Q_EMIT shownChanged(shown);
    }
}

}  // namespace tess
