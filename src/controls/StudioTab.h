#pragma once

#include <optional>

#include <QAbstractButton>

#include "controls/HoverTracker.h"
#include "controls/StudioTabStyle.h"

namespace tess {

// One of the main window's mode tabs: as wide as it is given, 44 high, the selected one tinted
// with a marker at its leading edge. Accessibility reports a selected tab as selected.
class StudioTab : public QAbstractButton {
    Q_OBJECT
public:
    explicit StudioTab(const QString& text = {}, bool selected = false, QWidget* parent = nullptr);

    bool isSelected() const { return style_.selected; }
    void setSelected(bool selected);

    bool isHovering() const;
    StudioTabStyle::State state() const;
    // Draws the control in a fixed state whatever the pointer and focus do; for previews of
    // every state side by side. Nothing restores live tracking.
    void setDisplayedState(std::optional<StudioTabStyle::State> state);
    QRectF markerRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Registers the accessibility interface of the tabs; done once by the first tab.
    static void installAccessibility();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    std::optional<StudioTabStyle::State> displayed_;
    StudioTabStyle style_;
    HoverTracker* hover_;
};

}  // namespace tess
