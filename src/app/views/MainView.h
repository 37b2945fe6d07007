#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tess {

class AppLifecycle;
class EditorView;
class MainShell;
class StudioPresentationView;

// The main window's content: the editor while neither Radio nor a presentation runs, the
// presentation view, made afresh for each one, while a presentation runs. It tells
// the presentation and the life cycle which window it lives in, each time it moves to one, and
// announces each time it comes into view.
class MainView : public QWidget {
    Q_OBJECT

public:
    MainView(MainShell& shell, AppLifecycle& lifecycle, EditorView* editor,
             QWidget* parent = nullptr);

    MainShell& shell() const { return shell_; }
    EditorView* editor() const { return editor_; }
    // Makes the view of a presentation that starts; without one the editor stays.
    using PresentationMaker = std::function<StudioPresentationView*()>;
    void setPresentationMaker(PresentationMaker maker) { makePresentation_ = std::move(maker); }
    StudioPresentationView* presentation() const;

Q_SIGNALS:
    // The content came into view (the window's appearance action runs on it).
    void appeared();

protected:
    bool event(QEvent* event) override;

private:
    void learnWindow();
    void showContent();

    MainShell& shell_;
    AppLifecycle& lifecycle_;
    EditorView* editor_;
    QPointer<QWidget> window_;
    PresentationMaker makePresentation_;
    QPointer<QWidget> presentation_;
};

}  // namespace tess
