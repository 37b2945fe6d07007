#include "app/views/MainWindow.h"
#include "app/views/ShellText.h"

#include "app/AppCommands.h"
#include "app/AppLifecycle.h"
#include "app/AppMenuModel.h"
#include "app/AppStrings.h"
#include "controls/MenuText.h"
#include "renderer/CanvasPath.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QOpenGLWidget>
#include <QScrollArea>

namespace tess {
MainWindow::MainWindow(AppCommands& commands, AppLifecycle& lifecycle, QWidget* parent)
    : QMainWindow(parent), commands_(commands), lifecycle_(lifecycle) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(shellText(app_strings::kMainWindowTitle));
    // No minimum of its own: the layout's, the content's minimum with the menu bar above it, so
    // the menu bar never takes its height from the content.
    resize(kDefaultSize);
    keepOpenGLSurface();
    buildMenus();
    connect(&commands_, &AppCommands::menuInputsChanged, this, &MainWindow::refreshMenus);
    refreshMenus();
}

void MainWindow::setContent(QWidget* content) {
    // The previous content goes later, not now: the switch may come from one of its own buttons.
    if (QWidget* previous = takeCentralWidget()) {
        previous->hide();
        previous->deleteLater();
    }
    setCentralWidget(content);
}

void MainWindow::keepOpenGLSurface() {
    // A window whose first OpenGL canvas arrives after it is on screen is destroyed and made
    // again as an OpenGL window: a new native window, black until the canvas has drawn, and
    // placed anew by the window manager. The editor's canvas comes after the onboarding, so the
    // window is an OpenGL window from the start: this hidden canvas, never shown, never makes a
    // context of its own. A canvas that paints read-back pictures keeps the window a raster
    // window, which is the point of that path: nothing to keep then.
    if (canvasPath() != CanvasPath::openGLWidget) {
        return;
    }
    auto* keeper = new QOpenGLWidget(this);
    keeper->setObjectName(QStringLiteral("openGLSurfaceKeeper"));
    keeper->setAttribute(Qt::WA_DontShowOnScreen);
    keeper->hide();
}

QAction* MainWindow::action(AppCommand command) const {
    const auto found = actions_.find(command);
    return found != actions_.end() ? found->second : nullptr;
}

QAction* MainWindow::addCommand(QMenu* menu, AppCommand command) {
    auto* action = menu->addAction(QString());
    action->setShortcut(QKeySequence(shortcutFor(command)));
    connect(action, &QAction::triggered, this, [this, command] { commands_.run(command); });
    actions_[command] = action;
    // Held by the window too, so its shortcut works while the menu bar is hidden.
    addAction(action);
    return action;
}

void MainWindow::buildMenus() {
    QMenu* application = menuBar()->addMenu(shellText(app_strings::kApplicationMenu));
    QAction* about = application->addAction(shellText(app_strings::kMenuAbout));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &MainWindow::aboutRequested);
    for (const MenuItem& item : applicationMenuItems({})) {
        addCommand(application, item.command);
    }
    application->addSeparator();
    settings_ = application->addAction(shellText(app_strings::kMenuSettings));
    // The desktop's standard settings key, which not every platform theme defines.
    settings_->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Comma));
    settings_->setMenuRole(QAction::PreferencesRole);
    connect(settings_, &QAction::triggered, this, &MainWindow::settingsRequested);
    application->addSeparator();
    quit_ = application->addAction(shellText(app_strings::kMenuQuit));
    quit_->setShortcut(QKeySequence::Quit);
    quit_->setMenuRole(QAction::QuitRole);
    connect(quit_, &QAction::triggered, QCoreApplication::instance(), &QCoreApplication::quit,
            Qt::QueuedConnection);
    addActions({settings_, quit_});

    QMenu* preview = menuBar()->addMenu(shellText(app_strings::kPreviewMenu));
    for (const MenuItem& item : previewMenuItems({})) {
        addCommand(preview, item.command);
    }

    // The desktops' key for the menu bar.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("openMenuBar"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, &MainWindow::openApplicationMenu);
    addAction(menuKey);
}

void MainWindow::openApplicationMenu() {
    QMenuBar* bar = menuBar();
    if (bar->actions().isEmpty()) {
        return;
    }
    if (!bar->isVisible()) {
        popUpMenus();
        return;
    }
    QAction* first = bar->actions().constFirst();
    bar->setActiveAction(first);
    // Its first item lit, as the desktops open it: Return runs it, the arrows walk on from there
    // (Left and Right to the neighbouring menu).
    lightFirstItem(first->menu());
}

void MainWindow::popUpMenus() {
    // Full screen hides the bar; its menus come up at the window's top left corner, the
    // application menu open with its first item lit. Left closes it onto the list of menus, where
    // the arrows reach the others.
    if (cornerMenu_ == nullptr) {
        cornerMenu_ = new QMenu(this);
        cornerMenu_->setObjectName(QStringLiteral("fullScreenMenus"));
        cornerMenu_->addActions(menuBar()->actions());
    }
    cornerMenu_->popup(mapToGlobal(QPoint(0, 0)));
    // Lighting a menu's entry in a shown menu opens it.
    QAction* first = cornerMenu_->actions().constFirst();
    cornerMenu_->setActiveAction(first);
    lightFirstItem(first->menu());
}

void MainWindow::lightFirstItem(QMenu* menu) {
    if (menu == nullptr) {
        return;
    }
    for (QAction* item : menu->actions()) {
        if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
            menu->setActiveAction(item);
            return;
        }
    }
}

void MainWindow::refreshMenus() {
    const MenuInputs inputs = commands_.menuInputs();
    auto apply = [this](const std::vector<MenuItem>& items) {
        for (const MenuItem& item : items) {
            QAction* a = actions_.at(item.command);
            a->setText(menuText(shellText(item.text)));
            a->setVisible(item.visible);
            a->setEnabled(item.enabled);
        }
    };
    apply(applicationMenuItems(inputs));
    apply(previewMenuItems(inputs));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Without a window manager nothing gives a new window the keyboard; ask for it, so the
    // Preview shortcuts work from the start.
    activateWindow();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // Full screen shows only the content: a presentation's picture and its own controls.
        menuBar()->setVisible(!isFullScreen());
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        lifecycle_.windowWillClose(this);
    }
}

bool MainWindow::focusNextPrevChild(bool next) {
    if (!QMainWindow::focusNextPrevChild(next)) {
        return false;
    }
    // Tab from outside a scrolled area (the inspector) may land on a control scrolled out of
    // it, where its ring would not show: every area around the control brings it into view.
    QWidget* focus = focusWidget();
    for (QWidget* w = focus != nullptr ? focus->parentWidget() : nullptr; w != nullptr;
         w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(focus);
        }
    }
    return true;
}

}  // namespace tess
