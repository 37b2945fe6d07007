#pragma once

#include <QAbstractButton>

class QHBoxLayout;

namespace tess {

// A borderless button that is a whole list row: whatever its layout holds is its label, and a
// click anywhere in it presses it. It lights up faintly under the pointer.
class RowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RowButton(QWidget* parent = nullptr);

    // The row's content; widgets added here take no clicks of their own.
    QHBoxLayout* content() const { return content_; }
    void addContent(QWidget* widget, int stretch = 0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QHBoxLayout* content_;
    bool hovering_ = false;
};

}  // namespace tess
