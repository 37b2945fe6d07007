#pragma once

#include <QPointer>
#include <QWidget>

namespace tess {

class AppLifecycle;
class EditorView;
class MainShell;

// The main window's content: the editor while neither Radio nor a presentation runs. It tells
// the presentation and the life cycle which window it lives in, each time it moves to one, and
// announces each time it comes into view.
class MainView : public QWidget {
    Q_OBJECT

public:
    MainView(MainShell& shell, AppLifecycle& lifecycle, EditorView* editor,
             QWidget* parent = nullptr);

    MainShell& shell() const { return shell_; }
    EditorView* editor() const { return editor_; }

Q_SIGNALS:
    // The content came into view (the window's appearance action runs on it).
    void appeared();

protected:
    bool event(QEvent* event) override;

private:
    void learnWindow();

    MainShell& shell_;
    AppLifecycle& lifecycle_;
    EditorView* editor_;
    QPointer<QWidget> window_;
};

}  // namespace tess
