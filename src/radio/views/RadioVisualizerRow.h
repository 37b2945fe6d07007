#pragma once

#include <QWidget>

namespace tess {

// The top row of the Radio card, a fitting layout of four parts: the "Radio" label, the current
// visualizer (optional, at most 320 wide), the visualizer controls and the presentation
// controls. It uses one row (label, visualizer, controls, a gap of at least 8, presentation)
// whenever that fits the width, else two: the label, the visualizer and the presentation
// controls, then the visualizer controls under them.
class RadioVisualizerRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 16;
    static constexpr int kRowSpacing = 12;
    static constexpr int kMinimumGap = 8;
    static constexpr int kMaximumCurrentWidth = 320;

    // The parts' widths as they would like them; `current` 0 when the part is hidden.
    struct Widths {
        int label = 0;
        int current = 0;
        int controls = 0;
        int presentation = 0;
    };
    // The width the one-row arrangement needs.
    static int oneRowWidth(const Widths& widths);
    static bool fitsOneRow(const Widths& widths, int available);

    RadioVisualizerRow(QWidget* label, QWidget* current, QWidget* controls, QWidget* presentation,
                       QWidget* parent = nullptr);

    bool isOneRow() const { return oneRow_; }
    // Lays the parts out again after one of them changed its size.
    void relayout();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Widths widths() const;
    int currentWidth() const;

    QWidget* label_;
    QWidget* current_;
    QWidget* controls_;
    QWidget* presentation_;
    bool oneRow_ = true;
};

}  // namespace tess
