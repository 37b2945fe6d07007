/*
 * Builds a parentless label in the theme's font at the given pixel size, with its window-text
 * colour set to the theme's secondary text.
 */
#include "library/views/SecondaryLabel.h"

#include <QLabel>
#include <QPalette>

#include "controls/StudioTheme.h"

namespace tess {

QLabel* secondaryLabel(const QString& text, qreal pixelSize) {
    auto* label = new QLabel(text);
    label->setFont(StudioTheme::font(pixelSize));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, StudioTheme::secondaryText());
    label->setPalette(p);
    return label;
}

}  // namespace tess
