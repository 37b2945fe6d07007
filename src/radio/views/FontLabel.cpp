/*
 * Creates a parentless label with the given text and font.
 */
#include "radio/views/FontLabel.h"

#include <QLabel>

namespace tess {

QLabel* fontLabel(const QString& text, const QFont& font) {
    auto* label = new QLabel(text);
    label->setFont(font);
    return label;
}

}  // namespace tess
