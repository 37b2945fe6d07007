/*
 * A mode tab drawn as a button. state() takes the live enabled, focus, hover and pressed flags, or
 * a fixed displayed state when one is set. The StudioTabStyle turns that state and the selected
 * flag into fill, text, marker and focus-ring colours, and paintEvent layers them in that order.
 * An accessible interface, registered once through a factory, reports the tab as a selectable page
 * tab whose selection follows isSelected and whose press action clicks it; setSelected repaints
 * and announces each change of selection to assistive tools.
 */
#include "controls/StudioTab.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "controls/InsetRoundedPath.h"
#include "controls/StudioTheme.h"

namespace tess {

using T = StudioTabStyle;

namespace {

// A press-able page tab whose state carries "selected".
class StudioTabAccessible : public QAccessibleWidget {
public:
    explicit StudioTabAccessible(StudioTab* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

    QString text(QAccessible::Text t) const override {
        const QString base = QAccessibleWidget::text(t);
        // With no accessible name set, the visible title stands in as the name.
        if (t == QAccessible::Name && base.isEmpty()) {
            return tab()->text();
        }
        return base;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = tab()->isSelected();
        return s;
    }

    QStringList actionNames() const override {
        // The press action is listed ahead of the widget's own actions.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            tab()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    StudioTab* tab() const { return static_cast<StudioTab*>(widget()); }
};

// Qt offers every object to each installed factory; matching the namespaced class name limits this
// interface to StudioTab, and everything else gets nullptr and falls through to the other
// factories.
QAccessibleInterface* tabFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("tess::StudioTab") && object != nullptr &&
        object->isWidgetType()) {
        return new StudioTabAccessible(static_cast<StudioTab*>(object));
    }
    return nullptr;
}

}  // namespace

void StudioTab::installAccessibility() {
    // The function-local static runs the lambda on the first call only, so the factory is
    // installed once however many tabs are built; C++ makes that initialisation thread-safe.
    static const bool installed = [] {
        QAccessible::installFactory(tabFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

StudioTab::StudioTab(const QString& text, bool selected, QWidget* parent)
    : QAbstractButton(parent) {
    installAccessibility();
    style_.selected = selected;
    setText(text);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    hover_ = new HoverTracker(this);
    // Each hover change triggers a repaint, so the fill follows the pointer.
    connect(hover_, &HoverTracker::changed, this, [this] { update(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Only the height is fixed, at 44; the width expands with the layout.
    setFixedHeight(int(T::kHeight));
}

void StudioTab::setSelected(bool selected) {
    if (style_.selected == selected) {
        return;
    }
    style_.selected = selected;
    update();
    // Only the selected bit is marked as changed, so assistive tools re-read just that part of the
    // state.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

T::State StudioTab::state() const {
    if (displayed_) {
        return *displayed_;
    }

    // The braces follow the order of State's fields: enabled, focused, hovering, pressed.
    return {isEnabled(), hasFocus(), hover_->hovering(), isDown()};
}

QRectF StudioTab::markerRect() const {
    // Worked: in a 44-high tab, y = (44 − 20) / 2 = 12, so the 3 × 20 marker spans x 4 to 7 and y
    // 12 to 32.
    return {T::kMarkerInset, (height() - T::kMarkerHeight) / 2.0, T::kMarkerWidth,
            T::kMarkerHeight};
}

QSize StudioTab::sizeHint() const {
    const QFont font = StudioTheme::font(T::kFontSize, QFont::DemiBold);
    const int textWidth = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text())));
    // Room for the marker on both sides keeps the centred title clear of it.
    const int side = int(T::kMarkerInset + T::kMarkerWidth + 8);
    return {textWidth + 2 * side, int(T::kHeight)};
}

QSize StudioTab::minimumSizeHint() const {
    // Because the minimum equals the preferred size, layouts cannot squeeze the title into the
    // marker.
    return sizeHint();
}

bool StudioTab::hitButton(const QPoint& pos) const {
    // The whole rectangle counts as a hit, so presses in the rounded corners still click the tab.
    return rect().contains(pos);
}

void StudioTab::paintEvent(QPaintEvent*) {
    const T::State s = state();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity is set before anything is drawn, so a disabled tab dims its fill, text, marker
    // and ring alike.
    painter.setOpacity(T::opacity(s));
    const QRectF box(rect());
    painter.fillPath(insetRoundedPath(box, T::kCornerRadius, 0.0),
                     StudioTheme::color(style_.fill(s)));

    painter.setFont(StudioTheme::font(T::kFontSize, QFont::DemiBold));
    painter.setPen(StudioTheme::color(style_.text()));
    painter.drawText(rect(), Qt::AlignCenter, text());

    if (style_.markerOpacity() > 0.0f) {
        painter.save();
        // The marker's opacity is multiplied into the current one, so a disabled tab's dimming
        // still applies to it.
        painter.setOpacity(painter.opacity() * style_.markerOpacity());
        painter.setPen(Qt::NoPen);
        painter.setBrush(StudioTheme::peach());
        const QRectF marker = markerRect();
        // A radius of half the width rounds both ends of the narrow bar fully.
        painter.drawRoundedRect(marker, marker.width() / 2.0, marker.width() / 2.0);
        painter.restore();
    }

    const StudioColor ring = style_.focusRing(s);
    if (ring.a > 0.0f) {
        painter.setPen(QPen(StudioTheme::color(ring), T::kFocusWidth));
        painter.setBrush(Qt::NoBrush);
        // This path is inset by the ring's width, where the fill's path was inset by 0.
        painter.drawPath(insetRoundedPath(box, T::kCornerRadius, T::kFocusWidth));
    }
}

bool StudioTab::isHovering() const {
    return hover_->hovering();
}

void StudioTab::setDisplayedState(std::optional<StudioTabStyle::State> state) {
    // An empty optional makes state() read the live flags again.
    displayed_ = state;
    update();
}

}  // namespace tess
