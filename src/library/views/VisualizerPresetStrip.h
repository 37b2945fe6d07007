#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QScrollArea>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/views/PresetStripLayout.h"

namespace tess {

class ProjectMPresets;

// One pill of the strip: icon slot and title, tinted when selected, ringed where the keyboard is
// while the strip has the focus. It looks the same hovered, pressed or disabled.
class PresetStripButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PresetStripButton(QWidget* parent = nullptr);

    int scene = -1;
    std::string symbol;
    bool isSelected = false;
    // The keyboard's place in the focused strip.
    bool showsFocus = false;
    QColor accent;
    QColor fill;

    // The colour of the icon: the accent when selected, else lavender.
    QColor symbolColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The row of pills for every visualizer the pool allows, scrolling horizontally. Only the pills
// in view (plus 100 px on each side) exist as widgets; titles are measured once per list. The
// strip is one stop of the focus chain: Left and Right (Home, End) move the ring from pill to
// pill, Return or Space chooses the ringed one, Tab leaves. A new current visualizer that is out
// of view (a step with the arrow keys, a random pick) is scrolled into view.
class VisualizerPresetStrip : public QScrollArea {
    Q_OBJECT
public:
    using Choose = std::function<void(int)>;
    // Width of a title in the pills' font; injectable for tests.
    using Measure = std::function<double(const QString&)>;

    explicit VisualizerPresetStrip(ProjectMPresets& library, QWidget* parent = nullptr);

    void setMeasure(Measure measure) { measure_ = std::move(measure); }

    // The strip's inputs from its host. The list is re-read from the library on every call; a new
    // `revealRequest` scrolls to `selected` once.
    void updateStrip(int selected, const QColor& accent, const QColor& background, bool enabled,
                     int revealRequest, Choose choose);

    // Inspection, for the host and tests.
    const PresetStripLayout& layoutInfo() const { return layout_; }
    const std::vector<int>& scenes() const { return scenes_; }
    QWidget* canvas() const { return canvas_; }
    std::map<int, PresetStripButton*> liveButtons() const;
    int scrollOffset() const;
    void scrollTo(int x);
    // The row position the ring is on while the strip has the focus; none before it had any.
    std::optional<std::size_t> focusPosition() const { return cursor_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateCanvasWidth();
    void applyPendingOffset();
    void showVisibleButtons();
    void styleButton(PresetStripButton* button, std::size_t position) const;
    void pick(int scene);
    void moveCursor(std::size_t position);
    void scrollToOffset(double offset);
    static void retire(PresetStripButton* button);

    ProjectMPresets& library_;
    QWidget* canvas_;
    Measure measure_;
    PresetStripLayout layout_;
    double viewportWidth_ = -1.0;
    std::optional<int> pendingOffset_;
    std::vector<std::string> names_;
    std::vector<int> scenes_;
    std::unordered_map<int, std::size_t> positions_;
    int selected_ = -1;
    std::optional<std::size_t> cursor_;
    int revealRequest_ = 0;
    QColor accent_;
    QColor background_;
    Choose choose_;
    bool controlsEnabled_ = true;
    bool hasUpdate_ = false;
    std::map<std::size_t, PresetStripButton*> buttons_;
};

}  // namespace tess
