#pragma once

#include "studio/PresentationWindow.h"

#include <QPointer>
#include <QWidget>

namespace tess {

// A top-level widget as the presentation's window. It lives as a child of the widget, so it goes
// away with it, and reports full screen from the widget's state changes, whenever the window
// system makes them.
class WidgetPresentationWindow : public PresentationWindow {
    Q_OBJECT

public:
    explicit WidgetPresentationWindow(QWidget& window);

    // The one watcher of `window`, made the first time it is asked for; every presentation of
    // the window shares it.
    static WidgetPresentationWindow& of(QWidget& window);

    bool isFullScreen() const override;
    void requestFullScreen(bool on) override;
    QColor background() const override;
    void setBackground(const QColor& color) override;
    void bringToFront() override;
    bool canShowSheet() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    bool wasFullScreen_;
};

}  // namespace tess
