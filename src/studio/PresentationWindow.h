#pragma once

#include <QColor>
#include <QObject>

namespace tess {

// The main window as a full-screen presentation drives it. Full screen is asked for, not set:
// the window reports through its signals when it actually got there, which under a window
// manager may come later than the request, and under none at once.
class PresentationWindow : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isFullScreen() const = 0;
    virtual void requestFullScreen(bool on) = 0;
    virtual QColor background() const = 0;
    virtual void setBackground(const QColor& color) = 0;
    // Makes the window the active one, in front of the others.
    virtual void bringToFront() = 0;
    // True while the application is active, the window is the active one and no modal window
    // or sheet covers it.
    virtual bool canShowSheet() const = 0;

Q_SIGNALS:
    void enteredFullScreen();
    void exitedFullScreen();
};

}  // namespace tess
