#pragma once

#include <QAbstractScrollArea>

#include <functional>
#include <optional>
#include <vector>

#include "studio/views/SectionCard.h"
#include "studio/views/TimelineStripLayout.h"

namespace tess {

class AudioController;

// The horizontally scrolling row of section cards. Only the cards in view exist as widgets: they
// are made once and handed to other sections as the row scrolls, so a timeline of thousands of
// sections costs the few cards a viewport holds. Scrolling is by offset; the scroll bar stays
// hidden and the wheel moves the row either way it turns.
//
// The strip is one Tab stop: while it has the focus the selected card shows the ring, the arrows
// (and Home and End) ask for another card, and Tab goes on into the selected card's controls.
class TimelineStrip : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kHeight = 140;

    using StateFor = std::function<SectionCardState(int index)>;

    TimelineStrip(const AudioController& audio, StateFor stateFor, QWidget* parent = nullptr);

    // The number of sections; every card is shown again from stateFor.
    void setCount(int count);
    int count() const { return layout_.count; }
    // Asks stateFor again for every card in view; cards whose state is unchanged stay as they are.
    void refreshCards();
    // Scrolls, without animation, so that card `index` sits in the middle of the viewport as far
    // as the row allows.
    void centre(int index);

    double offset() const;
    const TimelineStripLayout& layoutInfo() const { return layout_; }
    // The card showing `index`, when it is in view.
    SectionCard* cardAt(int index) const;
    // The cards showing sections now, in index order.
    std::vector<SectionCard*> visibleCards() const;
    // Every card widget made so far, shown or not.
    int builtCards() const { return static_cast<int>(cards_.size()); }

Q_SIGNALS:
    // A new card widget; its owner connects to its requests once.
    void cardCreated(SectionCard* card);
    // The focused strip's arrows: the card `step` places after the selected one (before it when
    // negative, clamped to the row by the owner); 0 when the strip takes the focus, so the
    // selected card comes into view.
    void stepRequested(int step);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateRange();
    void layoutCards();
    SectionCard* makeCard();
    // The ring on the selected card while the strip has the focus, and its controls next after
    // the strip in the Tab order.
    void followSelection();

    const AudioController& audio_;
    StateFor stateFor_;
    TimelineStripLayout layout_;
    // The card last centred, kept in the middle as the strip changes size until the user scrolls.
    std::optional<int> centred_;
    std::vector<SectionCard*> cards_;
};

}  // namespace tess
