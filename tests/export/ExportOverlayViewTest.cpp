#include "ExportFixtures.h"
#include "ExportTestKit.h"
#include "controls/StudioButton.h"
#include "export/ExportStrings.h"
#include "export/views/ExportOverlayView.h"
#include "platform/MainLoop.h"
#include "platform/views/FileViewer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tess {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ExportBench;

// Keeps every path passed to reveal, in call order, so a test can compare the whole list with the
// one file it expects.
class RecordingFileViewer final : public FileViewer {
public:
    void reveal(const fs::path& file) override { revealed.push_back(file); }
    std::vector<fs::path> revealed;
};

// Converts by pointer and length, so a view that is not null-terminated still converts whole.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The overlay over a stand-in editor, observing a controller with the fake renderer; the card's
// timer runs on a hand-driven clock.
class ExportOverlayViewTest : public ::testing::Test {
protected:
    // The default locale is set before the overlay is created, so every number it formats uses
    // English grouping, such as "5,400".
    ExportOverlayViewTest() {
        // The numbers below are written the English way, whatever the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        editor.resize(1100, 760);
        overlay = new ExportOverlayView(*bench.controller, loop, files, &editor);
        editor.show();
        bench.controller->setAspect(SocialAspect::square);
        bench.controller->setResolution(720);
        bench.controller->setFps(24);
    }

    // Puts the system locale back, so the English default does not carry into later tests in the
    // same process.
    ~ExportOverlayViewTest() override { QLocale::setDefault(QLocale::system()); }

    // Returns the first child of type T whose accessible name matches exactly, or nullptr when
    // none does; findChildren searches recursively, so widgets nested in layers and cards are
    // found too.
    template <typename T>
    T* named(const QString& accessibleName) const {
        for (T* widget : overlay->findChildren<T*>()) {
            if (widget->accessibleName() == accessibleName) {
                return widget;
            }
        }
        return nullptr;
    }
    // Returns null when no label has that object name.
    QLabel* line(const char* objectName) const {
        return overlay->findChild<QLabel*>(QString::fromUtf8(objectName));
    }
    // True only when the widget exists and would be visible once the editor is shown; isVisibleTo
    // checks the parent chain up to the editor, not the screen.
    bool shows(const char* objectName) const {
        const QWidget* widget = overlay->findChild<QWidget*>(QString::fromUtf8(objectName));
        return widget != nullptr && widget->isVisibleTo(&editor);
    }
    StudioButton* cancelButton() const {
        return named<StudioButton>(qs(export_strings::kCancelExport));
    }

    // Starts an export of a one-second tone and lets the loop run until `until` holds.
    void startExport(const fs::path& destination) {
        // The tone is written only once per bench folder, so a second export in the same test
        // reuses the file.
        const fs::path tone = bench.folder / "tone.wav";
        if (!fs::exists(tone)) {
            testing::writeTone(tone, 44100, 2, 1.0);
        }
        // Only starts the export; callers follow with runUntil to see later stages.
        bench.controller->exportVideo(tone, bench.render, destination);
    }
    template <typename Condition>
    bool runUntil(Condition condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 120'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return condition();
    }

    // Members are destroyed in reverse order, so the editor goes before the viewer, loop and bench
    // that were handed to the overlay.
    ExportBench bench{"overlay-view"};
    ManualMainLoop loop;
    RecordingFileViewer files;
    QWidget editor;
    ExportOverlayView* overlay = nullptr;
};

TEST_F(ExportOverlayViewTest, IdleItShowsNothingAndCoversItsParent) {
    EXPECT_FALSE(overlay->isVisibleTo(&editor));
    editor.resize(1300, 800);
    QCoreApplication::processEvents();
    // After the resize is processed, the overlay must match the editor's new 1300×800 rectangle,
    // not the 1100×760 it started with.
    EXPECT_EQ(overlay->geometry(), editor.rect());
}

TEST_F(ExportOverlayViewTest, ProgressLayerShowsEachStageOfAnExport) {
    // Shared preview image for the cases with preview set; the other cases get a null QImage,
    // which decides between preview and spinner.
    QImage frame(480, 270, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    // A running export's published state.
    const auto running = [&](QString status, double progress, std::int64_t rendered,
                             std::int64_t total, bool preview, double rate = 0.0,
                             std::optional<double> estimate = std::nullopt) {
        ExportSnapshot s;
        s.isExporting = true;
        s.status = std::move(status);
        s.progress = progress;
        s.renderedFrames = rendered;
        s.totalFrames = total;
        s.framePreview = preview ? frame : QImage();
        s.framesPerSecond = rate;
        s.estimatedSecondsRemaining = estimate;
        return s;
    };
    // Worked values: 12 × 0.85 / 5400 ≈ 0.0019 shows as "0%". 0.425 shows as "42%". 3900 s is 65
    // minutes, shown as "1h 5m". A rate of 23.44 shows as "23.4". With a total of 0 there is no
    // counts line, and the mux case has no time line even though it has a rate.
    const struct {
        const char* stage;
        ExportSnapshot snapshot;
        const char* counts;  // nullptr: no counts
        const char* percent;
        const char* timeLine;  // nullptr: no time line
        bool cancelEnabled;
    } cases[] = {
        {"preparing", running(qs(export_strings::kPreparingExport), 0.0, 0, 0, false), nullptr,
         "0%", nullptr, true},
        {"first frames", running("Rendering frame 12 of 5400", 12 * 0.85 / 5400, 12, 5400, true),
         "12 / 5,400 frames", "0%", "Estimating time remaining…", true},
        {"rate measured",
         running("Rendering frame 2700 of 5400", 0.425, 2700, 5400, true, 23.44, 3900.0),
         "2,700 / 5,400 frames", "42%", "About 1h 5m remaining · 23.4 frames/s", true},
        {"soundtrack mux",
         running(qs(export_strings::kAddingSoundtrack), 0.93, 5400, 5400, true, 30.0),
         "5,400 / 5,400 frames", "93%", nullptr, true},
        {"cancelling", running(qs(export_strings::kCancelling), 0.2, 10, 40, true),
         "10 / 40 frames", "20%", "Estimating time remaining…", false},
    };
    // All cases go to the same overlay in sequence without a reset, so each check also shows that
    // the previous stage's widgets were updated or hidden.
    for (const auto& c : cases) {
        overlay->present(c.snapshot);
        SCOPED_TRACE(c.stage);
        ASSERT_TRUE(overlay->isVisibleTo(&editor));
        EXPECT_TRUE(overlay->progressLayer()->isVisibleTo(&editor));
        EXPECT_FALSE(overlay->successCard()->isVisibleTo(&editor));
        // An empty mask means the overlay's whole rectangle takes input.
        EXPECT_TRUE(overlay->mask().isEmpty()) << "the progress takes every click";
        EXPECT_EQ(line("exportTitle")->text(), QStringLiteral("Creating your video"));
        EXPECT_EQ(line("exportStatus")->text(), c.snapshot.status);
        QWidget* preview = named<QWidget>(qs(export_strings::kCurrentRenderedFrame));
        ASSERT_NE(preview, nullptr);
        const bool hasPreview = !c.snapshot.framePreview.isNull();
        EXPECT_EQ(preview->isVisibleTo(&editor), hasPreview);
        EXPECT_EQ(shows("exportSpinner"), !hasPreview);
        auto* bar = named<QProgressBar>(qs(export_strings::kVideoExportProgress));
        ASSERT_NE(bar, nullptr);
        // Expected value is the progress scaled to the bar's maximum and truncated by the int
        // cast.
        EXPECT_EQ(bar->value(), static_cast<int>(c.snapshot.progress * bar->maximum()));
        EXPECT_EQ(shows("exportCounts"), c.counts != nullptr);
        if (c.counts != nullptr) {
            EXPECT_EQ(line("exportCounts")->text(), QString::fromUtf8(c.counts));
        }
        EXPECT_EQ(line("exportPercent")->text(), QString::fromUtf8(c.percent));
        EXPECT_EQ(shows("exportTimeLine"), c.timeLine != nullptr);
        if (c.timeLine != nullptr) {
            EXPECT_EQ(line("exportTimeLine")->text(), QString::fromUtf8(c.timeLine));
        }
        ASSERT_NE(cancelButton(), nullptr);
        EXPECT_EQ(cancelButton()->isEnabled(), c.cancelEnabled);
    }
}

// The counts never show cut off, not even in the repaint right after they gain a digit.
TEST_F(ExportOverlayViewTest, CountsHaveRoomForTheirLongestTextFromTheStart) {
    // Going from 99 to 10000 adds three digits and a group separator; the second present runs with
    // no event processing, so the label must already be wide enough.
    editor.resize(1300, 800);
    editor.show();
    ExportSnapshot s;
    s.isExporting = true;
    s.status = QStringLiteral("Rendering frame 99 of 43220");
    s.renderedFrames = 99;
    s.totalFrames = 43220;
    overlay->present(s);
    QCoreApplication::processEvents();
    s.renderedFrames = 10000;
    overlay->present(s);  // no layout pass in between
    QLabel* counts = line("exportCounts");
    EXPECT_EQ(counts->text(), QStringLiteral("10,000 / 43,220 frames"));
    EXPECT_GE(counts->width(), counts->fontMetrics().horizontalAdvance(counts->text()));
}

TEST_F(ExportOverlayViewTest, ASuccessfulExportEndsInTheCardThatRevealsTheFile) {
    const fs::path destination = bench.folder / "Tessaluvine-Halo-Engine.mp4";
    startExport(destination);
    // Waits first for the progress layer, then for the controller to go idle, so the overlay
    // passes through both states of a real export.
    ASSERT_TRUE(runUntil([&] { return overlay->progressLayer()->isVisibleTo(&editor); }));
    ASSERT_TRUE(runUntil([&] { return !bench.controller->isExporting(); }));
    ASSERT_EQ(bench.controller->status(), "Saved Tessaluvine-Halo-Engine.mp4");

    EXPECT_FALSE(overlay->progressLayer()->isVisibleTo(&editor));
    ASSERT_TRUE(overlay->successCard()->isVisibleTo(&editor));
    EXPECT_EQ(line("exportSavedTitle")->text(), QStringLiteral("Video saved"));
    EXPECT_EQ(line("exportSavedFile")->text(), QStringLiteral("Tessaluvine-Halo-Engine.mp4"));
    // Only the card (with its shadow) takes clicks; the editor around it stays usable.
    const QRect card = overlay->successCard()->geometry();
    EXPECT_TRUE(overlay->mask().contains(card));
    EXPECT_FALSE(overlay->mask().contains(QPoint(2, 2)));

    auto* reveal = named<StudioButton>(QStringLiteral("Show in File Manager"));
    ASSERT_NE(reveal, nullptr);
    // The click must hand exactly the destination path to the viewer, once.
    QTest::mouseClick(reveal, Qt::LeftButton);
    EXPECT_EQ(files.revealed, std::vector<fs::path>{destination});

    auto* dismiss = named<QToolButton>(QStringLiteral("Dismiss export success"));
    ASSERT_NE(dismiss, nullptr);
    QTest::mouseClick(dismiss, Qt::LeftButton);
    EXPECT_FALSE(overlay->isVisibleTo(&editor));
    // Advancing past the card's timeout after a dismiss must not bring the overlay back.
    loop.advance(30s);
    EXPECT_FALSE(overlay->isVisibleTo(&editor));
}

TEST_F(ExportOverlayViewTest, TheCardGoesAfterTenSeconds) {
    startExport(bench.folder / "short.mp4");
    ASSERT_TRUE(runUntil([&] { return !bench.controller->isExporting(); }));
    ASSERT_TRUE(overlay->successCard()->isVisibleTo(&editor));
    // Still shown at 9 s and gone at 10 s, which brackets the timeout.
    loop.advance(9s);
    EXPECT_TRUE(overlay->successCard()->isVisibleTo(&editor));
    loop.advance(1s);
    EXPECT_FALSE(overlay->isVisibleTo(&editor));
}

// While frames render the overlay shows their values a few times a second, not after every
// frame: drawing them would take the main thread from the frames. Each refresh shows one frame's
// values together, and the last frame's are shown as the video finishes.
TEST_F(ExportOverlayViewTest, FramesShowTogetherAFewTimesASecond) {
    const fs::path tone = bench.folder / "long-tone.wav";
    // A ten-second tone, so rendering lasts long enough for many refreshes.
    testing::writeTone(tone, 44100, 2, 10.0);
    const int idle = overlay->refreshCount();
    bench.controller->exportVideo(tone, bench.render, bench.folder / "paced.mp4");
    // Checked without pumping events, so the first refresh must happen inside exportVideo itself.
    EXPECT_GT(overlay->refreshCount(), idle) << "the export's start shows at once";
    EXPECT_TRUE(overlay->progressLayer()->isVisibleTo(&editor));
    // The baselines below are taken only once frames are rendering.
    ASSERT_TRUE(runUntil([&] { return bench.controller->renderedFrames() >= 1; }));

    const auto rendering = [&] {
        return bench.controller->isExporting() &&
               bench.controller->status().startsWith(QStringLiteral("Rendering frame "));
    };
    const std::int64_t firstFrame = bench.controller->renderedFrames();
    const int firstRefresh = overlay->refreshCount();
    int seen = firstRefresh;
    QElapsedTimer clock;
    clock.start();
    while (rendering() && clock.elapsed() < 120'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Skips passes with no new refresh, and refreshes that arrive after the status has left
        // the rendering stage.
        if (overlay->refreshCount() == seen || !rendering()) {
            continue;
        }
        seen = overlay->refreshCount();
        // "Rendering frame i of n" beside "i / n frames": the same frame.
        const QStringList words = line("exportStatus")->text().split(QLatin1Char(' '));
        // "Rendering frame 12 of 240" splits into five words, where words[2] is 12 and words[4] is
        // 240. The text comparison holds only while both numbers are under 1,000, because the
        // counts line groups digits (2,700) and the status does not.
        ASSERT_EQ(words.size(), 5);
        EXPECT_EQ(line("exportCounts")->text(),
                  QStringLiteral("%1 / %2 frames").arg(words[2], words[4]));
    }
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const std::int64_t frames = bench.controller->renderedFrames() - firstFrame;
    const int refreshes = seen - firstRefresh;
    // Allows at most elapsed / interval + 2 refreshes; for example, 3 s with a 0.25 s interval
    // allows 14.
    const double interval =
        std::chrono::duration<double>(SocialExportController::kShowInterval).count();
    EXPECT_LE(refreshes, seconds / interval + 2)
        << frames << " frames in " << seconds << " s shown " << refreshes << " times";

    const QString total = QString::number(bench.controller->totalFrames());
    // Once rendering ends, the counts must show the last frame, total over total, such as "240 /
    // 240 frames".
    EXPECT_EQ(line("exportCounts")->text(), QStringLiteral("%1 / %1 frames").arg(total));
    // Lets the export finish, so the test ends with the controller idle.
    ASSERT_TRUE(runUntil([&] { return !bench.controller->isExporting(); }));
}

TEST_F(ExportOverlayViewTest, CancelExportStopsTheExportAndLeavesNothingShown) {
    const fs::path destination = bench.folder / "cancelled.mp4";
    startExport(destination);
    // Waits for a frame first, so the click lands while frames are rendering.
    ASSERT_TRUE(runUntil([&] { return bench.controller->renderedFrames() >= 1; }));
    StudioButton* cancel = cancelButton();
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Checked without pumping events, so the cancelling status and the disabled button must follow
    // the click synchronously.
    EXPECT_EQ(line("exportStatus")->text(), qs(export_strings::kCancelling));
    EXPECT_FALSE(cancel->isEnabled()) << "disabled while cancelling";

    ASSERT_TRUE(runUntil([&] { return !bench.controller->isExporting(); }));
    EXPECT_EQ(bench.controller->status(), qs(export_strings::kExportCancelled));
    EXPECT_FALSE(overlay->isVisibleTo(&editor));
    // A cancelled export never creates the destination file.
    EXPECT_FALSE(fs::exists(destination));
}

}  // namespace
}  // namespace tess
