#include "app/views/MainView.h"
#include "app/views/MainWindow.h"

#include "app/AppLifecycle.h"
#include "app/MainShell.h"
#include "app/PresentationPort.h"
#include "app/views/EditorView.h"
#include "platform/views/SheetHost.h"
#include "radio/views/RadioPlayerView.h"
#include "studio/views/StudioPresentationView.h"

#include <QEvent>
#include <QVBoxLayout>

namespace tess {

MainView::MainView(MainShell& shell, AppLifecycle& lifecycle, EditorView* editor, QWidget* parent)
    : QWidget(parent), shell_(shell), lifecycle_(lifecycle), editor_(editor) {
    setObjectName(QStringLiteral("mainView"));
    setMinimumSize(MainWindow::kMinimumSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    connect(&shell_, &MainShell::contentChanged, this, &MainView::showContent);
    connect(&shell_, &MainShell::sheetsChanged, this, &MainView::syncSheets);
}

void MainView::syncSheets() {
    if (!makeRadioSheet_) {
        return;
    }
    SheetHost* host = SheetHost::of(this);
    if (shell_.showRadio() && radioSheet_.isNull()) {
        // However the sheet goes, its flag goes false, so the next request opens it again.
        auto close = [this] { shell_.setShowRadio(false); };
        host->present(this, radioSheet_, makeRadioSheet_(close), close, close);
    } else if (!shell_.showRadio() && !radioSheet_.isNull()) {
        // Forgotten now: the sheet itself goes only later.
        host->forgetAndDismiss(radioSheet_);
    }
}

StudioPresentationView* MainView::presentation() const {
    return qobject_cast<StudioPresentationView*>(presentation_.data());
}

RadioPlayerView* MainView::radioScreen() const {
    return qobject_cast<RadioPlayerView*>(presentation_.data());
}

QWidget* MainView::makeContent(MainShell::Content content) {
    if (content == MainShell::Content::radio) {
        return makeRadioScreen_ ? makeRadioScreen_() : nullptr;
    }
    if (content != MainShell::Content::presentation || !makePresentation_) {
        return nullptr;
    }
    StudioPresentationView* view = makePresentation_();
    PresentationPort* port = shell_.controllers().presentation;
    connect(view, &StudioPresentationView::exitRequested, this, [port] {
        if (port != nullptr) {
            port->dismiss();
        }
    });
    return view;
}

void MainView::showContent() {
    const MainShell::Content content = shell_.content();
    if (content == shown_) {
        return;
    }
    shown_ = content;
    if (QWidget* focus = window()->focusWidget(); editor_->isAncestorOf(focus)) {
        editorFocus_ = focus;
    }
    if (presentation_ != nullptr) {
        // Later, not now: the screen may end from within one of its own events (its exit
        // button, Escape while it has the focus, "Back to editor").
        presentation_->hide();
        presentation_->deleteLater();
        presentation_ = nullptr;
    }
    QWidget* view = makeContent(content);
    if (view == nullptr) {
        editor_->show();
        focusEditor();
        return;
    }
    presentation_ = view;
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
            // Made afresh while Radio or a presentation runs (after the onboarding stood in for
            // it): the screen that was there comes back in place of the editor.
            showContent();
            if (shown_ == MainShell::Content::editor && !isAncestorOf(window()->focusWidget())) {
                focusEditor();
            }
            Q_EMIT appeared();
            break;
        default:
            break;
    }
    return handled;
}

void MainView::focusEditor() {
    // Back where it was when another screen came; else the canvas, where Space plays rather than
    // pressing the first button of the toolbar.
    QWidget* target = editorFocus_;
    editorFocus_ = nullptr;
    if (target == nullptr || !target->isVisibleTo(editor_) || !target->isEnabled()) {
        target = editor_;
    }
    target->setFocus(Qt::OtherFocusReason);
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
