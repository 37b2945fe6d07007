#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "platform/views/ApplicationEventMonitor.h"

class QMouseEvent;

namespace tess {

// Keeps a click sequence (the presses of a double or triple click) in the panel where it began.
// When a sheet or a pop-up closes in the middle of a sequence that began in it (the first click
// of a double click chose a row and closed the sheet), the rest of that sequence (the release of
// a press still down, the next presses, the double click) reaches no window: it would press
// whatever lies under the pointer once the panel is gone. A press ends the sequence when it would
// not make a double click with the one before (later than the double-click interval by the
// events' own clocks, or farther than the double-click distance), as the platform decides.
//
// Pop-ups (menus, popovers, lists) are watched by themselves; sheets report their closing.
// One guard per application, created on first use and owned by the application.
class ClickSequenceGuard : public ApplicationEventMonitor {
    Q_OBJECT
public:
    // The application's guard; null without an application.
    static ClickSequenceGuard* instance();

    // `closing` is going: when the latest press was made in it, the rest of its sequence is held.
    void panelClosing(const QWidget* closing);
    // The rest of the current sequence goes on to the windows (a panel that hands its click on).
    void letGo();

    bool holding() const { return holding_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ClickSequenceGuard(QObject* parent);

    bool continuesSequence(const QMouseEvent& press) const;
    // Whether `event`, sent to a widget, is to be held.
    bool hold(QEvent::Type type, const QMouseEvent& event);

    struct Press {
        QPointer<QWidget> widget;
        QPoint global;
        quint64 timestamp = 0;
        bool valid = false;
    };
    Press last_;
    bool holding_ = false;
    Qt::MouseButtons held_;
};

}  // namespace tess
