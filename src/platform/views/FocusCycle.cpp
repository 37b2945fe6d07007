/*
 * Keeps Tab and Shift+Tab inside a layer by collecting the layer's Tab stops from its window's
 * focus chain and moving the focus among them. Both functions walk the chain anew on each call, so
 * stops added, shown or enabled since the last call are counted at once.
 */
#include "platform/views/FocusCycle.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tess {
namespace {

// A widget counts when it takes Tab focus, is shown and enabled, and has no focus proxy; a proxied
// widget hands its focus on, so only the proxy is a stop.
bool isTabStop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled() &&
           widget->focusProxy() == nullptr;
}

// The layer's stops in the window's Tab order; a part added to the layer later may sit anywhere
// in the window's chain.
std::vector<QWidget*> tabStopsWithin(QWidget* layer) {
    std::vector<QWidget*> stops;
    QWidget* window = layer->window();
    // Walks the ring once, starting after the window and stopping when it comes back round to it,
    // so the window itself is never a stop.
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (layer->isAncestorOf(w) && isTabStop(w)) {
            stops.push_back(w);
        }
    }
    return stops;
}

}  // namespace

QWidget* firstTabStopWithin(QWidget* layer) {
    if (layer == nullptr) {
        return nullptr;
    }
    const std::vector<QWidget*> stops = tabStopsWithin(layer);
    return stops.empty() ? nullptr : stops.front();
}

bool cycleFocusWithin(QWidget* layer, bool next) {
    QWidget* focus = QApplication::focusWidget();
    if (layer == nullptr || focus == nullptr || (focus != layer && !layer->isAncestorOf(focus))) {
        return false;
    }
    const std::vector<QWidget*> stops = tabStopsWithin(layer);
    if (stops.empty()) {
        return false;
    }
    const auto at = std::find(stops.begin(), stops.end(), focus);
    QWidget* target = nullptr;
    // Focus on the layer itself or on a non-stop inside it: Tab goes to the first stop, Shift+Tab
    // to the last. With stops A, B, C and focus on C, Tab wraps to A.
    if (at == stops.end()) {
        target = next ? stops.front() : stops.back();
    } else if (next) {
        target = std::next(at) == stops.end() ? stops.front() : *std::next(at);
    } else {
        target = at == stops.begin() ? stops.back() : *std::prev(at);
    }
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace tess
