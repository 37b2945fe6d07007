/*
 * Sets up the button that names the randomizers' current source and keeps it in step with the
 * library. The text, accent treatment and menu entries are all read fresh from `ProjectMPresets`.
 * `refresh` runs on every `poolChanged`, and the menu is rebuilt each time it is about to show.
 * Choosing a menu entry writes the group straight back to the library, and "customize" opens the
 * pool settings popover.
 */
#include "library/views/VisualizerRandomizerPicker.h"

#include <QActionGroup>
#include <QMenu>
#include <QTimer>

#include "controls/MenuText.h"
#include "library/ProjectMPresets.h"
#include "library/views/LibraryViewStrings.h"
#include "library/views/VisualizerPoolSettings.h"

namespace tess {

namespace vs = library_view_strings;
using Treatment = StudioButtonStyle::Treatment;

VisualizerRandomizerPicker::VisualizerRandomizerPicker(ProjectMPresets& library, bool compact,
                                                       bool fillsWidth, QWidget* parent)
    : StudioButton(QString(), {Treatment::secondary, compact}, parent), library_(library) {
    setTrailingSymbol("chevron.down", 10);
    setFillsWidth(fillsWidth);
    // A full-width button may wrap its title onto a second line; a compact one stays on one.
    setMaximumLines(fillsWidth ? 2 : 1);
    setAccessibleName(QString::fromUtf8(vs::kRandomizerName));
    setToolTip(QString::fromUtf8(vs::kRandomizerHelp));
    auto* menu = new QMenu(this);
    // The menu is rebuilt on each opening, so its categories and check marks reflect the library
    // as it is at that moment.
    connect(menu, &QMenu::aboutToShow, this, &VisualizerRandomizerPicker::rebuildMenu);
    setMenu(menu);
    connect(&library_, &ProjectMPresets::poolChanged, this, &VisualizerRandomizerPicker::refresh);
    rebuildMenu();
    refresh();
}

void VisualizerRandomizerPicker::refresh() {
    const VisualizerRandomizerGroup group = library_.randomizerGroup();
    const QString title = QString::fromStdString(group.title());
    // A custom pool has no fixed title, so the button shows the prefix followed by the library's
    // pool summary.
    if (group.kind() == VisualizerRandomizerGroup::Kind::custom) {
        setText(QString::fromUtf8(vs::kRandomizePrefix) +
                QString::fromStdString(library_.poolSummary()));
    } else {
        setText(title);
    }
    setAccessibleDescription(title);
    // The accent treatment marks that randomizing from the pool is turned on.
    setTreatment(library_.pool().enabled ? Treatment::accent : Treatment::secondary);
    // A new text can change the button's size hint, so the layout is asked to re-query it.
    updateGeometry();
}

void VisualizerRandomizerPicker::rebuildMenu() {
    QMenu* m = menu();
    m->clear();
    const VisualizerRandomizerGroup current = library_.randomizerGroup();
    auto* choices = new QActionGroup(m);
    choices->setExclusive(true);
    const auto add = [&](const QString& text, const VisualizerRandomizerGroup& group) {
        QAction* action = m->addAction(menuText(text));
        action->setCheckable(true);
        // Exactly one entry ends up checked: the one whose group equals the library's current
        // group.
        action->setChecked(group == current);
        choices->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, group] { library_.setRandomizerGroup(group); });
    };
    add(QString::fromUtf8(vs::kRandomizeAll), VisualizerRandomizerGroup::all());
    add(QString::fromUtf8(vs::kRandomizeFavorites), VisualizerRandomizerGroup::favorites());
    m->addSeparator();
    for (const std::string& name : library_.catalogue().categories()) {
        add(QString::fromUtf8(vs::kRandomizePrefix) + QString::fromStdString(name),
            VisualizerRandomizerGroup::category(name));
    }
    // The custom entry is listed only while custom is already the current group.
    if (current.kind() == VisualizerRandomizerGroup::Kind::custom) {
        add(QString::fromUtf8(vs::kRandomizePrefix) +
                QString::fromStdString(library_.poolSummary()),
            VisualizerRandomizerGroup::custom());
    }
    m->addSeparator();
    QAction* customize = m->addAction(QString::fromUtf8(vs::kCustomizePool));
    // The popover opens once the menu has closed, so the menu's closing does not take it down.
    connect(customize, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &VisualizerRandomizerPicker::openSettings); });
}

void VisualizerRandomizerPicker::openSettings() {
    // `QPointer` becomes null once the popover is destroyed, so a closed popover is created anew,
    // while one that is still open is not opened a second time.
    if (settings_ == nullptr) {
        settings_ = VisualizerPoolSettings::open(library_, this);
    }
}

}  // namespace tess
