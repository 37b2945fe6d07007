#pragma once

#include "app/AppUpdater.h"
#include "controls/StudioButton.h"

#include <QPointer>

namespace tess {

// The toolbar's reminder of a newer version: a round button in the primary treatment, shown
// only while the updater knows a newer version, dimmed while no check can start. A click starts
// the user's update check, which offers the version.
class AppUpdateButton : public StudioButton {
    Q_OBJECT

public:
    explicit AppUpdateButton(QWidget* parent = nullptr);

    // Follows `updater`; without one the button stays hidden.
    void setUpdater(AppUpdater* updater);
    AppUpdater* updater() const { return updater_; }

private:
    void refresh();

    QPointer<AppUpdater> updater_;
};

}  // namespace tess
