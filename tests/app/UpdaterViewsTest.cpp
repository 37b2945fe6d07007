/*
 * Tests that the update menu item, the Settings window's switch, button and caption, the toolbar
 * button and the update message boxes all follow one AppUpdater whose service is a
 * FakeUpdateBackend. The fixture builds the updater on a manual loop, drains its startup work, and
 * only then hands it to AppCommands, which the views read. Tests change the fake inside report(),
 * which drains the queued answers so the views have caught up before anything is checked. The
 * dialog tests drive UpdateDialogs alone, with a plain widget as parent and a callback that
 * records each choice.
 */
#include "app/AppCommands.h"
#include "app/AppLifecycle.h"
#include "app/AppUpdater.h"
#include "app/views/AppUpdateButton.h"
#include "app/views/MainWindow.h"
#include "app/views/SettingsWindow.h"
#include "app/views/UpdateDialogs.h"
#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "platform/MainLoop.h"

#include "FakeUpdateBackend.h"
#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tess {
namespace {

// The update controls of the menus, the Settings window and the toolbar over one updater whose
// service is a fake.
class UpdaterViewsTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    // commands_ is built in the initializer list, but the updater is made in the body. The
    // settle() between them lets whatever the new updater queued while starting run before the
    // commands attach to it.
    UpdaterViewsTest() : commands_(controllers()) {
        updater_ = std::make_unique<AppUpdater>(backend_, updateLoop_);
        settle();
        commands_.setUpdater(updater_.get());
    }

    // Every state change made on the fake goes through here, so no assertion runs before the views
    // have heard the resulting notifications.
    void report(const std::function<void()>& answer) {
        answer();
        settle();
    }
    // The updater hears its service's answers through queued calls and runs timers on its loop.
    void settle() {
        // Qt's queued calls run first, since they carry the service's answers. The loop's posted
        // tasks run after them, so any work those answers schedule is drained too.
        QCoreApplication::sendPostedEvents();
        updateLoop_.runPosted();
    }

    // The members are destroyed in reverse order. commands_ goes first and updater_ next, while
    // backend_ and updateLoop_, from which the updater was built, outlive it.
    ManualMainLoop updateLoop_;
    testing::FakeUpdateBackend backend_;
    std::unique_ptr<AppUpdater> updater_;
    AppCommands commands_;
};

TEST_F(UpdaterViewsTest, MenuItemAndSettingsFollowWhetherACheckCanStart) {
    AppLifecycle lifecycle([] {});
    MainWindow window(commands_, lifecycle);
    SettingsWindow settings(commands_, {.checkedByApp = true, .site = {}});
    QAction* menu = window.action(AppCommand::checkForUpdates);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(), QStringLiteral("Check for Updates…"));
    // True, false and then true again checks that both controls follow the service in each
    // direction. The switch for automatic checks stays enabled whether or not a check can start.
    for (bool can : {true, false, true}) {
        SCOPED_TRACE(can);
        report([&] { backend_.setCanCheck(can); });
        EXPECT_EQ(menu->isEnabled(), can);
        EXPECT_EQ(settings.checkForUpdatesButton()->isEnabled(), can);
        EXPECT_TRUE(settings.automaticChecksSwitch()->isEnabled());
    }
    // The menu item and the Settings button each start exactly one interactive check on the fake.
    menu->trigger();
    EXPECT_EQ(backend_.interactiveChecks, 1);
    settings.checkForUpdatesButton()->click();
    EXPECT_EQ(backend_.interactiveChecks, 2);
    // While a check runs the service cannot start another.
    backend_.session = true;
    // With a session running, the command reaches the updater but the interactive check count
    // stays at 2.
    commands_.run(AppCommand::checkForUpdates);
    EXPECT_EQ(backend_.interactiveChecks, 2);
}

TEST_F(UpdaterViewsTest, TheSettingsSwitchShowsAndWritesAutomaticChecks) {
    SettingsWindow settings(
        commands_, {.checkedByApp = true, .site = QStringLiteral("https://updates.example.org")});
    EXPECT_TRUE(settings.offersUpdateChecks());
    EXPECT_TRUE(settings.automaticChecksSwitch()->isVisibleTo(&settings));
    EXPECT_TRUE(settings.checkForUpdatesButton()->isVisibleTo(&settings));
    EXPECT_TRUE(
        settings.updatesCaption()->text().contains(QStringLiteral("https://updates.example.org")));
    StudioSwitch* automatic = settings.automaticChecksSwitch();
    EXPECT_TRUE(automatic->isChecked());
    // The count is taken here so that only the probe caused by switching automatic checks back on
    // is counted.
    const int probes = backend_.probes;
    automatic->click();
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_FALSE(updater_->automaticChecks());
    EXPECT_FALSE(backend_.automatic);
    // Turning them on again probes at once.
    automatic->click();
    EXPECT_TRUE(backend_.automatic);
    EXPECT_EQ(backend_.probes, probes + 1);
    // A change made elsewhere shows in the switch.
    updater_->setAutomaticChecks(false);
    EXPECT_FALSE(automatic->isChecked());
}

TEST_F(UpdaterViewsTest, WithoutAFeedSettingsSaysUpdatesComeWithTheSystemsPackages) {
    // checkedByApp false hides the switch and the button even though a site is given, and the
    // caption then speaks of the system's packages.
    SettingsWindow settings(
        commands_, {.checkedByApp = false, .site = QStringLiteral("https://updates.example.org")});
    EXPECT_FALSE(settings.offersUpdateChecks());
    EXPECT_FALSE(settings.automaticChecksSwitch()->isVisibleTo(&settings))
        << "a switch that does nothing";
    EXPECT_FALSE(settings.checkForUpdatesButton()->isVisibleTo(&settings));
    EXPECT_TRUE(settings.updatesCaption()->text().contains(QStringLiteral("system's packages")));
    EXPECT_FALSE(settings.updatesCaption()->text().contains(QStringLiteral("signed updates")));
}

TEST_F(UpdaterViewsTest, TheToolbarButtonShowsOnlyWhileANewerVersionIsKnown) {
    QWidget row;
    auto* button = new AppUpdateButton(&row);
    button->setUpdater(updater_.get());
    row.show();
    // Before the service has reported any newer version, the button stays hidden even though its
    // row is shown.
    EXPECT_FALSE(button->isVisible());

    report([&] { Q_EMIT backend_.validUpdateFound(QStringLiteral("1.4.0")); });
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Update 1.4.0 is available. Click to install."));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Install update 1.4.0"));
    // The button has a fixed 44 × 44 size once it is shown.
    EXPECT_EQ(button->size(), QSize(44, 44));
    button->click();
    EXPECT_EQ(backend_.interactiveChecks, 1);

    // Losing the ability to check dims the button, but the known newer version keeps it visible.
    report([&] { backend_.setCanCheck(false); });
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(button->isEnabled()) << "dimmed while no check can start";

    // Skipping the offered version hides the button, because no newer version is known any more.
    report([&] { Q_EMIT backend_.userChoice(UpdateBackend::Choice::skip); });
    EXPECT_FALSE(button->isVisible());

    // Destroying the updater while the button still exists must hide it. processEvents() lets the
    // button react to that before the check.
    updater_.reset();
    QApplication::processEvents();
    EXPECT_FALSE(button->isVisible());
}

TEST_F(UpdaterViewsTest, TheOfferWindowReportsEachChoiceOnce) {
    struct Case {
        const char* button;  // null: the window is closed with Escape
        UpdateBackend::Choice choice;
    };
    const Case cases[] = {
        {"updateDownload", UpdateBackend::Choice::install},
        {"updateSkip", UpdateBackend::Choice::skip},
        {"updateLater", UpdateBackend::Choice::dismiss},
        {nullptr, UpdateBackend::Choice::dismiss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button != nullptr ? c.button : "Escape");
        // Each case builds a fresh parent and UpdateDialogs, so no window or choice carries over
        // from an earlier case.
        QWidget parent;
        UpdateDialogs dialogs([&parent] { return &parent; });
        std::vector<UpdateBackend::Choice> choices;
        // The first argument carries the offered version, its notes and a link, and the second is
        // the running version. The callback records every choice, so the test can check there was
        // exactly one.
        dialogs.offer({"1.4.0", "Faster export.", "https://example.org/get"},
                      QStringLiteral("1.2.0"),
                      [&](UpdateBackend::Choice choice) { choices.push_back(choice); });
        QMessageBox* box = dialogs.current();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(),
                  QStringLiteral("Tessaluvine Studio 1.4.0 is available. You have version 1.2.0."));
        EXPECT_TRUE(box->informativeText().startsWith(QStringLiteral("Faster export.")));
        if (c.button != nullptr) {
            box->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        } else {
            QTest::keyClick(box, Qt::Key_Escape);
        }
        QApplication::processEvents();
        // Boxes that were removed with deleteLater are deleted by this explicit DeferredDelete
        // pass, so current() can be checked for null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_EQ(choices[0], c.choice);
        EXPECT_EQ(dialogs.current(), nullptr);
    }
}

TEST_F(UpdaterViewsTest, UpToDateAndFailureWindowsSayWhatHappened) {
    QWidget parent;
    UpdateDialogs dialogs([&parent] { return &parent; });
    dialogs.upToDate(QStringLiteral("1.2.0"));
    ASSERT_NE(dialogs.current(), nullptr);
    EXPECT_EQ(dialogs.current()->text(), QStringLiteral("You're up to date."));
    EXPECT_EQ(dialogs.current()->informativeText(),
              QStringLiteral("Tessaluvine Studio 1.2.0 is the newest version available."));
    // A later window replaces the earlier one.
    QPointer<QMessageBox> first = dialogs.current();
    dialogs.failed(QStringLiteral("Cannot check for updates: Connection refused"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(dialogs.current()->text(),
              QStringLiteral("Cannot check for updates: Connection refused"));
    EXPECT_EQ(dialogs.current()->icon(), QMessageBox::Warning);
}

}  // namespace
}  // namespace tess
