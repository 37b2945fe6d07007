#pragma once

#include "studio/PresentationWindow.h"

#include <QColor>

#include <gtest/gtest.h>

#include <deque>

namespace tess::testing {

// The background a fake window starts with.
inline const QColor kOriginalBackground(Qt::darkGray);

// A window whose full-screen changes arrive either at once, as under a bare X server, or only
// when the test says, as under a window manager that animates them.
class FakePresentationWindow : public PresentationWindow {
public:
    enum class Arrival { atOnce, later };

    FakePresentationWindow(Arrival arrival, bool fullScreen)
        : arrival_(arrival), fullScreen_(fullScreen) {}

    bool isFullScreen() const override { return fullScreen_; }
    void requestFullScreen(bool on) override {
        pending_.push_back(on);
        if (arrival_ == Arrival::atOnce) {
            arrive();
        }
    }
    QColor background() const override { return background_; }
    void setBackground(const QColor& color) override { background_ = color; }
    void bringToFront() override { ++broughtToFront; }
    bool canShowSheet() const override { return sheetsAllowed; }

    // The window system carries out the oldest request.
    void arrive() {
        ASSERT_FALSE(pending_.empty());
        const bool on = pending_.front();
        pending_.pop_front();
        change(on);
    }
    // The user leaves (or enters) full screen with the window's own control.
    void change(bool on) {
        if (on == fullScreen_) {
            return;
        }
        fullScreen_ = on;
        if (on) {
            Q_EMIT enteredFullScreen();
        } else {
            Q_EMIT exitedFullScreen();
        }
    }
    bool hasPending() const { return !pending_.empty(); }

    int broughtToFront = 0;
    bool sheetsAllowed = true;

private:
    Arrival arrival_;
    bool fullScreen_;
    QColor background_ = kOriginalBackground;
    std::deque<bool> pending_;
};

}  // namespace tess::testing
