/*
 * Builds a fixed-width sheet from three stacked rows: a row of two tabs, the visualizer browser,
 * and a bottom row holding Done. The browser gets the library controller, the current scene and a
 * heading. It also gets two callbacks bound to the shell: one asks the shell for a scene's
 * appearance, the other makes the picked scene current and clears the shell's browser flag. Done
 * only runs the dismiss callback handed in by the caller.
 */
#include "app/views/LibrarySheet.h"
#include "app/views/ShellText.h"

#include "app/AppStrings.h"
#include "app/MainShell.h"
#include "controls/StudioButton.h"
#include "library/views/VisualizerBrowser.h"
#include "visuals/RenderState.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tess {
namespace {

using Treatment = StudioButtonStyle::Treatment;

}  // namespace

LibrarySheet::LibrarySheet(MainShell& shell, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("librarySheet"));
    setFixedWidth(kWidth);
    // The outer column has no margins or spacing, so each row sets its own padding: 18 px around
    // the tabs and the bottom row, none around the browser.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(18, 18, 18, 0);
    tabs->setSpacing(8);
    visualizersTab_ = new StudioButton(shellText(app_strings::kLibraryVisualizersTab),
                                       {Treatment::accent, true, false});
    visualizersTab_->setSymbol("square.grid.2x2");
    visualizersTab_->setObjectName(QStringLiteral("libraryVisualizersTab"));
    favoriteSongsTab_ = new StudioButton(shellText(app_strings::kLibraryFavoriteSongsTab),
                                         {Treatment::secondary, true, false});
    favoriteSongsTab_->setSymbol("heart");
    favoriteSongsTab_->setObjectName(QStringLiteral("libraryFavoriteSongsTab"));
    favoriteSongsTab_->setEnabled(false);
    tabs->addWidget(visualizersTab_);
    tabs->addWidget(favoriteSongsTab_);
    // The stretch keeps both tabs at their natural width, packed to the left.
    tabs->addStretch(1);
    column->addLayout(tabs);

    const AppControllers& c = shell.controllers();
    // Both lambdas capture the shell by reference, so the shell has to outlive the browser.
    browser_ = new VisualizerBrowser(
        c.library, c.render.scene(), shellText(app_strings::kLibraryHeading),
        [&shell](int scene) { return shell.libraryAppearance(scene); },
        [&shell](int scene) {
            shell.choose(scene);
            shell.setShowVisualizerBrowser(false);
        });
    browser_->setObjectName(QStringLiteral("libraryBrowser"));
    column->addWidget(browser_);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(18, 18, 18, 18);
    bottom->addStretch(1);
    done_ =
        new StudioButton(shellText(app_strings::kHelpDone), {Treatment::secondary, true, false});
    done_->setObjectName(QStringLiteral("libraryDone"));
    // The callback is moved into the connection, so after this line the constructor's own copy is
    // empty and only the button's handler holds it.
    connect(done_, &QAbstractButton::clicked, this, [dismiss = std::move(dismiss)] { dismiss(); });
    bottom->addWidget(done_);
    column->addLayout(bottom);
}

}  // namespace tess
