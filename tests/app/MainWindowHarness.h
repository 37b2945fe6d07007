#pragma once

#include "app/AppCommands.h"
#include "app/AppLifecycle.h"
#include "app/MainShell.h"
#include "app/views/EditorView.h"
#include "app/views/MainView.h"
#include "app/views/MainWindow.h"
#include "platform/views/FocusedControlKeys.h"

#include "ShellHarness.h"

#include <QWidget>

namespace tess::testing {

// The main window as the application builds it, over the shell harness's controllers, with a
// plain widget in place of the GL canvas, and the application's rule that a focused control keeps
// Space and Return. Not shown yet.
class MainWindowHarness : public ShellHarness {
protected:
    MainWindowHarness()
        : commands_(controllers()),
          shell_(controllers()),
          lifecycle_([] {}),
          window_(commands_, lifecycle_) {
        editor_ = new EditorView(shell_, commands_, new QWidget);
        view_ = new MainView(shell_, lifecycle_, editor_);
        window_.setContent(view_);
    }

    FocusedControlKeys focusedKeys_;
    AppCommands commands_;
    MainShell shell_;
    AppLifecycle lifecycle_;
    MainWindow window_;
    EditorView* editor_ = nullptr;
    MainView* view_ = nullptr;
};

}  // namespace tess::testing
