#pragma once

class QWidget;

namespace tess {

// Tab and Shift+Tab kept inside a layer that covers the rest of its window (a sheet, the export's
// progress): from the focused widget to the next (or previous) Tab stop inside `layer`, the last
// wrapping round to the first. Only shown, enabled stops count. Returns false, moving nothing,
// when the focus is not inside `layer` or the layer has no stop.
bool cycleFocusWithin(QWidget* layer, bool next);

// The first shown, enabled Tab stop inside `layer` in the window's Tab order; null when it has
// none.
QWidget* firstTabStopWithin(QWidget* layer);

}  // namespace tess
