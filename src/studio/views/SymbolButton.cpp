/*
 * Draws a borderless button from a few stored fields. The setters for symbol and colour store a
 * value and request a repaint only when it differs. setBackground always stores its values and
 * repaints. paintEvent rebuilds the whole picture from those fields on every paint, fetching the
 * icon pixmap at the widget's current device pixel ratio.
 */
#include "studio/views/SymbolButton.h"

#include <QPainter>

#include "controls/RoundedFill.h"
#include "platform/views/IconProvider.h"

namespace tess {

SymbolButton::SymbolButton(std::string symbol, int symbolSize, QSize frame, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), symbolSize_(symbolSize), frame_(frame) {
    // The widget is pinned to the frame size, which sizeHint also returns, so layouts can neither
    // stretch nor shrink it.
    setFixedSize(frame_);
    setCursor(Qt::PointingHandCursor);
    // A click never leaves a focus ring on a card; the keyboard still reaches every button.
    setFocusPolicy(Qt::TabFocus);
}

void SymbolButton::setSymbol(const std::string& symbol) {
    if (symbol == symbol_) {
        return;
    }
    symbol_ = symbol;
    update();
}

void SymbolButton::setSymbolColor(const QColor& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    update();
}

void SymbolButton::setBackground(std::optional<QColor> fill, qreal radius) {
    background_ = fill;
    radius_ = radius;
    update();
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Opacity applies to everything painted after it: background and icon alike. A disabled button
    // uses 0.35 even while pressed, since the disabled check comes first.
    if (!isEnabled()) {
        painter.setOpacity(0.35);
    } else if (isDown()) {
        painter.setOpacity(0.6);
    }
    if (background_) {
        fillRounded(painter, rect(), radius_, *background_);
    }
    // When the provider returns a null pixmap, only the background (and focus ring) are drawn.
    const QPixmap icon = IconProvider::pixmap(symbol_, color_, symbolSize_, devicePixelRatioF());
    if (!icon.isNull()) {
        // Centres the symbol square in the frame; for example, a 36×36 frame with a 20 px symbol
        // puts the icon at (8, 8).
        painter.drawPixmap(QPointF((width() - symbolSize_) / 2.0, (height() - symbolSize_) / 2.0),
                           icon);
    }
    if (hasFocus()) {
        // The ring resets to full opacity so it stays visible on a dimmed button. The 1.5 px inset
        // keeps the 1 px pen inside the widget, and it reuses radius_ even when no background is
        // set.
        painter.setOpacity(1.0);
        painter.setPen(QPen(color_, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), radius_, radius_);
    }
}

}  // namespace tess
