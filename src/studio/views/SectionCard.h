#pragma once

#include <QAbstractButton>

#include <cstdint>
#include <string>
#include <vector>

#include "studio/StudioSegment.h"
#include "visuals/VisualPalette.h"

namespace tess {

class AudioController;
class BarStepper;
class SectionProgress;
class SymbolButton;

// What one card shows: the section at its place in the timeline and what the editor knows about
// it. Cards are reused for other sections as the strip scrolls, so everything a card shows comes
// from here.
struct SectionCardState {
    int index = -1;
    StudioSegment segment;
    bool selected = false;
    VisualPalette palette = VisualPalette::ultraviolet;
    QString name;
    std::string icon;
    std::int64_t bars = 1;
    bool looping = false;
    bool favoritesOpen = false;

    bool operator==(const SectionCardState&) const = default;
};

// One section of the timeline strip. The whole card is the button that selects the section; its
// corners carry the bar stepper and the loop button (top) and the visualizer buttons (bottom),
// and its foot the section's progress. The card performs nothing itself: every control asks the
// editor with the card's index.
//
// The keyboard reaches cards through the strip, which is one Tab stop: the card itself takes no
// focus, shows the strip's ring while told to, and only the selected card's controls are Tab
// stops.
class SectionCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 364;
    static constexpr int kHeight = 111;
    static constexpr int kPadding = 12;

    SectionCard(const AudioController& audio, QWidget* parent = nullptr);

    void bind(const SectionCardState& state);
    const SectionCardState& state() const { return state_; }

    // "m:ss – m:ss" for the section.
    QString timeRange() const;

    BarStepper* barStepper() const { return stepper_; }
    SymbolButton* loopButton() const { return loop_; }
    SymbolButton* chooseButton() const { return choose_; }
    SymbolButton* randomSceneButton() const { return randomScene_; }
    SymbolButton* randomLookButton() const { return randomLook_; }
    SymbolButton* favoritesButton() const { return favorites_; }
    SectionProgress* progress() const { return progress_; }
    // The controls the keyboard reaches while the card is selected, in the order Tab takes them.
    const std::vector<QWidget*>& controls() const { return controls_; }
    // Draws the strip's focus ring around the card.
    void setShowsFocus(bool shows);
    bool showsFocus() const { return showsFocus_; }

Q_SIGNALS:
    void selectRequested(int index);
    void loopRequested(int index);
    void chooseRequested(int index);
    void randomSceneRequested(int index);
    void randomLookRequested(int index);
    void favoritesRequested(int index);
    void barsRequested(int index, qint64 bars);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void placeChildren();
    void refreshTexts();
    void refreshReach();

    SectionCardState state_;
    BarStepper* stepper_ = nullptr;
    SymbolButton* loop_ = nullptr;
    SymbolButton* choose_ = nullptr;
    SymbolButton* randomScene_ = nullptr;
    SymbolButton* randomLook_ = nullptr;
    SymbolButton* favorites_ = nullptr;
    SectionProgress* progress_ = nullptr;
    std::vector<QWidget*> controls_;
    // Each control's own focus policy, which it has while the card is selected.
    std::vector<Qt::FocusPolicy> policies_;
    bool showsFocus_ = false;
};

}  // namespace tess
