/*
 * Keeps a toolbar button in step with an AppUpdater. setUpdater moves the signal connections to
 * the new updater, and every change they report runs refresh. refresh takes the button's
 * visibility, enabled state, tooltip and accessible name from the updater's available version and
 * canCheck. A click asks for an update check only while an updater is set.
 */
#include "app/views/AppUpdateButton.h"
#include "app/views/ShellText.h"

#include "app/AppStrings.h"
#include "app/AppUpdater.h"
#include "controls/StudioTheme.h"

namespace tess {

AppUpdateButton::AppUpdateButton(QWidget* parent)
    : StudioButton({}, {StudioButtonStyle::Treatment::primary, false, true}, parent) {
    setObjectName(QStringLiteral("toolbarUpdate"));
    setSymbol("tray.and.arrow.down.fill");
    // The symbol at 17 points, semibold: the label font sets the symbol's size.
    setLabelFont(StudioTheme::font(16, QFont::DemiBold));
    // updater_ is a QPointer, so it reads null once the updater is destroyed, and a click then
    // does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (updater_ != nullptr) {
            updater_->checkForUpdates();
        }
    });
    refresh();
}

void AppUpdateButton::setUpdater(AppUpdater* updater) {
    if (updater_ != nullptr) {
        // Drops every connection from the old updater to this button, so its signals can no longer
        // refresh it.
        disconnect(updater_, nullptr, this, nullptr);
    }
    updater_ = updater;
    if (updater_ != nullptr) {
        connect(updater_, &AppUpdater::availableVersionChanged, this, &AppUpdateButton::refresh);
        connect(updater_, &AppUpdater::canCheckChanged, this, &AppUpdateButton::refresh);
        // Queued, so refresh runs after the updater's destruction has finished, when updater_
        // already reads null and the button hides.
        connect(updater_, &QObject::destroyed, this, &AppUpdateButton::refresh,
                Qt::QueuedConnection);
    }
    refresh();
}

void AppUpdateButton::refresh() {
    const auto version = updater_ != nullptr ? updater_->availableVersion() : std::nullopt;
    setVisible(version.has_value());
    setEnabled(updater_ != nullptr && updater_->canCheck());
    const QString shown = version.value_or(QString());
    setToolTip(version ? shellText(app_strings::kUpdateButtonHelp).arg(shown) : QString());
    setAccessibleName(version ? shellText(app_strings::kUpdateButtonAccessible).arg(shown)
                              : QString());
}

}  // namespace tess
