#include "controls/FittedScrollArea.h"

#include "controls/StudioTheme.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace tess {
namespace {

// The least height: a few lines of the content stay in view, however low the window.
constexpr int kMinimumHeight = 96;

}  // namespace

FittedScrollArea::FittedScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setStyleSheet(StudioTheme::scrollBarStyleSheet());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The content's controls are the stops, and the area scrolls to the focused one; the area
    // itself would be a stop without a ring.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setWidget(content);
    content->installEventFilter(this);
}

QSize FittedScrollArea::sizeHint() const {
    const QWidget* content = widget();
    if (content == nullptr) {
        return QScrollArea::sizeHint();
    }
    const QSize hint = content->sizeHint();
    return {hint.width(), heightForWidth(hint.width())};
}

QSize FittedScrollArea::minimumSizeHint() const {
    const QWidget* content = widget();
    const int width = content != nullptr ? content->minimumSizeHint().width() : 0;
    return {width, std::min(kMinimumHeight, sizeHint().height())};
}

int FittedScrollArea::heightForWidth(int width) const {
    const QWidget* content = widget();
    if (content == nullptr) {
        return 0;
    }
    return content->hasHeightForWidth() ? content->heightForWidth(width)
                                        : content->sizeHint().height();
}

bool FittedScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        // The content wants another size: so does the area, and the sheet around it.
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace tess
