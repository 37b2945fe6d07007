#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace tess {

// A small indeterminate progress indicator: an arc that turns while the spinner is visible.
class BusySpinner : public QWidget {
public:
    explicit BusySpinner(int size, QColor color = Qt::white, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor color_;
    QTimer* timer_;
    int angle_ = 0;
};

}  // namespace tess
