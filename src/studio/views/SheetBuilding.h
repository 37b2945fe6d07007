#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <string_view>

class QLabel;

namespace tess {

class StudioButton;

// Building blocks the Studio's sheets share: texts, symbols, dividers and painted surfaces.

// A label (for the caller's layout to own) in `color` at `pixelSize` logical pixels; wrapping
// unless `oneLine`.
QLabel* sheetLabel(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color,
                   bool oneLine = false);
// A symbol at `pixelSize`, hidden from accessibility (it only decorates).
QLabel* symbolLabel(std::string_view symbol, const QColor& color, int pixelSize);
// A one-pixel horizontal rule in white at `opacity`.
QWidget* sheetDivider(float opacity);

// The foot row of a sheet: "Cancel" at the left and the sheet's primary `action` at the right,
// named `cancelName` and `actionName`. The caller connects them.
struct SheetFootButtons {
    QWidget* row = nullptr;
    StudioButton* cancel = nullptr;
    StudioButton* action = nullptr;
};
SheetFootButtons sheetFootButtons(const QString& action, const QString& cancelName,
                                  const QString& actionName);

// The opaque fill of a sheet's own panel, to its rounded edge.
QColor sheetBackground();

// A widget that paints a rounded rectangle behind its children: `fill`, and a one-pixel inner
// border in `border` when that is not transparent.
class RoundedSurface : public QWidget {
public:
    RoundedSurface(QColor fill, QColor border, qreal radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor border_;
    qreal radius_;
};

}  // namespace tess
