#include "app/AppCommands.h"
#include "app/AppLifecycle.h"
#include "app/views/MainWindow.h"
#include "app/views/OnboardingHost.h"
#include "onboarding/TessaluvineOnboardingPresentation.h"
#include "platform/SettingsStore.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <memory>

namespace tess {
namespace {

// The main window switching between the onboarding and its content, with plain widgets made by
// counting makers.
class OnboardingHostTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    OnboardingHostTest() : commands_(controllers()), lifecycle_([] {}) {}

    void start() {
        presentation_ =
            std::make_unique<TessaluvineOnboardingPresentation>(*store_, [this] { ++replays_; });
        window_ = std::make_unique<MainWindow>(commands_, lifecycle_);
        host_ = std::make_unique<OnboardingHost>(
            *presentation_, *window_,
            OnboardingHost::Makers{
                .content = [this] { return made(contents_, "content"); },
                .onboarding = [this] { return made(onboardings_, "onboarding"); },
                .contentLeaving = [this] { ++leavings_; }});
        window_->show();
    }

    QWidget* made(int& count, const char* kind) {
        ++count;
        auto* widget = new QWidget;
        widget->setObjectName(QString::fromLatin1(kind));
        return widget;
    }

    // Lets the window let go of what it replaced.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString shown() const { return window_->centralWidget()->objectName(); }

    std::unique_ptr<SettingsStore> store_ = SettingsStore::inMemory();
    AppCommands commands_;
    AppLifecycle lifecycle_;
    std::unique_ptr<TessaluvineOnboardingPresentation> presentation_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<OnboardingHost> host_;
    int contents_ = 0;
    int onboardings_ = 0;
    int leavings_ = 0;
    int replays_ = 0;
};

TEST_F(OnboardingHostTest, AFreshStoreShowsTheOnboardingAndFinishingBringsTheContent) {
    start();
    EXPECT_EQ(shown(), QStringLiteral("onboarding"));
    EXPECT_EQ(contents_, 0) << "the content is not made while the onboarding shows";
    QPointer<QWidget> onboarding = host_->current();
    presentation_->finish();
    settle();
    EXPECT_EQ(shown(), QStringLiteral("content"));
    EXPECT_TRUE(onboarding.isNull());
    EXPECT_EQ(store_->boolValue(TessaluvineOnboarding::completedKey), true);
    EXPECT_EQ(replays_, 0);
}

TEST_F(OnboardingHostTest, ACompletedOnboardingShowsTheContentAtOnce) {
    store_->setBool(TessaluvineOnboarding::completedKey, true);
    start();
    EXPECT_EQ(shown(), QStringLiteral("content"));
    EXPECT_EQ(onboardings_, 0);
}

TEST_F(OnboardingHostTest, ARequestReplacesTheContentAndFinishingMakesItAfresh) {
    store_->setBool(TessaluvineOnboarding::completedKey, true);
    start();
    QPointer<QWidget> firstContent = host_->current();
    presentation_->request();
    settle();
    EXPECT_EQ(replays_, 1);
    EXPECT_EQ(leavings_, 1);
    EXPECT_EQ(shown(), QStringLiteral("onboarding"));
    EXPECT_TRUE(firstContent.isNull()) << "the content goes, not merely hidden";

    // A second request while it shows only runs the replay action: the same onboarding stays.
    QWidget* onboarding = host_->current();
    presentation_->request();
    settle();
    EXPECT_EQ(replays_, 2);
    EXPECT_EQ(host_->current(), onboarding);
    EXPECT_EQ(onboardings_, 1);

    presentation_->finish();
    settle();
    EXPECT_EQ(shown(), QStringLiteral("content"));
    EXPECT_EQ(contents_, 2);
    EXPECT_EQ(store_->boolValue(TessaluvineOnboarding::completedKey), true);

    // Clearing the stored completion brings the onboarding back.
    store_->remove(TessaluvineOnboarding::completedKey);
    settle();
    EXPECT_EQ(shown(), QStringLiteral("onboarding"));
    EXPECT_EQ(onboardings_, 2);
}

}  // namespace
}  // namespace tess
