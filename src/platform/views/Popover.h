#pragma once

#include <QFrame>
#include <QPointer>

namespace tess {

// A popover: a pop-up panel shown under the control that opened it. It closes on a click outside
// it, on Escape, or when its owner calls close(); Qt's popup handling does the closing, so the
// click that closes it does not reach the window behind, and a click in it that closes it keeps
// the rest of its double click (ClickSequenceGuard). Put the content in its layout.
class Popover : public QFrame {
    Q_OBJECT
public:
    explicit Popover(QWidget* parent = nullptr);

    // The colour of the panel's edge and faint tint; the window colour when invalid.
    void setTint(const QColor& tint);

    // Shows the popover centred under `anchor` (above it when the screen has no room below),
    // kept inside the anchor's screen.
    void showBelow(QWidget* anchor);

    // The position showBelow() uses for a popover of `size` under `anchorRect` (global coordinates)
    // on a screen whose available area is `screen`. Pure geometry, for tests.
    static QPoint placement(const QRect& anchorRect, const QSize& size, const QRect& screen);

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor tint_;
};

}  // namespace tess
