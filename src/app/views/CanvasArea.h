#pragma once

#include "app/CanvasPreviewLayout.h"

#include <QWidget>

class QLabel;

namespace tess {

class CanvasActions;
class ElidedLabel;
class MainShell;
class StudioButton;

// The canvas area: the live picture at the export's shape, fitted by CanvasPreviewLayout on every
// resize, with the header (favorite, the visualizer's name, "Use at playhead", "Present") over its
// top and the footer (shape, output size and frame rate, render error) over its bottom. Short
// areas lay the header and footer over the picture with a shadow that keeps them readable; the
// name then keeps to the black beside the picture, elided, where there is room for a few letters.
// While a video exports the picture is hidden, so the area shows black, and the header's buttons
// are disabled.
class CanvasArea : public QWidget {
    Q_OBJECT

public:
    // `canvas` is the live picture; the area owns it from then on.
    CanvasArea(MainShell& shell, CanvasActions& actions, QWidget* canvas,
               QWidget* parent = nullptr);

    QWidget* canvas() const { return canvas_; }
    const CanvasPreviewLayout& previewLayout() const { return layout_; }
    // The visualizer's name in the header, elided to its room (the whole name is its tooltip).
    ElidedLabel* nameLabel() const { return name_; }

    // The least room beside the picture for the name, and the gap it keeps from the picture.
    static constexpr int kLeastNameRoom = 96;
    static constexpr int kNameGap = 12;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    void relayout();
    // The widest the name may be in `header` over `picture` (area coordinates).
    int nameRoom(const QRect& header, const QRect& picture) const;
    void refresh();

    MainShell& shell_;
    CanvasActions& actions_;
    QWidget* canvas_;
    QWidget* frame_ = nullptr;
    CanvasPreviewLayout layout_{0, 0, 1};

    QWidget* header_ = nullptr;
    StudioButton* favorite_ = nullptr;
    ElidedLabel* name_ = nullptr;
    StudioButton* useAtPlayhead_ = nullptr;
    StudioButton* present_ = nullptr;

    QWidget* footer_ = nullptr;
    QLabel* shape_ = nullptr;
    QLabel* format_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace tess
