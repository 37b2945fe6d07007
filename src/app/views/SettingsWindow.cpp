/*
 * Builds the Settings window as two sections on the panel colour, one for the onboarding and one
 * for updates. Construction fixes, once, whether the update switch and button show and which
 * caption the section carries, from Updates and from whether commands has an updater. After that,
 * refresh runs at construction and on every menuInputsChanged; it only enables controls and aligns
 * the switch with the updater.
 */
#include "app/views/SettingsWindow.h"
#include "app/views/ShellText.h"

#include "app/AppCommands.h"
#include "app/AppStrings.h"
#include "app/AppUpdater.h"
#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "controls/StudioTheme.h"
#include "platform/views/SecondaryWindow.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tess {
namespace {

// Wrapped 12 px text in the secondary colour, placed under a control.
QLabel* caption(const QString& value) {
    auto* label = new QLabel(value);
    label->setFont(StudioTheme::font(12));
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, StudioTheme::secondaryText());
    label->setPalette(palette);
    return label;
}

// One titled group of the form, on the panel colour.
QVBoxLayout* section(QVBoxLayout* form, const QString& title) {
    auto* heading = new QLabel(title);
    heading->setFont(StudioTheme::font(13, QFont::Bold));
    form->addWidget(heading);
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("settingsSection"));
    // The object-name selector puts the background and corners on this frame alone, not on the
    // widgets inside it.
    box->setStyleSheet(
        QStringLiteral("QFrame#settingsSection { background: %1; border-radius: 8px; }")
            .arg(StudioTheme::panel().name()));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    form->addWidget(box);
    // Callers add the section's rows to this inner layout, not to form.
    return layout;
}

}  // namespace

// Checks are offered only when there is both a feed and an updater. If either is missing, the
// updates section shows only the packages caption.
SettingsWindow::SettingsWindow(AppCommands& commands, Updates updates, QWidget* parent)
    : QWidget(parent, Qt::Window),
      commands_(commands),
      offersChecks_(updates.checkedByApp && commands.hasUpdater()) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(shellText(app_strings::kSettingsTitle));
    setFixedSize(kSize);
    secondary_window::closeOnEscape(this);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(8);

    QVBoxLayout* onboarding = section(form, shellText(app_strings::kSettingsOnboardingSection));
    welcome_ = new StudioButton(shellText(app_strings::kSettingsWelcome));
    welcome_->setSymbol("sparkles");
    welcome_->setObjectName(QStringLiteral("settingsWelcomeTessaluvine"));
    connect(welcome_, &QAbstractButton::clicked, this, &SettingsWindow::welcomeClicked);
    onboarding->addWidget(welcome_, 0, Qt::AlignLeft);
    onboarding->addWidget(caption(shellText(app_strings::kSettingsWelcomeCaption)));

    QVBoxLayout* updatesSection = section(form, shellText(app_strings::kSettingsUpdatesSection));
    automaticChecks_ = new StudioSwitch(shellText(app_strings::kSettingsAutomaticChecks));
    automaticChecks_->setObjectName(QStringLiteral("settingsAutomaticChecks"));
    // With no updater the toggle is dropped; refresh also disables the switch in that case.
    connect(automaticChecks_, &QAbstractButton::toggled, this, [this](bool on) {
        if (AppUpdater* updater = commands_.updater(); updater != nullptr) {
            updater->setAutomaticChecks(on);
        }
    });
    updatesSection->addWidget(automaticChecks_);
    // There are three captions: without its own checks the section gets the packages text, checks
    // without a site get the no-site text, and otherwise the site fills the caption's placeholder.
    if (!offersChecks_) {
        updatesCaption_ = caption(shellText(app_strings::kSettingsUpdatesFromPackages));
    } else if (updates.site.isEmpty()) {
        updatesCaption_ = caption(shellText(app_strings::kSettingsUpdatesCaptionNoSite));
    } else {
        updatesCaption_ =
            caption(shellText(app_strings::kSettingsUpdatesCaption).arg(updates.site));
    }
    updatesSection->addWidget(updatesCaption_);
    checkForUpdates_ = new StudioButton(shellText(app_strings::kSettingsCheckForUpdates));
    checkForUpdates_->setObjectName(QStringLiteral("settingsCheckForUpdates"));
    connect(checkForUpdates_, &QAbstractButton::clicked, this,
            [this] { commands_.run(AppCommand::checkForUpdates); });
    updatesSection->addWidget(checkForUpdates_, 0, Qt::AlignLeft);
    // Without checks of its own the section only tells where updates come from: a switch and a
    // button that could never act are not shown.
    automaticChecks_->setVisible(offersChecks_);
    checkForUpdates_->setVisible(offersChecks_);
    // The stretch keeps both sections at the top of the fixed-size window.
    form->addStretch(1);

    connect(&commands_, &AppCommands::menuInputsChanged, this, &SettingsWindow::refresh);
    refresh();
}

void SettingsWindow::refresh() {
    const MenuInputs inputs = commands_.menuInputs();
    welcome_->setEnabled(inputs.onboardingAvailable);
    // Automatic checks belong to the updater; without one the switch cannot act.
    AppUpdater* updater = commands_.updater();
    automaticChecks_->setEnabled(updater != nullptr);
    // Setting the switch only when it differs, under a signal blocker, keeps the toggled handler
    // from writing the updater's own value back to it.
    if (updater != nullptr && automaticChecks_->isChecked() != updater->automaticChecks()) {
        const QSignalBlocker quiet(automaticChecks_);
        automaticChecks_->setChecked(updater->automaticChecks());
    }
    // The button's enabled state comes from the menu inputs, not from the updater.
    checkForUpdates_->setEnabled(inputs.canCheckForUpdates);
}

void SettingsWindow::welcomeClicked() {
    // The request is checked again at click time, not only through the button's enabled state.
    if (!commands_.canRequestOnboarding()) {
        return;
    }
    // The key window is this one when its button is clicked.
    if (QWidget* key = QApplication::activeWindow()) {
        key->close();
    }
    // With no active window nothing is closed, and the onboarding is still requested.
    commands_.requestOnboarding();
}

}  // namespace tess
