/*
 * Counts open menus by watching every widget's Show and Hide events and keeping the open ones in a
 * set; a menu's destruction also ends it, so one deleted without a Hide still leaves the count.
 */
#include "platform/views/MenuTrackingMonitor.h"

#include <QEvent>
#include <QMenu>

namespace tess {

MenuTrackingMonitor::MenuTrackingMonitor(QObject* parent) : ApplicationEventMonitor(parent) {}

bool MenuTrackingMonitor::isMenu(QObject* object) {
    if (qobject_cast<QMenu*>(object) != nullptr) {
        return true;
    }
    // A combo box shows its list in a private pop-up container.
    return object->inherits("QComboBoxPrivateContainer");
}

bool MenuTrackingMonitor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide) {
        return false;
    }
    if (!watched->isWidgetType() || !isMenu(watched)) {
        return false;
    }
    if (type == QEvent::Show) {
        // A second Show of an open menu changes nothing, so each menu adds one at most.
        if (open_.contains(watched)) {
            return false;
        }
        open_.insert(watched);
        connect(watched, &QObject::destroyed, this, &MenuTrackingMonitor::ended,
                Qt::UniqueConnection);
        Q_EMIT menuBegan();
        Q_EMIT openMenusChanged(openMenus());
        return false;
    }
    ended(watched);
    return false;
}

void MenuTrackingMonitor::ended(QObject* menu) {
    // Only menus in the set end, so a Hide with no Show before it, or a destruction after the
    // Hide, emits nothing and the count never goes negative.
    if (!open_.remove(menu)) {
        return;
    }
    // A menu shown again later connects afresh in the Show branch.
    disconnect(menu, &QObject::destroyed, this, &MenuTrackingMonitor::ended);
    Q_EMIT menuEnded();
    Q_EMIT openMenusChanged(openMenus());
}

}  // namespace tess
