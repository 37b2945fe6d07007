#include "studio/views/SheetBuilding.h"

#include "controls/StudioTheme.h"
#include "platform/views/IconProvider.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tess {

QLabel* sheetLabel(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color,
                   bool oneLine) {
    auto* label = new QLabel(text);
    label->setFont(StudioTheme::font(pixelSize, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setWordWrap(!oneLine);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* symbolLabel(std::string_view symbol, const QColor& color, int pixelSize) {
    auto* label = new QLabel;
    label->setPixmap(IconProvider::pixmap(symbol, color, pixelSize, label->devicePixelRatioF()));
    label->setFixedSize(pixelSize, pixelSize);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QWidget* sheetDivider(float opacity) {
    auto* rule = new RoundedSurface(StudioTheme::white(opacity), Qt::transparent, 0);
    rule->setFixedHeight(1);
    return rule;
}

RoundedSurface::RoundedSurface(QColor fill, QColor border, qreal radius, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), radius_(radius) {}

void RoundedSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius_, radius_);
    painter.fillPath(shape, fill_);
    if (border_.alpha() > 0) {
        QPainterPath inner;
        inner.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_ - 0.5,
                             radius_ - 0.5);
        painter.setPen(QPen(border_, 1.0));
        painter.drawPath(inner);
    }
}

}  // namespace tess
