#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace tess {

// How the application's secondary windows (Settings, "Legal & Credits") open and close: each
// opens centred on the window it belongs to and wholly on that window's screen, comes to the
// front if it is open already, and Escape closes it.
namespace secondary_window {

// The frame of a window of `size` (its content) with `decorations` around it, centred on
// `over` and then moved as little as needed to lie within `screen`; a window larger than the
// screen keeps its top-left corner on it.
QRect centredFrame(QSize size, QMargins decorations, const QRect& over, const QRect& screen);

// Shows `window` centred on `over`'s window, or raises it when it shows already.
void showCentredOn(QWidget* window, const QWidget* over);

// Escape closes `window` while it is the active window.
void closeOnEscape(QWidget* window);

}  // namespace secondary_window
}  // namespace tess
