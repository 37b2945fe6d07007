#pragma once

#include <QFont>
#include <QString>

class QLabel;

namespace tess {

// A new label (for the caller's layout to own) showing `text` in `font`: the titles and names
// of the radio screens.
QLabel* fontLabel(const QString& text, const QFont& font);

}  // namespace tess
