#pragma once

#include <QFont>
#include <QString>

class QFrame;
class QLabel;

namespace tess {

// A plain-text label of the main window's panels in the system font at `size` px, in the primary
// or the secondary text colour.
QLabel* panelLabel(const QString& text, qreal size, QFont::Weight weight = QFont::Normal,
                   bool secondary = false);

// A 1 px line in faint white between the editor's parts.
QFrame* panelDivider(Qt::Orientation orientation);

}  // namespace tess
