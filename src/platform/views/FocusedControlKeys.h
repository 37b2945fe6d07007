#pragma once

#include "platform/views/ApplicationEventMonitor.h"

class QKeyEvent;

namespace tess {

// The application's keyboard rule for focused controls, in every window: a focused button,
// switch, toggle, tab or card button keeps Space, Return and Enter for itself. Space presses it
// as Qt's buttons do; Return and Enter click it (once per press, not on the key's repeats). A
// focused pop-up list keeps Space, which opens it. Window shortcuts on those keys (Space's
// play/pause, a page's default button) act only while the focus is on something that does not
// keep them: the canvas, a slider, a list, nothing. The rule holds while the object lives.
class FocusedControlKeys : public ApplicationEventMonitor {
public:
    explicit FocusedControlKeys(QObject* parent = nullptr);

    // Whether `receiver`, holding the keyboard focus, keeps `key` for itself.
    static bool keeps(const QObject* receiver, const QKeyEvent& key);
    // Whether what holds the keyboard keeps `key`; for monitors that see a press before it
    // does. An open pop-up (a menu, a popover) holds it and keeps every key, Escape closing it;
    // else the widget with the keyboard focus, as `keeps` says.
    static bool keptByFocus(const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tess
