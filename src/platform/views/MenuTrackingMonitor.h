#pragma once

#include <QObject>
#include <QSet>

#include "platform/views/ApplicationEventMonitor.h"

namespace tess {

// Tells when menus open and close anywhere in the application: menu-bar menus, context and
// pop-up menus, and combo box lists. Nested menus count one each; the count never goes below 0.
class MenuTrackingMonitor : public ApplicationEventMonitor {
    Q_OBJECT
    Q_PROPERTY(int openMenus READ openMenus NOTIFY openMenusChanged)
public:
    explicit MenuTrackingMonitor(QObject* parent = nullptr);

    int openMenus() const { return int(open_.size()); }

Q_SIGNALS:
    void menuBegan();
    void menuEnded();
    void openMenusChanged(int openMenus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isMenu(QObject* object);
    void ended(QObject* menu);

    QSet<QObject*> open_;
};

}  // namespace tess
