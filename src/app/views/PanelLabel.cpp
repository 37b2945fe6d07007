/*
 * Builds the two small widgets the panels share: a plain-text label in the theme font, in the
 * secondary text colour on request, and a 1 px divider.
 */
#include "app/views/PanelLabel.h"

#include "controls/StudioTheme.h"

#include <QFrame>
#include <QLabel>

namespace tess {

QLabel* panelLabel(const QString& text, qreal size, QFont::Weight weight, bool secondary) {
    auto* label = new QLabel(text);
    label->setFont(StudioTheme::font(size, weight));
    // Plain text shows any tags in the text literally instead of reading them as rich text.
    label->setTextFormat(Qt::PlainText);
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, StudioTheme::secondaryText());
        label->setPalette(palette);
    }
    return label;
}

QFrame* panelDivider(Qt::Orientation orientation) {
    auto* line = new QFrame;
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFixedSize(orientation == Qt::Horizontal ? QSize(QWIDGETSIZE_MAX, 1)
                                                     : QSize(1, QWIDGETSIZE_MAX));
    // HexArgb keeps the 12% alpha in the colour string the style sheet reads.
    line->setStyleSheet(QStringLiteral("background: %1; border: none;")
                            .arg(StudioTheme::white(0.12f).name(QColor::HexArgb)));
    return line;
}

}  // namespace tess
