/*
 * Installs the filter on the application at construction if one exists, and removes it through
 * stop(), which the destructor also calls.
 */
#include "platform/views/ApplicationEventMonitor.h"

#include <QCoreApplication>

namespace tess {

ApplicationEventMonitor::ApplicationEventMonitor(QObject* parent) : QObject(parent) {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
        active_ = true;
    }
}

ApplicationEventMonitor::~ApplicationEventMonitor() {
    stop();
}

void ApplicationEventMonitor::stop() {
    if (active_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    // Cleared either way, so a second stop(), such as the destructor's, does nothing.
    active_ = false;
}

}  // namespace tess
