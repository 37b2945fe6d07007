#pragma once

#include "app/AppCommand.h"

#include <QMainWindow>
#include <QSize>

#include <map>

class QAction;
class QMenu;

namespace tess {

class AppCommands;
class AppLifecycle;

// The main window: the application menu and the Preview menu over the content. It opens at its
// default size and cannot be made smaller than its minimum; closing it tells the life cycle.
// Menu shortcuts work from the moment the window shows, whichever of its widgets has the focus
// (a text field keeps the keys it types, a slider its arrows). In full screen the menu bar is
// hidden and the shortcuts still work. F10 opens the application menu, its first item lit; in
// full screen the bar's menus come up at the window's corner instead.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize kDefaultSize{1440, 940};
    // The least size of the content; the window adds its menu bar.
    static constexpr QSize kMinimumSize{1080, 740};

    MainWindow(AppCommands& commands, AppLifecycle& lifecycle, QWidget* parent = nullptr);

    // Replaces what fills the window; the window owns `content` from then on. The previous
    // content is destroyed once control returns to the event loop.
    void setContent(QWidget* content);

    AppCommands& commands() const { return commands_; }
    QAction* action(AppCommand command) const;
    QAction* settingsAction() const { return settings_; }
    QAction* quitAction() const { return quit_; }

Q_SIGNALS:
    void settingsRequested();
    void aboutRequested();

protected:
    // Tab and Shift+Tab, after which the control they reach is scrolled into view.
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void keepOpenGLSurface();
    void buildMenus();
    QAction* addCommand(QMenu* menu, AppCommand command);
    void refreshMenus();
    void openApplicationMenu();
    void popUpMenus();
    static void lightFirstItem(QMenu* menu);

    AppCommands& commands_;
    AppLifecycle& lifecycle_;
    std::map<AppCommand, QAction*> actions_;
    QAction* settings_ = nullptr;
    QAction* quit_ = nullptr;
    // What F10 shows in full screen: the bar's menus, one entry each; made on first use.
    QMenu* cornerMenu_ = nullptr;
};

}  // namespace tess
