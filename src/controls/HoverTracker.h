#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace tess {

// Knows whether the pointer is over a widget, enabled or not. Qt sends no enter and leave events
// to disabled widgets, but some controls show hover even then; so the tracker watches the pointer
// at the widget's window, where every move arrives, and asks which widget is under it.
class HoverTracker : public QObject {
    Q_OBJECT
public:
    explicit HoverTracker(QWidget* widget);

    bool hovering() const { return hovering_; }

Q_SIGNALS:
    void changed(bool hovering);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();
    void set(bool hovering);

    QWidget* widget_;
    QPointer<QWindow> window_;
    bool hovering_ = false;
};

}  // namespace tess
