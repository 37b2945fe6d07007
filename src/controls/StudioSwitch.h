#pragma once

#include <optional>

#include <QCheckBox>

#include "controls/StudioSwitchStyle.h"

namespace tess {

// An on/off switch drawn in the application's switch style: a row with an optional symbol, the
// label and the switch. A click anywhere on the row flips the value once, without animation.
// Accessibility sees a standard check box with the same label and value.
class StudioSwitch : public QCheckBox {
    Q_OBJECT
public:
    explicit StudioSwitch(const QString& text = {}, StudioSwitchStyle style = {},
                          QWidget* parent = nullptr);

    StudioSwitchStyle switchStyle() const { return style_; }
    void setSwitchStyle(const StudioSwitchStyle& style);
    void setSymbol(const std::string& symbol);

    StudioSwitchStyle::State state() const;
    // Draws the control in a fixed state whatever the pointer and focus do; for previews of
    // every state side by side. Nothing restores live tracking.
    void setDisplayedState(std::optional<StudioSwitchStyle::State> state);
    // Where the switch's track sits in the widget; the knob is inside it.
    QRectF trackRect() const;
    QRectF knobRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;

private:
    std::optional<StudioSwitchStyle::State> displayed_;
    int iconSize() const;
    QFont labelFont() const;

    StudioSwitchStyle style_;
};

}  // namespace tess
