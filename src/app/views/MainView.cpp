#include "app/views/MainView.h"

#include "app/AppLifecycle.h"
#include "app/MainShell.h"
#include "app/PresentationPort.h"
#include "app/views/EditorView.h"

#include <QEvent>
#include <QVBoxLayout>

namespace tess {

MainView::MainView(MainShell& shell, AppLifecycle& lifecycle, EditorView* editor, QWidget* parent)
    : QWidget(parent), shell_(shell), lifecycle_(lifecycle), editor_(editor) {
    setObjectName(QStringLiteral("mainView"));
    setMinimumSize(1080, 740);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
}

bool MainView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::ParentChange:
            learnWindow();
            break;
        case QEvent::Show:
            learnWindow();
            Q_EMIT appeared();
            break;
        default:
            break;
    }
    return handled;
}

void MainView::learnWindow() {
    QWidget* current = parentWidget() != nullptr ? window() : nullptr;
    if (current == window_) {
        return;
    }
    window_ = current;
    if (PresentationPort* presentation = shell_.controllers().presentation) {
        presentation->attach(current);
    }
    lifecycle_.track(current);
}

}  // namespace tess
