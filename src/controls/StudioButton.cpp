/*
 * Sizes and paints a push button from StudioButtonStyle's colour rules. state gathers enabled,
 * focus, hover and pressed, or a fixed displayed state, and paintEvent turns it into fill, border,
 * icon, title and trailing symbol. Sizing mirrors the painting: contentWidth adds the same icon,
 * spacing, title and trailing widths that paintEvent lays out, and titleHeight gives the wrapped
 * title's height. Hover comes from a HoverTracker rather than Qt's enter events, so a disabled
 * button still reacts, and a set menu opens from the clicked signal.
 */
#include "controls/StudioButton.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "controls/InsetRoundedPath.h"
#include "controls/StudioTheme.h"
#include "platform/views/IconProvider.h"

namespace tess {

namespace {

constexpr int kIconSpacing = 6;
constexpr int kTrailingSpacing = 8;

// The icon side follows the font: a 12-px font gives 13 px, and it never drops below 10 px; a font
// sized in points reports pixelSize -1 and so gets 10.
int iconSizeFor(const QFont& font) {
    return qMax(10, font.pixelSize() + 1);
}

}  // namespace

StudioButton::StudioButton(const QString& text, StudioButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), style_(style), labelFont_(StudioTheme::font(12, QFont::DemiBold)) {
    setText(text);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    hover_ = new HoverTracker(this);
    // Repaints on each hover change so the fill and border follow the pointer.
    connect(hover_, &HoverTracker::changed, this, [this] { update(); });
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    applyFixedSize();
    // clicked fires only after a release inside hitButton, so the menu opens on a completed click;
    // without a menu the click reaches only other listeners.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (menu_ != nullptr) {
            openMenu();
        }
    });
}

void StudioButton::setButtonStyle(const StudioButtonStyle& style) {
    // An equal style returns early and costs no relayout; otherwise the size limits are reapplied
    // before updateGeometry, so leaving the circular style lifts the fixed 44-px size.
    if (style == style_) {
        return;
    }
    style_ = style;
    applyFixedSize();
    updateGeometry();
    update();
}

void StudioButton::setTreatment(StudioButtonStyle::Treatment treatment) {
    StudioButtonStyle s = style_;
    s.treatment = treatment;
    setButtonStyle(s);
}

void StudioButton::setSymbol(const std::string& symbol) {
    symbol_ = symbol;
    updateGeometry();
    update();
}

void StudioButton::setTrailingSymbol(const std::string& symbol, int pixelSize) {
    trailingSymbol_ = symbol;
    trailingSize_ = pixelSize;
    updateGeometry();
    update();
}

void StudioButton::setFillsWidth(bool fills) {
    fillsWidth_ = fills;
    setSizePolicy(fills ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

void StudioButton::setLabelFont(const QFont& font) {
    labelFont_ = font;
    updateGeometry();
    update();
}

void StudioButton::setMaximumLines(int lines) {
    // Zero or negative counts become 1, the single-line eliding mode.
    maximumLines_ = qMax(1, lines);
    updateGeometry();
    update();
}

void StudioButton::setMenu(QMenu* menu) {
    menu_ = menu;
}

StudioButtonStyle::State StudioButton::state() const {
    // A displayed state overrides every live input.
    if (displayed_) {
        return *displayed_;
    }

    return {isEnabled(), hasFocus(), hover_->hovering(), isDown()};
}

void StudioButton::applyFixedSize() {
    if (style_.circular) {
        const int side = int(StudioButtonStyle::kCircleSize);
        setFixedSize(side, side);
        return;
    }
    // Clearing the limits undoes the fixed size an earlier circular style set; a non-circular
    // button is sized by its hints and size policy.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Sums the row paintEvent draws: a symbol at a 12-px font, a 50-px title and an 11-px chevron give
// 13 + 6 + 50 + 8 + 11 = 88. An icon without a title adds 5, matching the 5-px larger icon
// paintEvent draws then.
int StudioButton::contentWidth() const {
    int width = 0;
    if (!symbol_.empty()) {
        width += iconSizeFor(labelFont_);
        width += text().isEmpty() ? 5 : kIconSpacing;
    }
    if (!text().isEmpty()) {
        width += int(std::ceil(QFontMetricsF(labelFont_).horizontalAdvance(text())));
    }
    if (!trailingSymbol_.empty()) {
        width += kTrailingSpacing + trailingSize_;
    }
    return width;
}

// One line's height for a single line or no width; otherwise the word-wrapped bounds inside a very
// tall box, capped at maximumLines_ line spacings.
int StudioButton::titleHeight(int width) const {
    const QFontMetrics metrics(labelFont_);
    if (maximumLines_ <= 1 || width <= 0) {
        return metrics.height();
    }
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text());
    return qMin(bounds.height(), metrics.lineSpacing() * maximumLines_);
}

QSize StudioButton::sizeHint() const {
    if (style_.circular) {
        const int side = int(StudioButtonStyle::kCircleSize);
        return {side, side};
    }
    const int padding = int(style_.horizontalPadding());
    // The title is measured at the whole content width, which already holds the title on one line,
    // so the hint is one line plus 8 px, at least 44.
    const int height =
        qMax(int(StudioButtonStyle::kMinimumHeight), titleHeight(contentWidth()) + 8);
    return {contentWidth() + 2 * padding, height};
}

QSize StudioButton::minimumSizeHint() const {
    // A button that does not fill the width never shrinks below its hint; a filling one may narrow
    // to its padding plus 40 px, its title then elided or wrapped.
    if (style_.circular || !fillsWidth_) {
        return sizeHint();
    }
    const int padding = int(style_.horizontalPadding());
    return {2 * padding + 40, int(StudioButtonStyle::kMinimumHeight)};
}

QRectF StudioButton::shapeRect() const {
    return QRectF(rect());
}

bool StudioButton::hitButton(const QPoint& pos) const {
    // Presses in the corners outside the drawn rounded shape miss the button.
    return insetRoundedPath(shapeRect(), style_.cornerRadius(), 0.0).contains(QPointF(pos));
}

void StudioButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
    QAbstractButton::changeEvent(event);
}

void StudioButton::openMenu() {
    if (menu_ == nullptr) {
        return;
    }
    setDown(true);
    // exec blocks until the menu closes, so the button stays drawn pressed while the menu is open,
    // the menu appearing 2 px below the bottom edge.
    menu_->exec(mapToGlobal(QPoint(0, height() + 2)));
    setDown(false);
}

void StudioButton::paintEvent(QPaintEvent*) {
    const StudioButtonStyle::State s = state();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to all later drawing, so a disabled button fades fill, border, icon and
    // title alike.
    painter.setOpacity(StudioButtonStyle::opacity(s));

    const qreal borderWidth = StudioButtonStyle::borderWidth(s);
    const QRectF shape = shapeRect();
    painter.fillPath(insetRoundedPath(shape, style_.cornerRadius(), 0.0),
                     StudioTheme::color(style_.fill(s)));
    const StudioColor border = style_.border(s);
    painter.setBrush(Qt::NoBrush);
    QRectF ringShape = shape;
    qreal ringRadius = style_.cornerRadius();
    if (s.focused && style_.treatment == StudioButtonStyle::Treatment::primary) {
        // On the peach fill a dark ring alone hardly shows: a white edge around it marks the
        // focus against the fill and the window alike.
        painter.setPen(QPen(Qt::white, borderWidth));
        painter.drawPath(insetRoundedPath(shape, ringRadius, borderWidth));
        // The inner ring then starts inside the white one: the shape shrinks by the border width
        // and the radius with it, e.g. a focused width of 2 on radius 11 leaves 9.
        ringShape = shape.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
        ringRadius = std::max<qreal>(0.0, ringRadius - borderWidth);
    }
    // Transparent borders are skipped, as the quiet treatment's is at rest.
    if (border.a > 0.0f) {
        painter.setPen(QPen(StudioTheme::color(border), borderWidth));
        painter.drawPath(insetRoundedPath(ringShape, ringRadius, borderWidth));
    }

    const QColor textColor = StudioTheme::color(style_.text());
    const int padding = int(style_.horizontalPadding());
    const QRect inner = rect().adjusted(padding, 0, -padding, 0);
    // An icon alone (a circular play button) is drawn larger than one beside a title.
    const int iconSize = text().isEmpty() ? iconSizeFor(labelFont_) + 5 : iconSizeFor(labelFont_);
    const int trailingWidth = trailingSymbol_.empty() ? 0 : kTrailingSpacing + trailingSize_;

    int x = inner.left();
    // Centred content starts at half the spare width: 120 px inside and 88 px of content give left
    // + 16. Wider content starts at the left.
    if (!fillsWidth_) {
        x = inner.left() + qMax(0, (inner.width() - contentWidth()) / 2);
    }
    const qreal dpr = devicePixelRatioF();
    if (!symbol_.empty()) {
        const QPixmap icon = IconProvider::pixmap(symbol_, textColor, iconSize, dpr);
        if (!icon.isNull()) {
            painter.drawPixmap(QPoint(x, (height() - iconSize) / 2), icon);
        }
        x += iconSize + (text().isEmpty() ? 0 : kIconSpacing);
    }
    if (!text().isEmpty()) {
        // The title stops before the trailing symbol's room; the + 1 turns QRect::right, one short
        // of the edge, into the true edge.
        const int right = inner.right() + 1 - trailingWidth;
        const int available = qMax(0, right - x);
        painter.setFont(labelFont_);
        painter.setPen(textColor);
        const QFontMetrics metrics(labelFont_);
        if (maximumLines_ <= 1) {
            const QString shown = metrics.elidedText(text(), Qt::ElideRight, available);
            painter.drawText(QRect(x, 0, available, height()), Qt::AlignVCenter | Qt::AlignLeft,
                             shown);
        } else {
            // The block's height at the available width lets it be centred vertically.
            const int h = titleHeight(available);
            painter.drawText(QRect(x, (height() - h) / 2, available, h),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
        }
    }
    if (!trailingSymbol_.empty()) {
        const QPixmap chevron =
            IconProvider::pixmap(trailingSymbol_, StudioTheme::secondaryText(), trailingSize_, dpr);
        // A filling button pins the symbol to the trailing edge; a centred one places it one
        // spacing after the title, but never past that edge.
        const int cx =
            fillsWidth_
                ? inner.right() + 1 - trailingSize_
                : qMin(inner.right() + 1 - trailingSize_,
                       x +
                           (text().isEmpty()
                                ? 0
                                : int(std::ceil(
                                      QFontMetricsF(labelFont_).horizontalAdvance(text())))) +
                           kTrailingSpacing);
        if (!chevron.isNull()) {
            painter.drawPixmap(QPoint(cx, (height() - trailingSize_) / 2), chevron);
        }
    }
}

bool StudioButton::isHovering() const {
    return hover_->hovering();
}

void StudioButton::setDisplayedState(std::optional<StudioButtonStyle::State> state) {
    displayed_ = state;
    update();
}

}  // namespace tess
