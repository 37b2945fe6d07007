#include "app/views/MainView.h"

#include "app/AppLifecycle.h"
#include "app/MainShell.h"
#include "app/PresentationPort.h"
#include "app/views/EditorView.h"
#include "studio/views/StudioPresentationView.h"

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
    connect(&shell_, &MainShell::contentChanged, this, &MainView::showContent);
}

StudioPresentationView* MainView::presentation() const {
    return qobject_cast<StudioPresentationView*>(presentation_.data());
}

void MainView::showContent() {
    const bool presenting = shell_.content() == MainShell::Content::presentation;
    if (presenting == (presentation_ != nullptr)) {
        return;
    }
    if (!presenting) {
        // Later, not now: the presentation may end from within one of the view's own events
        // (its exit button, Escape while it has the focus).
        presentation_->hide();
        presentation_->deleteLater();
        presentation_ = nullptr;
        editor_->show();
        return;
    }
    if (!makePresentation_) {
        return;
    }
    StudioPresentationView* view = makePresentation_();
    presentation_ = view;
    PresentationPort* port = shell_.controllers().presentation;
    connect(view, &StudioPresentationView::exitRequested, this, [port] {
        if (port != nullptr) {
            port->dismiss();
        }
    });
    editor_->hide();
    layout()->addWidget(view);
    view->show();
    view->setFocus();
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
