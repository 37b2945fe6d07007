#pragma once

#include "platform/MainLoop.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace tess {

// When the Radio screen's control card shows. Every reveal shows it and starts a three-second
// wait; at the end of an uncancelled wait the card hides if the music plays, no song loads, no
// sheet is open and no menu is open; otherwise it stays until the next reveal. While playback is
// not requested or a song loads the card shows whatever the wait decided. Opening a menu cancels
// the wait; closing the last open menu reveals the card.
class RadioCardVisibility : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kHideDelay{3};

    // What the card depends on, read when needed.
    struct Inputs {
        std::function<bool()> isPlaying;
        std::function<bool()> isLoading;
        std::function<bool()> isPlaybackRequested;
    };

    RadioCardVisibility(MainLoop& loop, Inputs inputs, QObject* parent = nullptr);

    // The card is wanted on screen (the last reveal or hide decided so).
    bool controlsVisible() const { return controlsVisible_; }
    // The card is on screen: wanted, or forced by paused playback or a loading song.
    bool isShown() const;
    bool isHidePending() const { return hide_ != nullptr && hide_->isActive(); }
    int trackingMenus() const { return trackingMenus_; }
    bool isSheetOpen() const { return sheetOpen_; }

    void reveal();
    void menuBegan();
    void menuEnded();
    void setSheetOpen(bool open);
    // An input changed: announces a change of isShown().
    void inputsChanged();
    // The screen went away: nothing hides the card any more.
    void stop();

Q_SIGNALS:
    void shownChanged(bool shown);

private:
    void hideIfIdle();
    void setControlsVisible(bool visible);

    MainLoop& loop_;
    Inputs inputs_;
    bool controlsVisible_ = true;
    bool sheetOpen_ = false;
    int trackingMenus_ = 0;
    bool lastShown_ = true;
    std::unique_ptr<LoopTimer> hide_;
};

}  // namespace tess
