/*
 * Paints a capsule button by hand. contentWidth measures the title and the optional leading and
 * trailing symbols, and sizeHint, minimumSizeHint and paintEvent all use it, so layout and
 * painting agree. Every length is multiplied by `scale_`, and the style chooses the fill, ink,
 * font weight and padding. When the width is too small, painting first shrinks the title font down
 * to `minimumTitleScale_` and then elides the title.
 */
#include "onboarding/views/OnboardingButton.h"

#include "controls/StudioTheme.h"
#include "platform/views/IconProvider.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

// Dark ink used on the primary fill and for the inner focus ring there.
const QColor kPrimaryText = QColor::fromRgbF(0.16f, 0.12f, 0.2f);
// Gap between the leading symbol and the title, before scaling.
constexpr double kSymbolSpacing = 8;

}  // namespace

OnboardingButton::OnboardingButton(const QString& title, Style style, QWidget* parent)
    : QAbstractButton(parent), style_(style) {
    setText(title);
    // Tab focus only: a mouse click does not give focus, so the focus ring appears only for
    // keyboard use.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // With Maximum the button never grows past its size hint unless setFillsWidth turns it to
    // Expanding.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void OnboardingButton::setLeadingSymbol(const std::string& symbol, double frameWidth) {
    leadingSymbol_ = symbol;
    leadingFrame_ = frameWidth;
    // updateGeometry is needed because the symbol changes the size hint; update repaints.
    updateGeometry();
    update();
}

void OnboardingButton::setTrailingSymbol(const std::string& symbol, double spacing) {
    trailingSymbol_ = symbol;
    trailingSpacing_ = spacing;
    updateGeometry();
    update();
}

void OnboardingButton::setScale(double scale) {
    scale_ = scale;
    updateGeometry();
    update();
}

void OnboardingButton::setFillsWidth(bool fills) {
    setSizePolicy(fills ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    updateGeometry();
}

QFont OnboardingButton::titleFont() const {
    // Compact styles use Medium weight, all others Bold.
    return StudioTheme::font(fontSize(style_) * scale_,
                             style_.compact ? QFont::Medium : QFont::Bold);
}

double OnboardingButton::symbolSize() const {
    // The symbol is 2 larger than the font size, then scaled and rounded: a size of 15 at scale
    // 1.2 gives round(20.4) = 20.
    return std::round((fontSize(style_) + 2) * scale_);
}

double OnboardingButton::symbolFrame() const {
    // A leading frame wider than the symbol leaves room in which the symbol is centred when
    // painted.
    return std::max(symbolSize(), leadingFrame_ * scale_);
}

double OnboardingButton::contentWidth(const QFont& font) const {
    double width = 0;
    const bool titled = !text().isEmpty();
    if (titled) {
        width += QFontMetricsF(font).horizontalAdvance(text());
    }
    if (!leadingSymbol_.empty()) {
        // The spacing is added only when there is a title next to the symbol.
        width += symbolFrame() + (titled ? kSymbolSpacing * scale_ : 0);
    }
    if (!trailingSymbol_.empty()) {
        width += symbolSize() + (titled ? trailingSpacing_ * scale_ : 0);
    }
    return width;
}

QSize OnboardingButton::sizeHint() const {
    const QFont font = titleFont();
    const double height =
        std::max(QFontMetricsF(font).height(), symbolSize()) + 2 * verticalPadding(style_) * scale_;
    const double width = contentWidth(font) + 2 * horizontalPadding(style_) * scale_;
    // Rounding up keeps the content from being cut by a fraction of a pixel.
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize OnboardingButton::minimumSizeHint() const {
    // The title may shrink, down to its minimum factor, before the button gets too narrow.
    QFont font = titleFont();
    // The max keeps the shrunken pixel size at 1 or more.
    font.setPixelSize(std::max(1, int(font.pixelSize() * minimumTitleScale_)));
    const double width = contentWidth(font) + 2 * horizontalPadding(style_) * scale_;
    // The height stays as in sizeHint; only the width can go below it.
    return {int(std::ceil(width)), sizeHint().height()};
}

void OnboardingButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isDown();
    // Disabled buttons draw at 0.4 opacity, pressed ones at 0.8.
    painter.setOpacity(!isEnabled() ? 0.4 : pressed ? 0.8 : 1.0);

    // The capsule, with its border one point inside it.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height gives the ends full semicircles.
    const double radius = shape.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(shape, radius, radius);
    const QColor fill =
        style_.primary ? StudioTheme::peach() : StudioTheme::white(pressed ? 0.12f : 0.065f);
    painter.fillPath(capsule, fill);
    if (hasFocus()) {
        // The keyboard's place: a ring inside the capsule; on the accent fill a dark ring inside a
        // white edge, which shows against the fill and the page alike.
        const auto ring = [&painter, this](double inset, const QColor& color) {
            const QRectF bounds = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
            QPainterPath path;
            path.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
            painter.setPen(QPen(color, 2.0));
            painter.drawPath(path);
        };
        if (style_.primary) {
            // The white ring sits 1 inside the edge and the dark ring 3 inside, so the two 2-wide
            // pens just meet.
            ring(1.0, Qt::white);
            ring(3.0, kPrimaryText);
        } else {
            ring(1.5, StudioTheme::peach());
        }
    } else if (!style_.primary) {
        // The thin border is drawn only when the button is neither focused nor primary.
        painter.setPen(QPen(StudioTheme::white(0.12f), 1.0));
        painter.drawPath(capsule);
    }

    const QColor ink = style_.primary ? kPrimaryText : QColor(Qt::white);
    const double padding = horizontalPadding(style_) * scale_;
    const double available = width() - 2 * padding;
    QFont font = titleFont();
    const double natural = contentWidth(font);
    // Example: a title 100 wide, content 130 and room 110 give room 80 for the title and a factor
    // of 0.8, unless `minimumTitleScale_` is higher.
    if (natural > available && !text().isEmpty()) {
        const double titleWidth = QFontMetricsF(font).horizontalAdvance(text());
        const double room = titleWidth - (natural - available);
        const double factor = std::max(minimumTitleScale_, room / titleWidth);
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * factor))));
    }
    // Clamping to the available width keeps the start from falling left of the padding.
    const double content = std::min(contentWidth(font), available);
    double x = (width() - content) / 2;
    const double middle = height() / 2.0;
    const int icon = int(symbolSize());
    const qreal ratio = devicePixelRatioF();

    if (!leadingSymbol_.empty()) {
        const double frame = symbolFrame();
        const QPixmap pixmap = IconProvider::pixmap(leadingSymbol_, ink, icon, ratio);
        // Centres the icon inside its frame, both horizontally and vertically.
        painter.drawPixmap(QPointF(x + (frame - icon) / 2, middle - icon / 2.0), pixmap);
        x += frame + (text().isEmpty() ? 0 : kSymbolSpacing * scale_);
    }
    if (!text().isEmpty()) {
        const double trailing =
            trailingSymbol_.empty() ? 0 : symbolSize() + trailingSpacing_ * scale_;
        // Whatever is not taken by padding or the trailing symbol is left for the title; anything
        // longer is elided.
        const double titleRoom = std::max(0.0, width() - padding - trailing - x);
        const QFontMetricsF metrics(font);
        const QString shown = metrics.elidedText(text(), Qt::ElideRight, titleRoom);
        painter.setFont(font);
        painter.setPen(ink);
        // The extra 1 keeps the last glyph from being clipped, and the step after this takes it
        // back out of x.
        const QRectF titleRect(x, 0, std::min(titleRoom, metrics.horizontalAdvance(shown) + 1),
                               height());
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += titleRect.width() - 1;
    }
    if (!trailingSymbol_.empty()) {
        if (!text().isEmpty()) {
            // The trailing spacing applies only after a title.
            x += trailingSpacing_ * scale_;
        }
        const QPixmap pixmap = IconProvider::pixmap(trailingSymbol_, ink, icon, ratio);
        painter.drawPixmap(QPointF(x, middle - icon / 2.0), pixmap);
    }
}

}  // namespace tess
