#pragma once

#include "FakeExportRenderer.h"
#include "export/SocialExportController.h"
#include "platform/SettingsStore.h"
#include "visuals/RenderState.h"

#include <QStringList>

#include <chrono>
#include <filesystem>
#include <memory>

namespace tess::testing {

// A controller with a fake renderer, in-memory settings and folders of its own, and what it
// published during the last export.
class ExportBench {
public:
    // A controller with `options`, its scratch folder inside the bench's folder and, unless
    // `realRenderer`, the fake renderer.
    explicit ExportBench(const std::string& name, SocialExportController::Options options = {},
                         bool realRenderer = false);

    // Starts an export and waits until it has ended.
    void run(std::optional<std::filesystem::path> soundtrack, const std::filesystem::path& to,
             std::vector<StudioSegment> segments = {}, std::map<int, VisualPreset> looks = {});
    // Lets the main loop run until the controller is idle (or the limit passes).
    void waitUntilIdle(std::chrono::seconds limit = std::chrono::seconds(300));

    // The names in the scratch folder (work folders that were left behind, kept videos).
    std::vector<std::string> scratchEntries() const;

    std::filesystem::path folder;
    std::filesystem::path scratch;
    std::shared_ptr<FakeRenderLog> log = std::make_shared<FakeRenderLog>();
    std::unique_ptr<SettingsStore> settings = SettingsStore::inMemory();
    RenderState render;
    std::unique_ptr<SocialExportController> controller;
    QStringList statuses;
    std::vector<double> progress;
};

}  // namespace tess::testing
