/*
 * Places four widgets without a QLayout: a label, an optional current part, the controls and the
 * presentation controls. When their preferred widths fit the row's width, with the current part
 * capped at kMaximumCurrentWidth plus spacing and kMinimumGap, all four share one line and the
 * presentation controls sit at the right edge. Otherwise the controls drop to a second line and
 * the current part shrinks into what is left. heightForWidth and resizeEvent make the same fit
 * decision, so the height the parent asks for matches the placement.
 */
#include "radio/views/RadioVisualizerRow.h"

#include <QEvent>
#include <QLayout>

#include <algorithm>

namespace tess {

int RadioVisualizerRow::oneRowWidth(const Widths& w) {
    // A spacing falls between each pair of neighbours. Label, current, controls, gap and
    // presentation take four; with the current part hidden (width 0) there are three, as in label
    // + controls + kMinimumGap + presentation + 3 × kSpacing.
    const int gaps = w.current > 0 ? 4 : 3;
    return w.label + w.current + w.controls + kMinimumGap + w.presentation + gaps * kSpacing;
}

bool RadioVisualizerRow::fitsOneRow(const Widths& widths, int available) {
    return oneRowWidth(widths) <= available;
}

RadioVisualizerRow::RadioVisualizerRow(QWidget* label, QWidget* current, QWidget* controls,
                                       QWidget* presentation, QWidget* parent)
    : QWidget(parent),
      label_(label),
      current_(current),
      controls_(controls),
      presentation_(presentation) {
    for (QWidget* part : {label_, current_, controls_, presentation_}) {
        part->setParent(this);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int RadioVisualizerRow::currentWidth() const {
    // A part hidden from the row counts as 0 wide, which oneRowWidth and resizeEvent read as
    // absent.
    return current_->isVisibleTo(this)
               ? std::min(kMaximumCurrentWidth, current_->sizeHint().width())
               : 0;
}

RadioVisualizerRow::Widths RadioVisualizerRow::widths() const {
    return {label_->sizeHint().width(), currentWidth(), controls_->sizeHint().width(),
            presentation_->sizeHint().width()};
}

int RadioVisualizerRow::heightForWidth(int width) const {
    const int label = label_->sizeHint().height();
    const int current = current_->isVisibleTo(this) ? current_->sizeHint().height() : 0;
    const int controls = controls_->sizeHint().height();
    const int presentation = presentation_->sizeHint().height();
    // The controls join the first line's height only when everything fits on one line.
    const int firstRow = std::max({label, current, presentation});
    if (fitsOneRow(widths(), width)) {
        return std::max(firstRow, controls);
    }
    return firstRow + kRowSpacing + controls;
}

QSize RadioVisualizerRow::sizeHint() const {
    const int width = oneRowWidth(widths());
    return {width, heightForWidth(width)};
}

QSize RadioVisualizerRow::minimumSizeHint() const {
    const Widths w = widths();
    // The narrowest useful row keeps the label and presentation on the first line with the gap,
    // lets the current part shrink to nothing, and puts the controls alone below.
    const int firstRow = w.label + w.presentation + kMinimumGap + 2 * kSpacing;
    const int width = std::max(firstRow, w.controls);
    return {width, heightForWidth(width)};
}

void RadioVisualizerRow::relayout() {
    // The parts' own layouts answer their size at once, not after the next layout pass.
    for (QWidget* part : {label_, current_, controls_, presentation_}) {
        if (QLayout* layout = part->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
    updateGeometry();
    // The override never reads its argument, so null is enough to place the parts now.
    resizeEvent(nullptr);
}

bool RadioVisualizerRow::event(QEvent* event) {
    // A part asks for another size (a new title, a font that arrived with the style): the row
    // has no layout of its own to answer, so it places the parts again.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        resizeEvent(nullptr);
        return true;
    }
    return QWidget::event(event);
}

void RadioVisualizerRow::resizeEvent(QResizeEvent*) {
    const Widths w = widths();
    const int available = width();
    oneRow_ = fitsOneRow(w, available);
    const int firstHeight = std::max(
        {label_->sizeHint().height(),
         current_->isVisibleTo(this) ? current_->sizeHint().height() : 0,
         presentation_->sizeHint().height(), oneRow_ ? controls_->sizeHint().height() : 0});
    const auto place = [](QWidget* part, int x, int top, int width, int rowHeight) {
        // A part shorter than its row is centred vertically; no part grows past its size hint.
        const int height = std::min(rowHeight, part->sizeHint().height());
        part->setGeometry(x, top + (rowHeight - height) / 2, width, height);
    };
    int x = 0;
    place(label_, x, 0, w.label, firstHeight);
    x += w.label + kSpacing;
    const int presentationX = available - w.presentation;
    if (oneRow_) {
        if (w.current > 0) {
            place(current_, x, 0, w.current, firstHeight);
            x += w.current + kSpacing;
        }
        place(controls_, x, 0, w.controls, firstHeight);
        place(presentation_, presentationX, 0, w.presentation, firstHeight);
        return;
    }
    if (w.current > 0) {
        // What the label and the presentation controls leave, up to the part's own width.
        const int room = presentationX - kSpacing - kMinimumGap - kSpacing - x;
        // For example, width 400, presentation 80 and label 60 give presentationX 320 and x 60 +
        // kSpacing, so room is 260 − 3 × kSpacing − kMinimumGap; a negative room clamps to 0.
        place(current_, x, 0, std::max(0, std::min(w.current, room)), firstHeight);
    }
    place(presentation_, presentationX, 0, w.presentation, firstHeight);
    const int secondTop = firstHeight + kRowSpacing;
    // The controls start at the left edge of the second line and take their own height, not the
    // first line's.
    place(controls_, 0, secondTop, w.controls, controls_->sizeHint().height());
}

}  // namespace tess
