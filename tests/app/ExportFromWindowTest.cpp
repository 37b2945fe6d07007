#include "app/AppCommands.h"
#include "app/AppLifecycle.h"
#include "app/ExportStarter.h"
#include "app/MainShell.h"
#include "app/SocialExportPort.h"
#include "app/views/EditorToolbar.h"
#include "app/views/EditorView.h"
#include "app/views/MainView.h"
#include "app/views/MainWindow.h"
#include "app/views/ProjectSettingsSheet.h"
#include "app/views/StatusLineView.h"
#include "controls/StudioButton.h"
#include "export/views/ExportOverlayView.h"
#include "platform/views/FileViewer.h"
#include "platform/views/FocusedControlKeys.h"

#include "../export/ExportFixtures.h"
#include "../export/ExportTestKit.h"
#include "../support/FocusRings.h"
#include "ScriptedFilePanels.h"
#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tess {
namespace {

namespace fs = std::filesystem;

class RecordingFileViewer final : public FileViewer {
public:
    void reveal(const fs::path& file) override { revealed.push_back(file); }
    std::vector<fs::path> revealed;
};

// The main window as the application builds it, with the real export controller (drawing with
// the fake renderer, so a video takes a moment), its overlay over the editor and "Save video"
// answered by scripted panels.
class ExportFromWindowTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    ExportFromWindowTest()
        : port_(*bench_.controller),
          shell_(withExport()),
          commands_(shell_.controllers()),
          lifecycle_([] {}),
          window_(commands_, lifecycle_),
          starter_(shell_, panels_) {
        editor_ = new EditorView(shell_, commands_, new QWidget, nullptr, &files_);
        overlay_ = new ExportOverlayView(*bench_.controller, loop, files_, editor_);
        window_.setContent(new MainView(shell_, lifecycle_, editor_));
        QObject::connect(editor_->toolbar()->saveVideoButton(), &QAbstractButton::clicked,
                         &starter_, [this] { starter_.startExport(); });
        bench_.controller->setAspect(SocialAspect::square);
        bench_.controller->setResolution(720);
        bench_.controller->setFps(24);
        window_.show();
    }

    AppControllers withExport() {
        AppControllers c = controllers();
        c.exporter = &port_;
        return c;
    }
    template <typename Condition>
    bool runUntil(Condition condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 120'000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return condition();
    }
    bool exporting() const { return bench_.controller->isExporting(); }
    StudioButton* overlayButton(const QString& name) const {
        for (auto* button : overlay_->findChildren<StudioButton*>()) {
            if (button->accessibleName() == name) {
                return button;
            }
        }
        return nullptr;
    }
    QLabel* exportStatus() const { return editor_->statusLine()->exportLabel(); }

    FocusedControlKeys focusedKeys_;
    testing::ExportBench bench_{"export-from-window"};
    SocialExportPort port_;
    MainShell shell_;
    AppCommands commands_;
    AppLifecycle lifecycle_;
    MainWindow window_;
    testing::ScriptedFilePanels panels_;
    RecordingFileViewer files_;
    ExportStarter starter_;
    EditorView* editor_ = nullptr;
    ExportOverlayView* overlay_ = nullptr;
};

TEST_F(ExportFromWindowTest, SaveVideoEndsInTheSuccessCard) {
    ASSERT_TRUE(loadSong());
    audio.playPause();
    const fs::path destination = bench_.folder / "from-window.mp4";
    panels_.answer(destination);
    StudioButton* save = editor_->toolbar()->saveVideoButton();
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);

    ASSERT_TRUE(exporting());
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(panels_.saved.front().proposedName,
              ExportStarter::proposedFileName(shell_.sceneName()).toStdString());
    // While it runs: progress over the editor, toolbar off, canvas black, status on the right.
    ASSERT_TRUE(runUntil([&] { return overlay_->progressLayer()->isVisible(); }));
    EXPECT_FALSE(editor_->toolbar()->isEnabled());
    EXPECT_FALSE(editor_->canvas()->isVisible());
    EXPECT_TRUE(exportStatus()->isVisible());

    ASSERT_TRUE(runUntil([&] { return !exporting(); }));
    EXPECT_EQ(exportStatus()->text(), QStringLiteral("Saved from-window.mp4"));
    EXPECT_NE(exportStatus()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(fs::exists(destination));
    EXPECT_TRUE(overlay_->successCard()->isVisible());
    EXPECT_TRUE(editor_->toolbar()->isEnabled());
    EXPECT_TRUE(editor_->canvas()->isVisible());

    QTest::mouseClick(overlayButton(QStringLiteral("Show in File Manager")), Qt::LeftButton);
    EXPECT_EQ(files_.revealed, std::vector<fs::path>{destination});
}

TEST_F(ExportFromWindowTest, CancellingFromTheOverlayLeavesNoVideo) {
    ASSERT_TRUE(loadSong());
    const fs::path destination = bench_.folder / "cancelled.mp4";
    panels_.answer(destination);
    QTest::mouseClick(editor_->toolbar()->saveVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bench_.controller->renderedFrames() >= 1; }));
    StudioButton* cancel = overlayButton(QStringLiteral("Cancel export"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(cancel->isEnabled());

    ASSERT_TRUE(runUntil([&] { return !exporting(); }));
    EXPECT_EQ(exportStatus()->text(), QStringLiteral("Export cancelled"));
    EXPECT_FALSE(overlay_->isVisible());
    EXPECT_FALSE(fs::exists(destination));
}

// Counts the paints a window asks for, and the paints of one widget in it.
class PaintCounter final : public QObject {
public:
    PaintCounter(QWidget& window, QWidget& widget) : widget_(widget) {
        window.installEventFilter(this);
        widget.installEventFilter(this);
    }
    int count = 0;
    int widgetPaints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) {
            ++count;
        }
        if (watched == &widget_ && event->type() == QEvent::Paint) {
            ++widgetPaints;
        }
        return false;
    }

private:
    QWidget& widget_;
};

// While frames render the window redraws the export's progress (the overlay and the status line)
// a few times a second, not after every frame, and only what changed, not the whole editor under
// the overlay: the frames render on the thread that draws the window, and every redraw holds them
// up. The window still ends on the export's outcome.
TEST_F(ExportFromWindowTest, TheWindowRedrawsTheProgressAFewTimesASecond) {
    const fs::path tone = bench_.folder / "four-seconds.wav";
    testing::writeTone(tone, 44100, 2, 4.0);
    ASSERT_TRUE(audio.load(tone, std::nullopt));
    panels_.answer(bench_.folder / "paced.mp4");
    QTest::mouseClick(editor_->toolbar()->saveVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bench_.controller->renderedFrames() >= 1; }));

    const auto rendering = [&] {
        return exporting() &&
               bench_.controller->status().startsWith(QStringLiteral("Rendering frame "));
    };
    int statusShown = 0;
    const auto counting = QObject::connect(&port_, &ExportPort::statusChanged, &window_,
                                           [&] { statusShown += rendering() ? 1 : 0; });
    const std::int64_t firstFrame = bench_.controller->renderedFrames();
    // A button of the toolbar, dimmed under the overlay, away from the overlay's texts.
    const PaintCounter paints(window_, *editor_->toolbar()->saveVideoButton());
    QElapsedTimer clock;
    clock.start();
    while (rendering() && clock.elapsed() < 120'000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QObject::disconnect(counting);
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const std::int64_t frames = bench_.controller->renderedFrames() - firstFrame;
    const double shows =
        seconds / std::chrono::duration<double>(SocialExportController::kShowInterval).count();
    EXPECT_LE(statusShown, shows + 2) << frames << " frames in " << seconds << " s";
    // A showing may take a few redraws (the overlay's texts, the status line, then the layout
    // they asked for), counted against the showings seen rather than the time they took, and
    // never the whole window under the overlay's dimming.
    EXPECT_LE(paints.count, 4 * (statusShown + 2))
        << statusShown << " showings, " << frames << " frames in " << seconds << " s";
    EXPECT_LE(paints.widgetPaints, 1) << "the editor under the overlay was repainted";

    ASSERT_TRUE(runUntil([&] { return !exporting(); }));
    EXPECT_EQ(exportStatus()->text(), QStringLiteral("Saved paced.mp4"));
}

// While a video exports Space never starts the soundtrack under it: with the focus on "Cancel
// export" Space and Return press the button, elsewhere Space does nothing; Escape cancels as the
// button does, wherever the focus is.
TEST_F(ExportFromWindowTest, KeysDuringAnExportCancelItAndNeverPlay) {
    ASSERT_TRUE(loadSong());
    struct Case {
        const char* name;
        Qt::Key key;
        bool onCancel;
    };
    const std::vector<Case> cases = {
        {"Space on Cancel export", Qt::Key_Space, true},
        {"Return on Cancel export", Qt::Key_Return, true},
        {"Escape", Qt::Key_Escape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path destination = bench_.folder / "keys.mp4";
        panels_.answer(destination);
        QTest::mouseClick(editor_->toolbar()->saveVideoButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return bench_.controller->renderedFrames() >= 1; }));
        StudioButton* cancel = overlayButton(QStringLiteral("Cancel export"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->focusPolicy() & Qt::TabFocus);
        QApplication::setActiveWindow(&window_);

        // Space with the focus away from the button: no soundtrack under the export.
        editor_->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_FALSE(audio.isPlaying());
        EXPECT_TRUE(exporting());

        QWidget* target = editor_;
        if (c.onCancel) {
            cancel->setFocus(Qt::TabFocusReason);
            target = cancel;
        }
        QTest::keyClick(target, c.key);
        EXPECT_FALSE(cancel->isEnabled()) << "the export is cancelling";
        EXPECT_FALSE(audio.isPlaying());
        ASSERT_TRUE(runUntil([&] { return !exporting(); }));
        EXPECT_EQ(exportStatus()->text(), QStringLiteral("Export cancelled"));
        EXPECT_FALSE(fs::exists(destination));
        EXPECT_FALSE(audio.isPlaying());
    }
}

// Every Tab stop shows where the keyboard is: while a video exports Tab keeps to "Cancel export"
// (the editor under the overlay is out of reach), and the "Video saved" card takes the keyboard
// when it comes, so its buttons are reached in its ten seconds.
TEST_F(ExportFromWindowTest, TabKeepsToTheOverlaysButtons) {
    ASSERT_TRUE(loadSong());
    window_.activateWindow();
    QApplication::setActiveWindow(&window_);
    // Through the window, taking back the activation another test program may have taken.
    const auto press = [this](Qt::Key key) {
        QApplication::setActiveWindow(&window_);
        QTest::keyClick(window_.windowHandle(), key);
    };
    panels_.answer(bench_.folder / "tabs.mp4");
    QTest::mouseClick(editor_->toolbar()->saveVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bench_.controller->renderedFrames() >= 1; }));
    StudioButton* cancel = overlayButton(QStringLiteral("Cancel export"));
    ASSERT_NE(cancel, nullptr);
    cancel->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab}) {
        press(key);
        QWidget* focus = window_.focusWidget();
        EXPECT_EQ(focus, cancel) << "Tab went to "
                                 << (focus != nullptr ? focus->metaObject()->className()
                                                      : "nothing");
    }
    ASSERT_TRUE(exporting()) << "Tab cancelled the export";

    ASSERT_TRUE(runUntil([&] { return !exporting(); }));
    ASSERT_TRUE(overlay_->successCard()->isVisible());
    std::vector<QWidget*> walked;
    for (int i = 0; i < 2; ++i) {
        walked.push_back(window_.focusWidget());
        press(Qt::Key_Tab);
    }
    const std::vector<QWidget*> buttons = {overlayButton(QStringLiteral("Show in File Manager")),
                                           overlay_->findChild<QWidget*>("dismissExportSuccess")};
    EXPECT_EQ(walked, buttons);
    EXPECT_EQ(window_.focusWidget(), buttons.front()) << "Tab keeps to the card";
    press(Qt::Key_Return);
    EXPECT_EQ(files_.revealed, std::vector<fs::path>{bench_.folder / "tabs.mp4"});
}

// The overlay's controls show the keyboard on them: "Cancel export", which Tab reaches while the
// video is made, then the "Video saved" card's buttons, which take it from there.
TEST_F(ExportFromWindowTest, TheOverlayShowsWhereTheKeyboardIs) {
    ASSERT_TRUE(loadSong());
    window_.activateWindow();
    QApplication::setActiveWindow(&window_);
    panels_.answer(bench_.folder / "rings.mp4");
    QTest::mouseClick(editor_->toolbar()->saveVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bench_.controller->renderedFrames() >= 1; }));
    QApplication::setActiveWindow(&window_);
    QTest::keyClick(window_.windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(window_.focusWidget(), overlayButton(QStringLiteral("Cancel export")));
    testing::expectVisibleFocusAlongTabChain(window_, "while exporting");
    ASSERT_TRUE(runUntil([&] { return !exporting(); }));
    ASSERT_TRUE(overlay_->successCard()->isVisible());
    testing::expectVisibleFocusAlongTabChain(window_, "the video saved");
}

TEST_F(ExportFromWindowTest, AFailedExportTurnsTheStatusRed) {
    panels_.answer(bench_.folder / "no-such-folder" / "lost.mp4");
    QTest::mouseClick(editor_->toolbar()->saveVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !exporting(); }));
    EXPECT_TRUE(exportStatus()->text().startsWith(QStringLiteral("Export failed: ")))
        << exportStatus()->text().toStdString();
    EXPECT_EQ(exportStatus()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(overlay_->isVisible()) << "a failure shows no card";
}

// A finished video that cannot be moved to its destination is kept, and the status line offers
// to show it until the next export starts.
TEST_F(ExportFromWindowTest, AKeptVideoIsOfferedInTheStatusLine) {
    ASSERT_TRUE(loadSong());
    const fs::path folder = bench_.folder / "vanishing";
    fs::create_directories(folder);
    panels_.answer(folder / "kept.mp4");
    const auto removal =
        QObject::connect(bench_.controller.get(), &SocialExportController::statusChanged, [&] {
            if (bench_.controller->status() == QString::fromUtf8("Adding soundtrack…")) {
                fs::remove_all(folder);
            }
        });
    QPushButton* show = editor_->statusLine()->showKeptVideoButton();
    EXPECT_FALSE(show->isVisible());
    QTest::mouseClick(editor_->toolbar()->saveVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !exporting(); }));
    QObject::disconnect(removal);
    const auto kept = bench_.controller->keptVideo();
    ASSERT_TRUE(kept.has_value()) << exportStatus()->text().toStdString();
    EXPECT_TRUE(fs::exists(*kept));
    EXPECT_EQ(exportStatus()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(show->isVisible());
    EXPECT_EQ(show->text(), QStringLiteral("Show in File Manager"));
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(files_.revealed, std::vector<fs::path>{*kept});

    fs::create_directories(folder);
    panels_.answer(folder / "kept.mp4");
    QTest::mouseClick(editor_->toolbar()->saveVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(exporting());
    EXPECT_FALSE(show->isVisible());
    ASSERT_TRUE(runUntil([&] { return !exporting(); }));
    EXPECT_FALSE(show->isVisible());
}

TEST_F(ExportFromWindowTest, ProjectSettingsStoreTheFormatForTheNextRun) {
    auto pick = [](QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    };
    editor_->toolbar()->projectSettingsButton()->click();
    ProjectSettingsSheet* sheet = editor_->projectSettingsSheet();
    ASSERT_NE(sheet, nullptr);
    pick(sheet->canvasPicker(), QStringLiteral("9:16 · Phone"));
    pick(sheet->resolutionPicker(), QStringLiteral("1080p"));
    pick(sheet->frameRatePicker(), QStringLiteral("120 fps (Experimental)"));

    // A controller made over the same settings, as at the next start, finds the picks.
    SocialExportController next(MainLoop::qt(), *bench_.settings);
    EXPECT_EQ(next.aspect(), SocialAspect::phone);
    EXPECT_EQ(next.resolution(), 1080);
    EXPECT_EQ(next.fps(), 120);
    const auto stored = bench_.settings->bytesValue(SocialExportController::preferencesKey);
    ASSERT_TRUE(stored.has_value());
    const std::string json(stored->begin(), stored->end());
    EXPECT_NE(json.find("\"aspect\":\"9:16 · Phone\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"fps\":120"), std::string::npos) << json;
}

}  // namespace
}  // namespace tess
