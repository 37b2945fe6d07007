/*
 * A single-line plain-text label that keeps the whole text in full_ and shows it cut with a
 * trailing ellipsis when it does not fit. elide reruns on new text, on resize and on font change.
 * sizeHint asks for the full width and minimumSizeHint for an ellipsis, so layouts may shrink it.
 */
#include "controls/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace tess {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // Plain text shows markup characters literally, so the measured width matches what is drawn.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text) {
    full_ = text;
    setToolTip(text);
    // Tooltip and accessible name always carry the full text, even when the shown text is cut.
    setAccessibleName(text);
    // The size hint depends on the text, so layouts must ask again.
    updateGeometry();
    elide();
}

int ElidedLabel::fullWidth() const {
    // Rounded up: a width rounded to the nearest pixel could cut the last letter.
    return static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(full_)));
}

QSize ElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return {fullWidth() + margins.left() + margins.right(), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("\u2026"));
    // min keeps a text narrower than an ellipsis from asking for more than its own width.
    return {std::min(ellipsis + margins.left() + margins.right(), sizeHint().width()),
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A font change alters both the full width and the cut.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        elide();
    }
}

void ElidedLabel::elide() {
    const int room = contentsRect().width();
    // The full text is shown when its rounded-up width fits in the contents rectangle; otherwise
    // the text is cut with an ellipsis at the right.
    setText(fullWidth() <= room ? full_ : fontMetrics().elidedText(full_, Qt::ElideRight, room));
}

}  // namespace tess
