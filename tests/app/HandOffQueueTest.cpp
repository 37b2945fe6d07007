// Projects handed over by later starts wait while a dialog, a sheet that edits the document or an
// export holds the window, and open one at a time once it is free.

#include "app/HandOffQueue.h"

#include "app/AppStrings.h"
#include "app/MainShell.h"
#include "app/ProjectDocuments.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

#include "ScriptedFilePanels.h"
#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::kFirstPreset;

// A guard against a hang only.
constexpr int kHangGuardMs = 60'000;

// Lets every posted call run: a hand-off is looked at from the event loop.
void settle() {
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::processEvents();
    }
}

// An application-modal dialog over everything, as a file panel or a message is.
class ModalDialog {
public:
    ModalDialog() {
        dialog_.setModal(true);
        dialog_.resize(120, 80);
        dialog_.show();
    }
    bool up() const { return QGuiApplication::modalWindow() != nullptr; }
    void close() { dialog_.accept(); }

private:
    QDialog dialog_;
};

class HandOffQueueTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    HandOffQueueTest()
        : shell_(controllers()),
          queue_({.shell = shell_,
                  .open = [this](const fs::path& file) { open(file); },
                  .sheetUp = [this] { return sectionSheetUp_; }}) {}

    void open(const fs::path& file) {
        ++depth_;
        maxDepth_ = std::max(maxDepth_, depth_);
        opened_.push_back(file);
        if (whenOpening_) {
            whenOpening_(file);
        }
        --depth_;
    }

    MainShell shell_;
    HandOffQueue queue_;
    std::vector<fs::path> opened_;
    std::function<void(const fs::path&)> whenOpening_;
    int depth_ = 0;
    int maxDepth_ = 0;
    // A sheet only the window knows of, as a Studio section's own "Choose visualizer".
    bool sectionSheetUp_ = false;
};

TEST_F(HandOffQueueTest, AFreeWindowOpensAHandOffAtOnceAndOnlyItsFirstFile) {
    queue_.offer({"/music/a.tessaluvine", "/music/b.tessaluvine"});
    queue_.offer({});  // only brings the window forward
    settle();
    EXPECT_EQ(opened_, std::vector<fs::path>{"/music/a.tessaluvine"});
    EXPECT_EQ(queue_.waiting(), 0);
}

// Each thing that holds the window holds a hand-off until it ends, and the window says what
// waits; the help sheet edits nothing and holds nothing.
TEST_F(HandOffQueueTest, WhatHoldsTheWindowHoldsTheHandOff) {
    std::unique_ptr<ModalDialog> dialog;
    const struct {
        const char* what;
        std::function<void()> hold;
        std::function<void()> release;
    } cases[] = {
        {"a modal dialog", [&] { dialog = std::make_unique<ModalDialog>(); },
         [&] { dialog->close(); }},
        {"a modal dialog destroyed", [&] { dialog = std::make_unique<ModalDialog>(); },
         [&] { dialog.reset(); }},
        {"the visualizer library", [&] { shell_.setShowVisualizerBrowser(true); },
         [&] { shell_.setShowVisualizerBrowser(false); }},
        {"the project settings", [&] { shell_.setShowProjectSettings(true); },
         [&] { shell_.setShowProjectSettings(false); }},
        {"the music picker", [&] { shell_.setShowMusicPicker(true); },
         [&] { shell_.setShowMusicPicker(false); }},
        {"Radio's library", [&] { shell_.setShowRadio(true); },
         [&] { shell_.setShowRadio(false); }},
        {"an export", [&] { exporter.setExporting(true); }, [&] { exporter.setExporting(false); }},
        {"a section's own sheet", [&] { sectionSheetUp_ = true; },
         [&] {
             sectionSheetUp_ = false;
             queue_.windowMayBeFree();
         }},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened_.clear();
        c.hold();
        ASSERT_TRUE(queue_.windowHeld());
        const fs::path file = "/music/" + std::to_string(row++) + " held.tessaluvine";
        queue_.offer({file});
        settle();
        EXPECT_TRUE(opened_.empty());
        EXPECT_EQ(queue_.waiting(), 1);
        EXPECT_EQ(shell_.message(), QString::fromUtf8(app_strings::kHandOffWaitingOne)
                                        .arg(QString::fromStdString(file.filename().string())));
        c.release();
        settle();
        EXPECT_EQ(opened_, std::vector<fs::path>{file});
        EXPECT_EQ(queue_.waiting(), 0);
    }

    shell_.setShowHelp(true);
    EXPECT_FALSE(queue_.windowHeld());
    queue_.offer({"/music/help.tessaluvine"});
    settle();
    EXPECT_EQ(opened_.back(), "/music/help.tessaluvine");
}

// Fourteen hand-offs under a dialog do not stack fourteen dialogs: each opens once the window is
// free again, after the dialog the one before it brought up has closed.
TEST_F(HandOffQueueTest, ManyHandOffsOpenOneAtATime) {
    auto dialog = std::make_unique<ModalDialog>();
    ASSERT_TRUE(dialog->up());
    std::vector<fs::path> offered;
    for (int i = 0; i < 14; ++i) {
        offered.push_back("/music/" + std::to_string(i) + ".tessaluvine");
        queue_.offer({offered.back()});
    }
    settle();
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(shell_.message(), QString::fromUtf8(app_strings::kHandOffWaitingMany).arg(14));

    // Every project brings up a dialog of its own (a soundtrack to locate); a hand-off that
    // comes meanwhile waits too.
    int dialogsAtOnce = 0;
    int mostDialogsAtOnce = 0;
    whenOpening_ = [&](const fs::path& file) {
        if (file == "/music/0.tessaluvine") {
            offered.push_back("/music/late.tessaluvine");
            queue_.offer({offered.back()});
        }
        QDialog locate;
        locate.setModal(true);
        QTimer::singleShot(0, &locate, [&] {
            ++dialogsAtOnce;
            mostDialogsAtOnce = std::max(mostDialogsAtOnce, dialogsAtOnce);
            settle();
            --dialogsAtOnce;
            locate.accept();
        });
        locate.exec();
    };
    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened_.size() == offered.size(); }, kHangGuardMs));
    settle();
    EXPECT_EQ(opened_, offered);
    EXPECT_EQ(maxDepth_, 1) << "never one open inside another";
    EXPECT_EQ(mostDialogsAtOnce, 1);
    EXPECT_EQ(queue_.waiting(), 0);
}

// The user moves to another visualizer and saves; a later start hands off another project while
// the save panel is up. Save writes the user's work, and the handed-off project opens after.
TEST_F(HandOffQueueTest, SaveUnderADialogWritesTheUsersWork) {
    testing::ScriptedFilePanels panels;
    ProjectDocuments documents(shell_, panels);
    HandOffQueue handOffs({.shell = shell_, .open = [&documents](const fs::path& file) {
                               documents.openProjectFile(file);
                           }});
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    ASSERT_TRUE(loadSong());
    settle();
    const int handedOffScene = kFirstPreset + 2;
    const int usersScene = kFirstPreset + 1;
    render().setScene(handedOffScene);
    ASSERT_TRUE(documents.saveProjectFile(folder / "handed off.tessaluvine"));
    render().setScene(usersScene);

    panels.answer(folder / "mine.tessaluvine");
    panels.whenSaved = [&](const SavePanelRequest&) {
        QDialog panel;
        panel.setModal(true);
        QTimer::singleShot(0, &panel, [&] {
            handOffs.offer({folder / "handed off.tessaluvine"});
            settle();
            EXPECT_EQ(render().scene(), usersScene) << "nothing changes under the panel";
            EXPECT_EQ(handOffs.waiting(), 1);
            panel.accept();
        });
        panel.exec();
    };
    documents.saveProject();
    EXPECT_EQ(shell_.message(), QString::fromUtf8(app_strings::kProjectSaved));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handOffs.waiting() == 0; }, kHangGuardMs));
    settle();
    EXPECT_EQ(render().scene(), handedOffScene) << "the handed-off project opens once Save is done";

    documents.openProjectFile(folder / "mine.tessaluvine");
    settle();
    EXPECT_EQ(render().scene(), usersScene) << "Save wrote the user's work";
}

}  // namespace
}  // namespace tess
