#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace tess {

// An indeterminate progress indicator: a turning arc. It turns only while it is visible.
class ActivitySpinner : public QWidget {
    Q_OBJECT
public:
    // Sides of 16, 24, 32 and 48 pixels.
    enum class Size { small, regular, large, extraLarge };

    explicit ActivitySpinner(Size size, QColor color, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool isTurning() const { return turn_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int side_;
    QColor color_;
    int angle_ = 0;
    QTimer turn_;
};

}  // namespace tess
