/*
 * Draws the library's eligible scenes as a horizontally scrolling row of pills, keeping live
 * buttons only for the positions near the view. updateStrip is the entry point: it reloads scenes
 * and names, rebuilds the layout when either changed, and scrolls to keep the selected scene in
 * view. It then creates, places and styles the buttons in view; scrolling, resizing and keys reuse
 * showVisibleButtons and styleButton. A requested scroll offset waits in pendingOffset_ until the
 * scroll bar can take it. Keyboard focus belongs to the strip as a whole, whose cursor_ puts a
 * ring on one pill. Every click or key pick goes through pick, which respects the enabled state.
 */
#include "library/views/VisualizerPresetStrip.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "controls/StudioButtonStyle.h"
#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "platform/views/IconProvider.h"

namespace tess {

namespace {

constexpr int kIconSize = 27;

// Shared by painting and by the width measure, so measured pills fit their text.
QFont pillFont() {
    return StudioTheme::font(12, QFont::Medium);
}

QColor withAlpha(QColor c, float alpha) {
    c.setAlphaF(alpha);
    return c;
}

}  // namespace

PresetStripButton::PresetStripButton(QWidget* parent) : QAbstractButton(parent) {
    // The strip takes the focus as a whole; its pills only show where the keyboard is.
    setFocusPolicy(Qt::NoFocus);
}

// Selected pills take the accent; the others take one fixed light tone.
QColor PresetStripButton::symbolColor() const {
    return isSelected ? accent : QColor::fromRgbF(0.79f, 0.69f, 0.89f);
}

void PresetStripButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A card that takes no clicks (a video exports) looks it, as the window's buttons do.
    painter.setOpacity(StudioButtonStyle::opacity({.enabled = isEnabled()}));
    // Inset by half a pixel so the one-pixel outline falls on whole pixels instead of being cut at
    // the edge.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, 9, 9);
    painter.fillPath(path, isSelected ? withAlpha(accent, 0.13f) : withAlpha(fill, 0.65f));
    painter.setPen(QPen(isSelected ? withAlpha(accent, 0.8f) : StudioTheme::white(0.08f), 1.0));
    painter.drawPath(path);
    // The focus ring sits three pixels inside the outline, over the fill but under the icon and
    // text.
    if (showsFocus) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 7, 7);
        painter.setPen(QPen(StudioTheme::peach(), 2.0));
        painter.drawPath(ring);
    }

    const QPixmap icon =
        IconProvider::pixmap(symbol, symbolColor(), kIconSize, devicePixelRatioF());
    if (!icon.isNull()) {
        // Centres the icon in a 42-pixel column that starts 10 pixels in; with kIconSize 27 it
        // lands at x 17.5. The text begins at 62, past that column.
        const qreal x = 10 + (42 - kIconSize) / 2.0;
        const qreal y = (height() - kIconSize) / 2.0;
        painter.drawPixmap(QPointF(x, y), icon);
    }
    painter.setFont(pillFont());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(62, 0, width() - 62, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

VisualizerPresetStrip::VisualizerPresetStrip(ProjectMPresets& library, QWidget* parent)
    : QScrollArea(parent), library_(library), canvas_(new QWidget) {
    setFrameShape(QFrame::NoFrame);
    // Takes focus by Tab only, not by a click.
    setFocusPolicy(Qt::TabFocus);
    // Not resizable: updateCanvasWidth sets the canvas size from the layout.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    canvas_->setAutoFillBackground(false);
    setWidget(canvas_);
    horizontalScrollBar()->setStyleSheet(StudioTheme::scrollBarStyleSheet());
    // Measures with the same font the pills paint with, and captures the metrics once for every
    // later rebuild.
    measure_ = [metrics = QFontMetricsF(pillFont())](const QString& title) {
        return metrics.horizontalAdvance(title);
    };
    // Scrolling adds and drops buttons, so only those near the view exist.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { showVisibleButtons(); });
    // A pool change reaches the strip even when its host has nothing else to say.
    connect(&library_, &ProjectMPresets::poolRevisionChanged, this, [this] {
        // Replays the last update with the same arguments, so a pool change rebuilds the strip.
        // Before the first updateStrip there is nothing to replay.
        if (hasUpdate_) {
            updateStrip(selected_, accent_, background_, controlsEnabled_, revealRequest_, choose_);
        }
    });
}

// Keyed by position in the strip, not by scene.
std::map<int, PresetStripButton*> VisualizerPresetStrip::liveButtons() const {
    std::map<int, PresetStripButton*> result;
    for (const auto& [position, button] : buttons_) {
        result.emplace(int(position), button);
    }
    return result;
}

int VisualizerPresetStrip::scrollOffset() const {
    return horizontalScrollBar()->value();
}

void VisualizerPresetStrip::scrollTo(int x) {
    horizontalScrollBar()->setValue(x);
}

// Rebuilds only when the eligible scenes or their names differ from last time. A rebuild resets
// the layout, the scroll, the pending offset and the cursor, and retires every button. A
// revealRequest different from the last one always reveals the selected pill. A plain selection
// change only follows the pill into view.
void VisualizerPresetStrip::updateStrip(int selected, const QColor& accent,
                                        const QColor& background, bool enabled, int revealRequest,
                                        Choose choose) {
    hasUpdate_ = true;
    choose_ = std::move(choose);
    std::vector<int> scenes = library_.eligibleScenes();
    const auto& allNames = library_.catalogue().sceneNames();
    std::vector<std::string> names;
    names.reserve(scenes.size());
    for (const int scene : scenes) {
        // A scene outside the catalogue's names gets an empty name instead of an out-of-range
        // read.
        names.push_back(scene >= 0 && scene < int(allNames.size()) ? allNames[size_t(scene)]
                                                                   : std::string());
    }
    // Comparing names as well catches a scene renamed at the same index.
    const bool rebuild = scenes != scenes_ || names != names_;
    // The old enabled state is kept so buttons are restyled only when it changed.
    const bool wasEnabled = controlsEnabled_;
    controlsEnabled_ = enabled;
    const bool styleChanged =
        selected != selected_ || accent != accent_ || background != background_;

    if (rebuild) {
        scenes_ = std::move(scenes);
        names_ = std::move(names);
        positions_.clear();
        std::vector<double> textWidths;
        textWidths.reserve(names_.size());
        for (size_t i = 0; i < scenes_.size(); ++i) {
            // positions_ maps a scene to its position, the inverse of scenes_.
            positions_[scenes_[i]] = i;
            textWidths.push_back(measure_(QString::fromStdString(names_[i])));
        }
        layout_ = PresetStripLayout::measure(textWidths);
        updateCanvasWidth();
        pendingOffset_.reset();
        cursor_.reset();
        // A new list starts at its left edge; the reveal below may scroll it again.
        horizontalScrollBar()->setValue(0);
        for (auto& [position, button] : buttons_) {
            retire(button);
        }
        buttons_.clear();
    }
    const bool selectionMoved = selected != selected_;
    selected_ = selected;
    accent_ = accent;
    background_ = background;

    const auto current = positions_.find(selected_);
    // A new reveal request wins over the plain follow, even when the selection did not move; for
    // example, the same scene with revealRequest going from 3 to 4 is scrolled to again.
    if (current != positions_.end() && revealRequest != revealRequest_) {
        scrollToOffset(
            layout_.revealOffset(current->second, canvas_->width(), viewport()->width()));
    } else if (current != positions_.end() && selectionMoved) {
        // A visualizer chosen from elsewhere (arrow keys, a random pick, the library) is brought
        // into view; one already in view leaves the strip where it is.
        const double from = pendingOffset_ ? *pendingOffset_ : scrollOffset();
        // Starts from an offset still waiting, if any, so a second follow before the first applies
        // begins where the strip is heading.
        scrollToOffset(
            layout_.followOffset(current->second, from, canvas_->width(), viewport()->width()));
    }
    // The cursor follows the selection only when it moved, so a ring moved by arrow keys keeps its
    // place through later updates with the same selection.
    if (current != positions_.end() && selectionMoved) {
        cursor_ = current->second;
    }
    revealRequest_ = revealRequest;
    showVisibleButtons();
    // Buttons just made by showVisibleButtons are already styled; this restyles the kept ones when
    // the selection, the colours or the enabled state changed.
    if (styleChanged || wasEnabled != controlsEnabled_) {
        for (const auto& [position, button] : buttons_) {
            styleButton(button, position);
        }
    }
}

// Rounded to whole pixels because the scroll bar takes integers.
void VisualizerPresetStrip::scrollToOffset(double offset) {
    pendingOffset_ = int(std::lround(offset));
    applyPendingOffset();
}

void VisualizerPresetStrip::updateCanvasWidth() {
    // Recorded so resizeEvent can tell a width change from a change of height only.
    viewportWidth_ = viewport()->width();
    const double width = layout_.canvasWidth(viewportWidth_);
    // At least one pill tall, so pills are not clipped in a short viewport.
    const int height = std::max(viewport()->height(), int(PresetStripLayout::kPillHeight));
    canvas_->resize(int(std::ceil(width)), height);
}

void VisualizerPresetStrip::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    const int height = std::max(viewport()->height(), int(PresetStripLayout::kPillHeight));
    canvas_->resize(canvas_->width(), height);
    // Only a width change redoes the canvas width, which the layout derives from the viewport's
    // width.
    if (viewportWidth_ != viewport()->width()) {
        updateCanvasWidth();
        // A narrower strip keeps the current visualizer in view.
        if (const auto current = positions_.find(selected_);
            current != positions_.end() && !pendingOffset_) {
            // Skipped while an offset is pending, so a reveal still waiting for the first layout
            // is not overridden.
            scrollToOffset(layout_.followOffset(current->second, scrollOffset(), canvas_->width(),
                                                viewport()->width()));
        }
    }
    applyPendingOffset();
    showVisibleButtons();
}

void VisualizerPresetStrip::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // The first show gives the scroll bar its range, so a reveal asked for earlier is applied now.
    applyPendingOffset();
}

void VisualizerPresetStrip::applyPendingOffset() {
    // A strip not yet shown has no scroll range: the reveal waits for the first layout.
    if (!pendingOffset_) {
        return;
    }
    // The scroll bar clamps to its range, and the offset stays pending until the bar really
    // reaches it; for example, 900 asked of a bar whose maximum is still 0 is tried again on the
    // next resize or show.
    horizontalScrollBar()->setValue(*pendingOffset_);
    if (horizontalScrollBar()->value() == *pendingOffset_) {
        pendingOffset_.reset();
    }
}

void VisualizerPresetStrip::styleButton(PresetStripButton* button, std::size_t position) const {
    button->setEnabled(controlsEnabled_);
    // position must be below scenes_.size(); callers pass positions from buttons_, which a rebuild
    // clears.
    button->isSelected = scenes_[position] == selected_;
    // The ring shows only while the strip itself has focus.
    button->showsFocus = hasFocus() && cursor_ == position;
    button->accent = accent_;
    button->fill = background_;
    button->update();
}

void VisualizerPresetStrip::showVisibleButtons() {
    if (!hasUpdate_ || layout_.empty()) {
        return;
    }
    // Spans the view plus kVisibleMargin on each side, so pills just outside it are ready before
    // they scroll in.
    const double minX = scrollOffset() - PresetStripLayout::kVisibleMargin;
    const double maxX = scrollOffset() + viewport()->width() + PresetStripLayout::kVisibleMargin;
    const auto [first, last] = layout_.visible(minX, maxX);
    for (auto it = buttons_.begin(); it != buttons_.end();) {
        // last is exclusive: positions from first up to last stay.
        if (it->first < first || it->first >= last) {
            retire(it->second);
            it = buttons_.erase(it);
        } else {
            ++it;
        }
    }
    const int pill = int(PresetStripLayout::kPillHeight);
    const int y = (canvas_->height() - pill) / 2;
    for (size_t position = first; position < last; ++position) {
        // operator[] inserts a null slot for a new position, which is filled just below.
        PresetStripButton*& button = buttons_[position];
        if (button == nullptr) {
            button = new PresetStripButton(canvas_);
            const int scene = scenes_[position];
            const QString name = QString::fromStdString(names_[position]);
            button->scene = scene;
            button->setText(name);
            button->setAccessibleName(name);
            button->symbol = library_.catalogue().icon(scene);
            const ProjectMPreset* preset = library_.catalogue().preset(scene);
            button->setToolTip(preset != nullptr && preset->originalTitle
                                   ? QString::fromStdString(*preset->originalTitle)
                                   : name);
            // Clicks go through pick, so a disabled strip ignores them.
            connect(button, &QAbstractButton::clicked, this, [this, scene] { pick(scene); });
            styleButton(button, position);
            button->show();
        }
        // Geometry is set on every pass, for new and kept buttons alike, since a change of height
        // moves y.
        button->setGeometry(int(std::lround(layout_.starts[position])), y,
                            int(std::lround(layout_.widths[position])), pill);
    }
}

void VisualizerPresetStrip::retire(PresetStripButton* button) {
    // Deleted later: the button may be the one whose click is being handled right now.
    button->hide();
    // Unparenting takes it out of the canvas at once, while deletion waits for the event loop.
    button->setParent(nullptr);
    button->deleteLater();
}

namespace {

// The keys the focused strip keeps for itself, ahead of the menus' shortcuts (the arrows step
// through visualizers, Space plays and pauses).
bool stripKey(const QKeyEvent& event) {
    // Keypad keys still count, so the keypad arrows and Enter work; any other modifier leaves the
    // key to the shortcuts.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    switch (event.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool VisualizerPresetStrip::event(QEvent* event) {
    // Accepting the override makes Qt send the key to keyPressEvent instead of firing a matching
    // shortcut; an empty strip gives its keys up.
    if (event->type() == QEvent::ShortcutOverride && !scenes_.empty() &&
        stripKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QScrollArea::event(event);
}

void VisualizerPresetStrip::keyPressEvent(QKeyEvent* event) {
    if (scenes_.empty() || !stripKey(*event)) {
        // Not the strip's: the window's handling goes on (page keys do not scroll it).
        event->ignore();
        return;
    }
    const std::size_t last = scenes_.size() - 1;
    // A cursor past the end, left over from a longer list, is clamped; with no cursor the first
    // pill is used.
    const std::size_t at = std::min(cursor_.value_or(0), last);
    switch (event->key()) {
        case Qt::Key_Left:
            moveCursor(at == 0 ? 0 : at - 1);
            break;
        case Qt::Key_Right:
            moveCursor(std::min(at + 1, last));
            break;
        case Qt::Key_Home:
            moveCursor(0);
            break;
        case Qt::Key_End:
            moveCursor(last);
            break;
        // Return, Enter and Space pick the pill under the ring, placing the ring there first.
        default:
            moveCursor(at);
            pick(scenes_[at]);
            break;
    }
    event->accept();
}

void VisualizerPresetStrip::focusInEvent(QFocusEvent* event) {
    QScrollArea::focusInEvent(event);
    // The ring starts on the current visualizer, else on the first pill in view.
    if (!cursor_ || *cursor_ >= scenes_.size()) {
        const auto current = positions_.find(selected_);
        cursor_ = current != positions_.end()
                      ? current->second
                      : layout_.visible(scrollOffset(), scrollOffset() + 1).first;
    }
    // An empty strip gets no ring.
    if (!scenes_.empty()) {
        moveCursor(std::min(*cursor_, scenes_.size() - 1));
    }
}

void VisualizerPresetStrip::focusOutEvent(QFocusEvent* event) {
    // Restyling takes the ring off, since showsFocus needs focus.
    QScrollArea::focusOutEvent(event);
    for (const auto& [position, button] : buttons_) {
        styleButton(button, position);
    }
}

void VisualizerPresetStrip::moveCursor(std::size_t position) {
    cursor_ = position;
    // Scrolls only as far as followOffset needs to bring the position into view, then makes sure a
    // button exists there before restyling.
    scrollToOffset(
        layout_.followOffset(position, scrollOffset(), canvas_->width(), viewport()->width()));
    showVisibleButtons();
    for (const auto& [at, button] : buttons_) {
        styleButton(button, at);
    }
}

void VisualizerPresetStrip::pick(int scene) {
    // Nothing happens while controls are disabled or before an updateStrip has given a choose
    // action.
    if (controlsEnabled_ && choose_) {
        choose_(scene);
    }
}

}  // namespace tess
