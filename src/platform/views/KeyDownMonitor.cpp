/*
 * Turns each key press into one handler call however often Qt routes it through the
 * application-wide filter: the first ShortcutOverride or KeyPress of a press decides, later offers
 * of that press reuse the stored verdict, and a key release clears it.
 */
#include "platform/views/KeyDownMonitor.h"

#include <QKeyEvent>

namespace tess {

KeyDownMonitor::KeyDownMonitor(Handler handler, QObject* parent)
    : ApplicationEventMonitor(parent), handler_(std::move(handler)) {}

KeyPress KeyDownMonitor::describe(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    return KeyPress{event.key(),
                    mods.testFlag(Qt::ShiftModifier),
                    mods.testFlag(Qt::ControlModifier),
                    mods.testFlag(Qt::AltModifier),
                    mods.testFlag(Qt::MetaModifier),
                    event.isAutoRepeat()};
}

KeyVerdict KeyDownMonitor::decide(const QKeyEvent& event) {
    // With no handler every press passes.
    return handler_ ? handler_(describe(event)) : KeyVerdict::Pass;
}

bool KeyDownMonitor::eventFilter(QObject* watched, QEvent* event) {
    Q_UNUSED(watched);
    // While stopped nothing is decided and the stored press is left as it was.
    if (!isActive()) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease) {
        // Any release clears the stored press, so the next press is decided afresh even when it is
        // the same key.
        current_.reset();
        return false;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Key, timestamp and repeat flag together identify one press; an offer differing in any of
    // them is decided anew.
    const bool same = current_ && current_->key == key->key() &&
                      current_->timestamp == key->timestamp() &&
                      current_->autoRepeat == key->isAutoRepeat();
    if (!same) {
        current_ = Current{key->key(), key->timestamp(), key->isAutoRepeat(), decide(*key)};
    }
    if (current_->verdict != KeyVerdict::Consume) {
        return false;
    }
    // Shortcuts are matched before the press is delivered; accepting the override keeps a
    // consumed key from triggering one.
    if (type == QEvent::ShortcutOverride) {
        key->accept();
    }
    // A consumed press is stopped here for every object Qt offers it to.
    return true;
}

}  // namespace tess
