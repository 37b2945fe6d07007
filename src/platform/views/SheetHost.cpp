#include "platform/views/SheetHost.h"
#include "platform/views/ClickSequenceGuard.h"
#include "platform/views/FocusCycle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tess {

namespace {

constexpr int kMargin = 20;         // space kept between a sheet and the window's edges
constexpr qreal kRadius = 12.0;     // corner radius of the sheet panel
constexpr int kDimAlpha = 110;      // dimming of the window behind the first sheet
constexpr int kStackDimAlpha = 60;  // extra dimming behind a sheet over a sheet

}  // namespace

// The panel that frames one sheet.
class SheetPanel : public QWidget {
public:
    explicit SheetPanel(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_StyledBackground, false);
        setFocusPolicy(Qt::ClickFocus);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    }

    // The size the panel takes within `room` around `sheet`: the sheet's preferred width, and
    // the height its content needs at that width (wrapped texts take the lines they need).
    static QSize fittedSize(const QWidget& sheet, const QSize& room) {
        // A sheet without a layout has no hint of its own: its fixed or least size stands in.
        const QSize hint = sheet.sizeHint()
                               .expandedTo(sheet.minimumSizeHint())
                               .expandedTo(sheet.minimumSize())
                               .boundedTo(sheet.maximumSize());
        const int width = std::min(hint.width() + 2 * kBorder, room.width());
        const int inner = std::max(width - 2 * kBorder, 0);
        const int height =
            std::clamp(sheet.hasHeightForWidth() ? sheet.heightForWidth(inner) : hint.height(),
                       sheet.minimumHeight(), sheet.maximumHeight()) +
            2 * kBorder;
        return {std::max(width, 0), std::clamp(height, 0, std::max(room.height(), 0))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, kRadius, kRadius);
        painter.fillPath(path, palette().color(QPalette::Base));
        painter.setPen(QPen(QColor(255, 255, 255, 34), 1.0));
        painter.drawPath(path);
    }

private:
    static constexpr int kBorder = 1;
};

// Covers the window's content: dims it, takes every click outside the sheet and hands the left
// ones to the host, and holds the sheet's panel.
class SheetOverlay : public QWidget {
public:
    SheetOverlay(SheetHost* host, QWidget* window, QWidget* sheet, bool first)
        : QWidget(window), host_(host), first_(first) {
        setAttribute(Qt::WA_NoMousePropagation);
        setFocusPolicy(Qt::NoFocus);
        panel_ = new SheetPanel(this);
        panel_->layout()->addWidget(sheet);
        sheet_ = sheet;
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(escape, &QShortcut::activated, this,
                         [this] { host_->escapePressed(this); });
    }

    SheetPanel* panel() const { return panel_; }

protected:
    // Tab walks the sheet's own controls round; the blocked window behind is out of its reach.
    bool focusNextPrevChild(bool next) override {
        return cycleFocusWithin(panel_, next) || QWidget::focusNextPrevChild(next);
    }

public:
    void place(const QRect& area) {
        setGeometry(area);
        if (sheet_ == nullptr) {
            return;
        }
        const QSize size =
            SheetPanel::fittedSize(*sheet_, area.size() - QSize(2 * kMargin, 2 * kMargin));
        const QPoint origin((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
        panel_->setGeometry(QRect(origin, size));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, first_ ? kDimAlpha : kStackDimAlpha));
    }

    void mousePressEvent(QMouseEvent* event) override {
        event->accept();  // the blocked window behind never sees the click
        if (event->button() != Qt::LeftButton) {
            return;
        }
        // A click that may go on to the window waits for its release: the window then gets the
        // whole click, once the sheet has closed.
        clickPending_ = host_->passesClicks(this);
        if (!clickPending_) {
            host_->backdropPressed(this, mapTo(window(), event->position().toPoint()));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() != Qt::LeftButton || !std::exchange(clickPending_, false)) {
            return;
        }
        const QPoint windowPos = mapTo(window(), event->position().toPoint());
        if (host_->backdropPressed(this, windowPos)) {
            host_->clickWindowAt(*event, windowPos);
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }

private:
    SheetHost* host_;
    SheetPanel* panel_;
    QPointer<QWidget> sheet_;
    bool first_;
    bool clickPending_ = false;
};

SheetHost::SheetHost(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    // Watches the presses from now on, so that a sheet closed by its own click keeps the rest.
    ClickSequenceGuard::instance();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { keepFocusInTopSheet(now); });
}

SheetHost* SheetHost::of(QWidget* widget) {
    if (widget == nullptr) {
        return nullptr;
    }
    QWidget* window = widget->window();
    if (auto* existing = window->findChild<SheetHost*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new SheetHost(window);
}

void SheetHost::present(QWidget* sheet) {
    if (sheet == nullptr || window_ == nullptr || indexOf(sheet) >= 0) {
        return;
    }
    QPointer<QWidget> focusBefore = QApplication::focusWidget();
    auto* overlay = new SheetOverlay(this, window_, sheet, layers_.empty());
    layers_.push_back(Layer{overlay, sheet, {}, false, false, {}, {}, focusBefore});
    sheet->installEventFilter(this);
    connect(sheet, &QObject::destroyed, this, [this, sheet] {
        if (const int index = indexOf(sheet); index >= 0) {
            truncate(index);
        }
    });
    overlay->place(contentRect());
    overlay->show();
    overlay->raise();
    sheet->show();
    // A sheet that names where its keys go (a focus proxy: a search field) gets them there;
    // another, its first Tab stop, which shows that it has them.
    QWidget* target = (sheet->focusPolicy() & Qt::TabFocus) || sheet->focusProxy() != nullptr
                          ? sheet
                          : firstTabStopWithin(sheet);
    if (target == nullptr || !overlay->isAncestorOf(target)) {
        target = overlay->panel();
    }
    // The style draws the focus of its own controls (a picker) only after a change of focus by
    // the keyboard; a sheet opened with the mouse shows where its keys went all the same.
    window_->setAttribute(Qt::WA_KeyboardFocusChange);
    target->setFocus(Qt::OtherFocusReason);
    Q_EMIT sheetPresented(sheet);
}

void SheetHost::presentOwned(QObject* owner, QWidget* sheet, std::function<void()> outsideClick,
                             std::function<void()> gone) {
    if (sheet == nullptr) {
        return;
    }
    present(sheet);
    const int index = indexOf(sheet);
    if (index < 0) {
        return;
    }
    Layer& layer = layers_[size_t(index)];
    layer.owner = owner;
    layer.gone = std::move(gone);
    if (outsideClick) {
        dismissOnOutsideClick(sheet, std::move(outsideClick));
    }
}

void SheetHost::dismissOnOutsideClick(QWidget* sheet, std::function<void()> dismiss) {
    const int index = indexOf(sheet);
    if (index < 0) {
        return;
    }
    layers_[size_t(index)].outsideAction = std::move(dismiss);
    layers_[size_t(index)].hasOutsideAction = true;
}

void SheetHost::dismiss(QWidget* sheet) {
    if (const int index = indexOf(sheet); index >= 0) {
        truncate(index);
    }
}

void SheetHost::dismissAll() {
    truncate(0);
}

QWidget* SheetHost::topSheet() const {
    return layers_.empty() ? nullptr : layers_.back().sheet;
}

QWidget* SheetHost::sheetAt(int index) const {
    if (index < 0 || index >= sheetCount()) {
        return nullptr;
    }
    return layers_[size_t(index)].sheet;
}

bool SheetHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
            layoutOverlays();
        }
        return false;
    }
    // What the sheet holds changed its size (a notice or a disclosure came or went): once its
    // layout has taken the change in, the panel takes the sheet's new height.
    if (event->type() == QEvent::LayoutRequest) {
        if (const int index = indexOf(static_cast<QWidget*>(watched)); index >= 0) {
            QPointer<SheetOverlay> overlay = layers_[size_t(index)].overlay;
            QTimer::singleShot(0, this, [overlay] {
                if (overlay != nullptr) {
                    overlay->place(overlay->geometry());
                }
            });
        }
        return false;
    }
    // A sheet that hides itself explicitly (close(), hide()) has closed.
    if (event->type() == QEvent::Hide) {
        auto* sheet = qobject_cast<QWidget*>(watched);
        if (sheet != nullptr && sheet->isHidden()) {
            if (const int index = indexOf(sheet); index >= 0) {
                truncate(index);
            }
        }
    }
    return false;
}

bool SheetHost::backdropPressed(SheetOverlay* overlay, QPoint windowPos) {
    const int index = indexOfOverlay(overlay);
    if (index < 0 || index != sheetCount() - 1) {
        return false;
    }
    // The parent of a stacked sheet is the sheet below; of the first, the whole window.
    if (index > 0) {
        const Layer& below = layers_[size_t(index) - 1];
        if (below.overlay == nullptr) {
            return false;
        }
        QWidget* panel = below.overlay->panel();
        const QRect parentArea(panel->mapTo(window_, QPoint(0, 0)), panel->size());
        if (!parentArea.contains(windowPos)) {
            return false;
        }
    }
    Layer& layer = layers_[size_t(index)];
    const bool passes = index == 0 && layer.passesClicks;
    const QPointer<QWidget> sheet = layer.sheet;
    if (layer.hasOutsideAction && layer.outsideAction) {
        // Copy: the action may dismiss the sheet and so destroy the layer.
        const auto action = layer.outsideAction;
        action();
    }
    // Only a sheet that has gone leaves the window free to take the click.
    return passes && (sheet == nullptr || indexOf(sheet) < 0);
}

void SheetHost::clickWindowAt(const QMouseEvent& release, QPoint windowPos) {
    if (window_ == nullptr) {
        return;
    }
    // The window takes this click and the rest of its sequence.
    if (auto* guard = ClickSequenceGuard::instance()) {
        guard->letGo();
    }
    const QPointer<QWidget> target = window_->childAt(windowPos);
    if (target == nullptr || !target->isEnabled()) {
        return;
    }
    // The press and release the window would have had, the sheet's backdrop being gone by now.
    const QPointF local(target->mapFrom(window_, windowPos));
    QMouseEvent press(QEvent::MouseButtonPress, local, release.scenePosition(),
                      release.globalPosition(), release.button(), release.button(),
                      release.modifiers(), release.pointingDevice());
    QCoreApplication::sendEvent(target, &press);
    if (target == nullptr) {
        return;
    }
    QMouseEvent up(QEvent::MouseButtonRelease, local, release.scenePosition(),
                   release.globalPosition(), release.button(), Qt::NoButton, release.modifiers(),
                   release.pointingDevice());
    QCoreApplication::sendEvent(target, &up);
}

bool SheetHost::passesClicks(const SheetOverlay* overlay) const {
    const int index = indexOfOverlay(overlay);
    return index == 0 && index == sheetCount() - 1 && layers_[0].passesClicks;
}

void SheetHost::passOutsideClicks(QWidget* sheet) {
    if (const int index = indexOf(sheet); index >= 0) {
        layers_[size_t(index)].passesClicks = true;
    }
}

void SheetHost::escapePressed(SheetOverlay* overlay) {
    const int index = indexOfOverlay(overlay);
    if (index < 0 || index != sheetCount() - 1) {
        return;
    }
    Layer& layer = layers_[size_t(index)];
    if (layer.hasOutsideAction) {
        if (layer.outsideAction) {
            const auto action = layer.outsideAction;
            action();
        }
        return;
    }
    truncate(index);
}

int SheetHost::indexOf(const QWidget* sheet) const {
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].sheet == sheet) {
            return int(i);
        }
    }
    return -1;
}

int SheetHost::indexOfOverlay(const SheetOverlay* overlay) const {
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].overlay == overlay) {
            return int(i);
        }
    }
    return -1;
}

void SheetHost::truncate(int index) {
    QPointer<QWidget> focusBefore;
    while (int(layers_.size()) > index) {
        Layer layer = std::move(layers_.back());
        focusBefore = layer.focusBefore;
        layers_.pop_back();
        if (layer.sheet != nullptr) {
            layer.sheet->removeEventFilter(this);
            disconnect(layer.sheet, &QObject::destroyed, this, nullptr);
        }
        if (layer.overlay != nullptr) {
            // A click in the sheet that closed it keeps the rest of its sequence (the second
            // press of a double click) from the window that the sheet covered.
            if (auto* guard = ClickSequenceGuard::instance()) {
                guard->panelClosing(layer.overlay);
            }
            layer.overlay->hide();
            layer.overlay->deleteLater();
        }
        if (layer.owner != nullptr && layer.gone) {
            layer.gone();
        }
        Q_EMIT sheetDismissed(layer.sheet);
    }
    // The keyboard goes back where it was before the lowest closed sheet came (the canvas, say,
    // where Space plays), not to whichever control happens to be first in the window.
    if (focusBefore != nullptr && focusBefore->isVisible() && focusBefore->isEnabled()) {
        focusBefore->setFocus(Qt::OtherFocusReason);
    } else if (!layers_.empty() && layers_.back().overlay != nullptr) {
        layers_.back().overlay->panel()->setFocus(Qt::OtherFocusReason);
    }
}

QRect SheetHost::contentRect() const {
    if (window_ == nullptr) {
        return {};
    }
    QRect area = window_->rect();
    // The menu bar stays usable, as the application's menus do beside a sheet.
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window_.data())) {
        if (QWidget* menu = mainWindow->menuWidget(); menu != nullptr && menu->isVisible()) {
            area.setTop(menu->geometry().bottom() + 1);
        }
    }
    return area;
}

void SheetHost::layoutOverlays() {
    const QRect area = contentRect();
    for (const Layer& layer : layers_) {
        if (layer.overlay != nullptr) {
            layer.overlay->place(area);
        }
    }
}

void SheetHost::keepFocusInTopSheet(QWidget* now) {
    if (layers_.empty() || now == nullptr || window_ == nullptr || now->window() != window_) {
        return;
    }
    SheetOverlay* top = layers_.back().overlay;
    if (top == nullptr || top->isAncestorOf(now)) {
        return;
    }
    // Keyboard focus may not wander into the blocked content (or a lower sheet).
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window_.data());
        mainWindow != nullptr && mainWindow->menuWidget() != nullptr &&
        mainWindow->menuWidget()->isAncestorOf(now)) {
        return;
    }
    top->panel()->setFocus(Qt::OtherFocusReason);
}

}  // namespace tess
