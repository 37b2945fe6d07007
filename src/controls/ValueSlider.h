#pragma once

#include <QSlider>

class QKeyEvent;

#include <functional>
#include <optional>

namespace tess {

// A horizontal slider over a range of real numbers, continuous or in whole steps. It takes the
// keyboard (arrows a hundredth of the range, or one step; Page Up and Down a tenth), the wheel
// and drags like any slider, and a double-click puts it back to its default when it has one. A
// press on the groove puts the thumb under the pointer and drags it from there, as seek bars do:
// a small thumb that moves with the song is easy to miss by a few pixels.
// Only the user's changes are announced through `edited`; setting the shown value is silent.
// While it has the focus its keys are its own (window-wide shortcuts on the arrows wait), and it
// shows a focus ring.
class ValueSlider : public QSlider {
    Q_OBJECT

public:
    // Positions across a continuous range.
    static constexpr int kContinuousTicks = 1000;

    // `wholeSteps` moves in steps of 1 from `minimum`.
    ValueSlider(double minimum, double maximum, bool wholeSteps = false, QWidget* parent = nullptr);

    double minimumValue() const { return minimum_; }
    double maximumValue() const { return maximum_; }
    // The value the slider stands for, limited to its range.
    double currentValue() const;
    // Shows `value` (limited to the range) without announcing it.
    void showValue(double value);
    // The value a double-click restores; none disables the reset.
    void setDefaultValue(std::function<std::optional<double>()> defaultValue);

    // Whether a focused slider keeps `key` for itself rather than letting a shortcut take it.
    static bool takesKey(const QKeyEvent& key);

Q_SIGNALS:
    void edited(double value);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int ticksFor(double value) const;
    QRect handleRect() const;
    double valueAt(int ticks) const;

    double minimum_;
    double maximum_;
    std::function<std::optional<double>()> defaultValue_;
    bool showing_ = false;
};

}  // namespace tess
