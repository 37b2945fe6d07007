#include "radio/views/LazyRowList.h"

#include "controls/StudioTheme.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tess {

LazyRowList::LazyRowList(int spacing, QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(StudioTheme::scrollBarStyleSheet());
    body_ = new QWidget;
    rows_ = new QVBoxLayout(body_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(spacing);
    rows_->addStretch(1);
    setWidget(body_);
    // The rows sit on the sheet's own background. Only after setWidget(), which turns the body's
    // fill on with the palette's (light) window colour.
    viewport()->setAutoFillBackground(false);
    body_->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fill(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fill(); });
}

void LazyRowList::setRows(int count, MakeRow make) {
    while (rows_->count() > 1) {
        QLayoutItem* item = rows_->takeAt(0);
        // Later, not now: the row may be the one whose button started this change.
        if (QWidget* old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    make_ = std::move(make);
    count_ = std::max(0, count);
    made_ = 0;
    makeMore();
}

QWidget* LazyRowList::row(int index) const {
    if (index < 0 || index >= made_) {
        return nullptr;
    }
    return rows_->itemAt(index)->widget();
}

void LazyRowList::makeThrough(int index) {
    while (made_ <= index && made_ < count_) {
        makeMore();
    }
}

void LazyRowList::makeMore() {
    const int end = std::min(count_, made_ + kBatch);
    for (; made_ < end; ++made_) {
        // Before the closing stretch.
        rows_->insertWidget(made_, make_(made_));
    }
}

void LazyRowList::fill() {
    if (made_ >= count_) {
        return;
    }
    const QScrollBar* bar = verticalScrollBar();
    // Near the end of the made rows, or not even a screenful made: make the next batch.
    if (bar->maximum() - bar->value() < viewport()->height()) {
        makeMore();
    }
}

void LazyRowList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fill();
}

}  // namespace tess
