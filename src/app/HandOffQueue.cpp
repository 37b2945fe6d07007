#include "app/HandOffQueue.h"

#include "app/AppStrings.h"
#include "app/ExportPort.h"
#include "app/MainShell.h"

#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace tess {
namespace {

// The sheets whose choices change the document: the visualizer library (a section's or the
// canvas's visualizer), the project settings, the Studio music picker and Radio's library (whose
// song replaces what plays). Help only shows.
bool editingSheetUp(const MainShell& shell) {
    return shell.showVisualizerBrowser() || shell.showProjectSettings() ||
           shell.showMusicPicker() || shell.showRadio();
}

}  // namespace

HandOffQueue::HandOffQueue(Parts parts, QObject* parent)
    : QObject(parent),
      shell_(parts.shell),
      open_(std::move(parts.open)),
      sheetUp_(std::move(parts.sheetUp)) {
    // What ends a hold: a sheet going, an export ending (a dialog is watched while it is up).
    connect(&shell_, &MainShell::sheetsChanged, this, &HandOffQueue::schedule);
    if (ExportPort* exporter = shell_.controllers().exporter) {
        connect(exporter, &ExportPort::isExportingChanged, this, &HandOffQueue::schedule);
    }
}

void HandOffQueue::offer(const std::vector<std::filesystem::path>& files) {
    if (files.empty()) {
        return;
    }
    waiting_.push_back(files.front());
    schedule();
}

void HandOffQueue::windowMayBeFree() {
    schedule();
}

bool HandOffQueue::windowHeld() const {
    return opening_ || QGuiApplication::modalWindow() != nullptr || editingSheetUp(shell_) ||
           (sheetUp_ && sheetUp_()) || shell_.controllers().exporting();
}

// Later, from the event loop: the hold may end in the middle of the code that ends it (a dialog
// hides before its caller goes on with what the user chose there).
void HandOffQueue::schedule() {
    if (waiting_.empty() || scheduled_) {
        return;
    }
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        openNext();
    });
}

void HandOffQueue::openNext() {
    if (waiting_.empty()) {
        return;
    }
    if (windowHeld()) {
        watch(QGuiApplication::modalWindow());
        sayWaiting();
        return;
    }
    const std::filesystem::path next = waiting_.front();
    waiting_.pop_front();
    opening_ = true;
    open_(next);
    opening_ = false;
    schedule();
}

void HandOffQueue::watch(QWindow* dialog) {
    if (dialog == nullptr || dialog == watched_) {
        return;
    }
    if (watched_ != nullptr) {
        disconnect(watched_, nullptr, this, nullptr);
    }
    watched_ = dialog;
    connect(dialog, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            schedule();
        }
    });
    connect(dialog, &QObject::destroyed, this, &HandOffQueue::schedule);
}

void HandOffQueue::sayWaiting() {
    const QString text =
        waiting_.size() == 1
            ? QString::fromUtf8(app_strings::kHandOffWaitingOne)
                  .arg(QFile::decodeName(waiting_.front().filename().c_str()))
            : QString::fromUtf8(app_strings::kHandOffWaitingMany).arg(waiting_.size());
    shell_.setMessage(text);
}

}  // namespace tess
