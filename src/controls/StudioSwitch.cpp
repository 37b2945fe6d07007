/*
 * Lays out and paints a one-row switch from StudioSwitchStyle's sizes and colour rules: symbol and
 * label start at the leading padding, and the track ends the row at the trailing padding. state
 * gathers checked, enabled and focus unless a displayed state overrides them, and both paintEvent
 * and knobRect read it. The whole row is the hit area, and nextCheckState flips between the two
 * values only.
 */
#include "controls/StudioSwitch.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "controls/InsetRoundedPath.h"
#include "controls/StudioTheme.h"
#include "platform/views/IconProvider.h"

namespace tess {

using S = StudioSwitchStyle;

StudioSwitch::StudioSwitch(const QString& text, StudioSwitchStyle style, QWidget* parent)
    : QCheckBox(text, parent), style_(std::move(style)) {
    setFocusPolicy(Qt::TabFocus);
    // Two states only; nextCheckState never reaches the partial one.
    setTristate(false);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void StudioSwitch::setSwitchStyle(const StudioSwitchStyle& style) {
    style_ = style;
    updateGeometry();
    update();
}

void StudioSwitch::setSymbol(const std::string& symbol) {
    style_.icon = symbol;
    updateGeometry();
    update();
}

S::State StudioSwitch::state() const {
    if (displayed_) {
        return *displayed_;
    }

    return {isChecked(), isEnabled(), hasFocus()};
}

int StudioSwitch::iconSize() const {
    return int(S::kFontSize) + 3;
}

QFont StudioSwitch::labelFont() const {
    return StudioTheme::font(S::kFontSize, QFont::Medium);
}

QSize StudioSwitch::sizeHint() const {
    // Padding on both sides plus the track, then for the icon and for the label each its width
    // plus one spacing.
    qreal width = 2 * S::kHorizontalPadding + S::kTrackWidth;
    if (!style_.icon.empty()) {
        width += iconSize() + S::kSpacing;
    }
    if (!text().isEmpty()) {
        width += std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(text())) + S::kSpacing;
    }
    return {int(std::ceil(width)), int(S::kMinimumHeight)};
}

QSize StudioSwitch::minimumSizeHint() const {
    // The row never asks for less than its whole label.
    return sizeHint();
}

QRectF StudioSwitch::trackRect() const {
    // The switch ends the row; a row wider than it needs gives the extra room to the label.
    const qreal x = width() - S::kHorizontalPadding - S::kTrackWidth;
    const qreal y = (height() - S::kTrackHeight) / 2.0;
    return {x, y, S::kTrackWidth, S::kTrackHeight};
}

QRectF StudioSwitch::knobRect() const {
    const QRectF track = trackRect();
    // The knob's offset in the track comes from the style's knobX for the state, so checked and
    // unchecked sit at different ends; vertically it sits kKnobInset below the track's top.
    return {track.x() + S::knobX(state()), track.y() + S::kKnobInset, S::kKnobSize, S::kKnobSize};
}

bool StudioSwitch::hitButton(const QPoint& pos) const {
    // Any point of the row toggles, not only the track.
    return rect().contains(pos);
}

void StudioSwitch::nextCheckState() {
    // Replaces QCheckBox's state cycle so a click only toggles between checked and unchecked.
    setChecked(!isChecked());
}

void StudioSwitch::paintEvent(QPaintEvent*) {
    const S::State s = state();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(S::opacity(s));

    const QRectF row(rect());
    painter.fillPath(insetRoundedPath(row, S::kRowRadius, 0.0), StudioTheme::color(S::rowFill(s)));
    const qreal rowStroke = S::rowBorderWidth(s);
    painter.setPen(QPen(StudioTheme::color(S::rowBorder(s)), rowStroke));
    painter.setBrush(Qt::NoBrush);
    // The stroke path is inset by its own width so the row border stays inside the widget, while
    // the fill above uses the uninset shape.
    painter.drawPath(insetRoundedPath(row, S::kRowRadius, rowStroke));

    qreal x = S::kHorizontalPadding;
    if (!style_.icon.empty()) {
        const int size = iconSize();
        const QPixmap icon = IconProvider::pixmap(style_.icon, StudioTheme::color(S::iconColor(s)),
                                                  size, devicePixelRatioF());
        if (!icon.isNull()) {
            painter.drawPixmap(QPointF(x, (height() - size) / 2.0), icon);
        }
        x += size + S::kSpacing;
    }
    const QRectF track = trackRect();
    if (!text().isEmpty()) {
        painter.setFont(labelFont());
        painter.setPen(StudioTheme::white(0.92f));
        // The label runs from x to one spacing before the track; on a narrow row the width clamps
        // to 0 rather than going negative.
        const QRectF textRect(x, 0, qMax<qreal>(0.0, track.left() - S::kSpacing - x), height());
        const QString shown =
            QFontMetricsF(labelFont()).elidedText(text(), Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shown);
    }

    // Half the track height as radius gives a capsule, and insetRoundedPath caps the radius at
    // half the shorter side anyway.
    const qreal capsule = S::kTrackHeight / 2.0;
    painter.setPen(Qt::NoPen);
    painter.fillPath(insetRoundedPath(track, capsule, 0.0), StudioTheme::color(S::track(s)));
    painter.setPen(QPen(StudioTheme::color(S::trackBorder(s)), 1.0));
    painter.drawPath(insetRoundedPath(track, capsule, 1.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioTheme::color(S::knob(s)));
    // The knob is drawn last, over the track's fill and border.
    painter.drawEllipse(knobRect());
}

void StudioSwitch::setDisplayedState(std::optional<StudioSwitchStyle::State> state) {
    displayed_ = state;
    update();
}

}  // namespace tess
