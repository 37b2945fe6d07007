#include "platform/views/FocusedControlKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace tess {
namespace {

// Return and Enter activate; Space presses. A keypad's Enter carries the keypad modifier, which
// is no modifier the user holds.
bool isActivation(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

bool isPlain(const QKeyEvent& key) {
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

FocusedControlKeys::FocusedControlKeys(QObject* parent) : ApplicationEventMonitor(parent) {}

bool FocusedControlKeys::keeps(const QObject* receiver, const QKeyEvent& key) {
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    // Qt hands a press the focused widget leaves on to its parents; only the focused widget
    // itself keeps a key.
    if (widget == nullptr || !widget->hasFocus() || !widget->isEnabled() || !isPlain(key)) {
        return false;
    }
    const bool space = key.key() == Qt::Key_Space;
    if (!space && !isActivation(key)) {
        return false;
    }
    if (qobject_cast<const QAbstractButton*>(widget) != nullptr) {
        return true;
    }
    const auto* list = qobject_cast<const QComboBox*>(widget);
    return space && list != nullptr && !list->isEditable();
}

bool FocusedControlKeys::keptByFocus(const QKeyEvent& key) {
    if (QApplication::activePopupWidget() != nullptr) {
        return true;
    }
    return keeps(QApplication::focusWidget(), key);
}

bool FocusedControlKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (!keeps(watched, *key)) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // Qt asks the focused widget before it matches shortcuts; accepting keeps the key from
        // every shortcut, so it arrives as a press.
        key->accept();
        return true;
    }
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || !isActivation(*key)) {
        return false;  // Space: the control's own handling presses it on release
    }
    if (!key->isAutoRepeat()) {
        button->click();
    }
    key->accept();
    return true;
}

}  // namespace tess
