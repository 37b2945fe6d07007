#pragma once

#include <QString>

class QLabel;

namespace tess {

// A new label (for the caller's layout to own) in the secondary text colour, at `pixelSize`
// logical pixels: the quiet counts, hints and explanations of the library views.
QLabel* secondaryLabel(const QString& text, qreal pixelSize);

}  // namespace tess
