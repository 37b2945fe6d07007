#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <string_view>

class QLabel;

namespace tess {

// Building blocks the Studio's sheets share: texts, symbols, dividers and painted surfaces.

// A label (for the caller's layout to own) in `color` at `pixelSize` logical pixels; wrapping
// unless `oneLine`.
QLabel* sheetLabel(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color,
                   bool oneLine = false);
// A symbol at `pixelSize`, hidden from accessibility (it only decorates).
QLabel* symbolLabel(std::string_view symbol, const QColor& color, int pixelSize);
// A one-pixel horizontal rule in white at `opacity`.
QWidget* sheetDivider(float opacity);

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
