#pragma once

#include "app/MainShell.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tess {

class AppLifecycle;
class EditorView;
class RadioPlayerView;
class StudioPresentationView;

// The main window's content: the editor while neither Radio nor a presentation runs, the Radio
// screen while Radio runs, the presentation view while a presentation runs; each screen is made
// afresh each time it comes. It tells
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
    // Makes the Radio screen each time Radio starts; without one the editor stays.
    using RadioScreenMaker = std::function<QWidget*()>;
    void setRadioScreenMaker(RadioScreenMaker maker) { makeRadioScreen_ = std::move(maker); }
    RadioPlayerView* radioScreen() const;
    // Makes the radio sheet, which closes itself through `dismiss`; without one the sheet never
    // shows.
    using RadioSheetMaker = std::function<QWidget*(std::function<void()> dismiss)>;
    void setRadioSheetMaker(RadioSheetMaker maker) { makeRadioSheet_ = std::move(maker); }
    QWidget* radioSheet() const { return radioSheet_; }

Q_SIGNALS:
    // The content came into view (the window's appearance action runs on it).
    void appeared();

protected:
    bool event(QEvent* event) override;

private:
    void learnWindow();
    void showContent();
    QWidget* makeContent(MainShell::Content content);
    void syncSheets();
    void focusEditor();

    MainShell& shell_;
    AppLifecycle& lifecycle_;
    EditorView* editor_;
    QPointer<QWidget> window_;
    PresentationMaker makePresentation_;
    RadioScreenMaker makeRadioScreen_;
    MainShell::Content shown_ = MainShell::Content::editor;
    // The screen in place of the editor, if any.
    QPointer<QWidget> presentation_;
    RadioSheetMaker makeRadioSheet_;
    QPointer<QWidget> radioSheet_;
    // Where the keyboard was in the editor when another screen took its place.
    QPointer<QWidget> editorFocus_;
};

}  // namespace tess
