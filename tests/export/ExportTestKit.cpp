/*
 * Builds a bench that gives each export a fresh folder with a scratch subfolder and a
 * SocialExportController on the Qt main loop, recording every status and progress value it emits.
 * run clears those records, starts an export and pumps Qt events until the controller stops
 * exporting, so tests can check the result right after the call.
 */
#include "ExportTestKit.h"

#include "ExportFixtures.h"
#include "platform/MainLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tess::testing {

namespace fs = std::filesystem;

ExportBench::ExportBench(const std::string& name, SocialExportController::Options options,
                         bool realRenderer)
    : folder(freshFolder(name)), scratch(folder / "scratch") {
    fs::create_directories(scratch);
    options.scratchDirectory = scratch;
    // Without the real renderer, the fake one, which writes to log, replaces whatever renderer
    // options held.
    if (!realRenderer) {
        options.renderer = FakeExportRenderer::factory(log);
    }
    controller =
        std::make_unique<SocialExportController>(MainLoop::qt(), *settings, std::move(options));
    // The controller is the context object, so these slots stop with it.
    QObject::connect(controller.get(), &SocialExportController::statusChanged, controller.get(),
                     [this] { statuses << controller->status(); });
    QObject::connect(controller.get(), &SocialExportController::progressChanged, controller.get(),
                     [this] { progress.push_back(controller->progress()); });
}

void ExportBench::run(std::optional<fs::path> soundtrack, const fs::path& to,
                      std::vector<StudioSegment> segments, std::map<int, VisualPreset> looks) {
    // Cleared first so the records hold only this run.
    statuses.clear();
    progress.clear();
    controller->exportVideo(std::move(soundtrack), render, to, std::move(segments),
                            std::move(looks));
    waitUntilIdle();
}

void ExportBench::waitUntilIdle(std::chrono::seconds limit) {
    QElapsedTimer clock;
    clock.start();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
    // If the limit passes first, this returns with the export still running.
    while (controller->isExporting() && clock.elapsed() < ms) {
        // Each pass handles pending events for up to 10 ms, letting the controller's queued work
        // and signals run.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

std::vector<std::string> ExportBench::scratchEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

}  // namespace tess::testing
