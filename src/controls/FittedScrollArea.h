#pragma once

#include <QScrollArea>

namespace tess {

// A vertical scroll area that asks for the whole height of its content at the width it is given,
// so a sheet built around it takes the height its content needs while the window has the room,
// and scrolls its content (wrapped texts keeping every line) when the window is lower. A change
// of the content's layout (a disclosure opening) reaches the sheet's size.
class FittedScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit FittedScrollArea(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tess
