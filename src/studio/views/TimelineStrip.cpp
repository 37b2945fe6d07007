/*
 * A horizontally scrolling strip that reuses a pool of SectionCard widgets. layoutCards asks
 * TimelineStripLayout which indices fall in the viewport, keeps cards already bound to those
 * indices, rebinds free cards or makes new ones, and hides the rest. Card contents always come
 * from the stateFor callback, so setCount and refreshCards rebind cards rather than holding
 * section data. The scroll position is the horizontal scroll bar's value, whose range updateRange
 * derives from the layout. centre remembers an index so that resizes keep it centred until wheel
 * scrolling. Navigation keys become stepRequested signals for the owner.
 */
#include "studio/views/TimelineStrip.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tess {

TimelineStrip::TimelineStrip(const AudioController& audio, StateFor stateFor, QWidget* parent)
    : QAbstractScrollArea(parent), audio_(audio), stateFor_(std::move(stateFor)) {
    setObjectName(QStringLiteral("timelineStrip"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(kHeight);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The scroll bars stay hidden, but the horizontal one still holds the offset; 40 px is its
    // single step.
    horizontalScrollBar()->setSingleStep(40);
    // From the keyboard only: a click on a card never leaves a ring.
    setFocusPolicy(Qt::TabFocus);
}

void TimelineStrip::setCount(int count) {
    // Negative counts clamp to zero, which leaves no visible cards.
    layout_.count = std::max(0, count);
    updateRange();
    // The same index may now be another section: every card asks again.
    layoutCards();
}

void TimelineStrip::refreshCards() {
    // Hidden cards are skipped; layoutCards binds them again when it places them.
    for (SectionCard* card : cards_) {
        if (!card->isHidden()) {
            card->bind(stateFor_(card->state().index));
        }
    }
    followSelection();
}

void TimelineStrip::centre(int index) {
    // The index stays remembered, so later resizes re-centre on it until a wheel scroll clears it.
    centred_ = index;
    updateRange();
    // updateRange runs first because the scroll bar clamps setValue into its current range; a
    // stale range could cut the offset short.
    horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(layout_.centredOffset(index, viewport()->width()))));
    // The value may be unchanged; the cards still follow the row as it is now.
    layoutCards();
}

double TimelineStrip::offset() const {
    return horizontalScrollBar()->value();
}

SectionCard* TimelineStrip::cardAt(int index) const {
    for (SectionCard* card : cards_) {
        if (!card->isHidden() && card->state().index == index) {
            return card;
        }
    }
    return nullptr;
}

std::vector<SectionCard*> TimelineStrip::visibleCards() const {
    std::vector<SectionCard*> shown;
    for (SectionCard* card : cards_) {
        if (!card->isHidden()) {
            shown.push_back(card);
        }
    }
    std::sort(shown.begin(), shown.end(), [](const SectionCard* a, const SectionCard* b) {
        return a->state().index < b->state().index;
    });
    return shown;
}

void TimelineStrip::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // With a remembered centre, a resize re-centres instead of keeping the old offset.
    if (centred_) {
        // A narrower window keeps the selected card whole, in the middle.
        centre(*centred_);
        return;
    }
    updateRange();
    layoutCards();
}

void TimelineStrip::scrollContentsBy(int, int) {
    // The deltas are unused because layoutCards places every card from the scroll bar's absolute
    // value.
    layoutCards();
}

void TimelineStrip::wheelEvent(QWheelEvent* event) {
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Prefers pixel deltas from trackpads and falls back to angle deltas; a mouse notch of 120
    // units scrolls 120 px.
    const QPoint delta = pixels.isNull() ? angle : pixels;
    // The larger axis wins, so a vertical wheel scrolls the strip sideways. Subtracting means a
    // positive delta, such as wheel up, moves the strip toward the start.
    const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    if (step == 0) {
        event->ignore();
        return;
    }
    QScrollBar* bar = horizontalScrollBar();
    // Manual scrolling ends centring, so the next resize keeps the user's offset.
    centred_.reset();
    bar->setValue(bar->value() - step);
    event->accept();
}

void TimelineStrip::updateRange() {
    QScrollBar* bar = horizontalScrollBar();
    const int viewportWidth = viewport()->width();
    // The page step is kept at least 1 so a zero-width viewport still gets a valid step.
    bar->setPageStep(std::max(1, viewportWidth));
    // Rounding up keeps the last fractional pixel of the row reachable.
    bar->setRange(0, static_cast<int>(std::ceil(layout_.maxOffset(viewportWidth))));
}

void TimelineStrip::layoutCards() {
    const double left = offset();
    // visible gives a half-open range [first, last) of indices that overlap the viewport.
    const auto [first, last] = layout_.visible(left, left + viewport()->width());

    // Cards already showing an index still in view keep it; the rest are free for new ones.
    std::vector<SectionCard*> free;
    std::vector<SectionCard*> placed(static_cast<std::size_t>(std::max(0, last - first)), nullptr);
    for (SectionCard* card : cards_) {
        const int index = card->state().index;
        // Only the first card showing a given index keeps it; a duplicate goes to the free list.
        if (!card->isHidden() && index >= first && index < last &&
            placed[static_cast<std::size_t>(index - first)] == nullptr) {
            placed[static_cast<std::size_t>(index - first)] = card;
        } else {
            free.push_back(card);
        }
    }
    // Centres cards vertically in the viewport.
    const int y = (viewport()->height() - SectionCard::kHeight) / 2;
    for (int index = first; index < last; ++index) {
        SectionCard*& card = placed[static_cast<std::size_t>(index - first)];
        if (card == nullptr) {
            if (!free.empty()) {
                card = free.back();
                free.pop_back();
            } else {
                card = makeCard();
            }
        }
        card->bind(stateFor_(index));
        // Positions come from the layout's absolute start minus the offset, rounded to whole
        // pixels.
        card->move(static_cast<int>(std::lround(TimelineStripLayout::cardStart(index) - left)), y);
        card->show();
    }
    for (SectionCard* card : free) {
        card->hide();
    }
    followSelection();
}

void TimelineStrip::followSelection() {
    const bool focused = hasFocus();
    for (SectionCard* card : cards_) {
        // Hidden cards count as unselected, whatever state they last held.
        const bool selected = !card->isHidden() && card->state().selected;
        card->setShowsFocus(focused && selected);
        if (!selected || card->controls().empty()) {
            continue;
        }
        QWidget* previous = this;
        // Chains tab order from the strip through the selected card's controls, so Tab from the
        // focused strip enters that card.
        for (QWidget* control : card->controls()) {
            setTabOrder(previous, control);
            previous = control;
        }
    }
}

namespace {

// The keys the focused strip keeps for itself, ahead of the window's shortcuts (the arrows step
// through visualizers there).
std::optional<int> stepOf(const QKeyEvent& key, int count) {
    // The keypad modifier is ignored so keypad arrows also count; any other modifier, such as
    // Shift, leaves the key to the window.
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return std::nullopt;
    }
    switch (key.key()) {
        case Qt::Key_Left:
            return -1;
        case Qt::Key_Right:
            return 1;
        case Qt::Key_Home:
            // Home and End step by the full count, which reaches past either end from any index.
            return -count;
        case Qt::Key_End:
            return count;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool TimelineStrip::event(QEvent* event) {
    // Accepting ShortcutOverride makes the key arrive as a key press here instead of triggering a
    // window shortcut. An empty strip claims no keys.
    if (event->type() == QEvent::ShortcutOverride && count() > 0 &&
        stepOf(*static_cast<QKeyEvent*>(event), count())) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TimelineStrip::keyPressEvent(QKeyEvent* event) {
    // An empty strip never steps.
    const std::optional<int> step = count() > 0 ? stepOf(*event, count()) : std::nullopt;
    if (!step) {
        // Not the strip's: the window's handling goes on (page keys do not scroll it).
        event->ignore();
        return;
    }
    Q_EMIT stepRequested(*step);
    event->accept();
}

void TimelineStrip::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Gaining focus emits a zero step before the cards update their focus rings.
    Q_EMIT stepRequested(0);
    followSelection();
}

void TimelineStrip::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    followSelection();
}

SectionCard* TimelineStrip::makeCard() {
    // Cards are children of the viewport, so they clip to it. cardCreated lets the owner connect
    // each new card once.
    auto* card = new SectionCard(audio_, viewport());
    cards_.push_back(card);
    Q_EMIT cardCreated(card);
    return card;
}

}  // namespace tess
