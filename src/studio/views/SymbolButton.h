#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>
#include <string>

namespace tess {

// A plain button that shows one symbol centred in a fixed frame, optionally on a rounded
// background. Pressed it dims, disabled it fades; it has no border and no hover fill, like the
// borderless icon buttons on the Studio's cards.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(std::string symbol, int symbolSize, QSize frame, QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    void setSymbol(const std::string& symbol);
    const QColor& symbolColor() const { return color_; }
    void setSymbolColor(const QColor& color);
    // A rounded rectangle behind the symbol; none draws nothing behind it.
    void setBackground(std::optional<QColor> fill, qreal radius = 9);

    QSize sizeHint() const override { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    int symbolSize_;
    QSize frame_;
    QColor color_ = Qt::white;
    std::optional<QColor> background_;
    qreal radius_ = 9;
};

}  // namespace tess
