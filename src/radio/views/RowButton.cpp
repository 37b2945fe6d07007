/*
 * Builds a button that fills a list row and takes its label from a margin-free horizontal layout
 * whose hints become its own size hints. It paints nothing at rest, a faint rounded fill while
 * hovered or focused, and a brighter one while pressed.
 */
#include "radio/views/RowButton.h"

#include "controls/RoundedFill.h"
#include "controls/StudioTheme.h"

#include <QHBoxLayout>

namespace tess {

RowButton::RowButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    content_ = new QHBoxLayout(this);
    content_->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void RowButton::addContent(QWidget* widget, int stretch) {
    // Without this a click on a child widget would stop at the child instead of pressing the row.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    content_->addWidget(widget, stretch);
}

QSize RowButton::sizeHint() const {
    return content_->sizeHint();
}

QSize RowButton::minimumSizeHint() const {
    return content_->minimumSize();
}

void RowButton::paintEvent(QPaintEvent*) {
    if (!hovering_ && !isDown() && !hasFocus()) {
        return;
    }
    paintRoundedSurface(*this, StudioTheme::white(isDown() ? 0.10f : 0.05f), Qt::transparent, 8);
}

void RowButton::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RowButton::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace tess
