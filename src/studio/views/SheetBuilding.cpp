/*
 * Builds the small pieces the Studio's sheets are made of: labels, symbol images, dividers, a
 * Cancel and action foot row, the sheet colour and a painted rounded surface. Each builder returns
 * a new widget without a parent; the caller's layout takes ownership of it. Only RoundedSurface
 * keeps state: the fill, border and radius it repaints with on each paint event.
 */
#include "studio/views/SheetBuilding.h"

#include "controls/RoundedFill.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "platform/views/IconProvider.h"
#include "studio/views/StudioViewStrings.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tess {

QLabel* sheetLabel(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color,
                   bool oneLine) {
    auto* label = new QLabel(text);
    label->setFont(StudioTheme::font(pixelSize, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setWordWrap(!oneLine);
    // Plain text, so names that contain tag-like characters show exactly as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* symbolLabel(std::string_view symbol, const QColor& color, int pixelSize) {
    auto* label = new QLabel;
    // The pixmap is rendered once, at the label's device pixel ratio when it is created.
    label->setPixmap(IconProvider::pixmap(symbol, color, pixelSize, label->devicePixelRatioF()));
    // The fixed size matches the symbol, so layouts cannot stretch the label around it.
    label->setFixedSize(pixelSize, pixelSize);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QWidget* sheetDivider(float opacity) {
    // A zero radius and a transparent border make a flat strip of the given white.
    auto* rule = new RoundedSurface(StudioTheme::white(opacity), Qt::transparent, 0);
    rule->setFixedHeight(1);
    return rule;
}

SheetFootButtons sheetFootButtons(const QString& action, const QString& cancelName,
                                  const QString& actionName) {
    namespace s = studio_view_strings;
    SheetFootButtons buttons;
    buttons.row = new QWidget;
    auto* row = new QHBoxLayout(buttons.row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    buttons.cancel = new StudioButton(s::qs(s::kCancel));
    buttons.cancel->setObjectName(cancelName);
    row->addWidget(buttons.cancel);
    // The stretch pushes the action button to the right edge, however wide the row is.
    row->addStretch(1);
    buttons.action =
        new StudioButton(action, {StudioButtonStyle::Treatment::primary, false, false});
    buttons.action->setObjectName(actionName);
    row->addWidget(buttons.action);
    return buttons;
}

QColor sheetBackground() {
    return QColor::fromRgbF(0.115f, 0.095f, 0.14f);
}

RoundedSurface::RoundedSurface(QColor fill, QColor border, qreal radius, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), radius_(radius) {}

void RoundedSurface::paintEvent(QPaintEvent*) {
    // All drawing happens in paintRoundedSurface with the colours and radius stored at
    // construction.
    paintRoundedSurface(*this, fill_, border_, radius_);
}

}  // namespace tess
