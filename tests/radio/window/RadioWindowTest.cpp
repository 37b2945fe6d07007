// Radio as a listener meets it: the application's own composition root and main window on the X
// server, Radio's canvas drawing projectM presets and native scenes through the renderer, the
// program worker building scene programs in the background, songs prepared on the worker threads
// and played on the silent output, while a random listener skips songs, changes the visualizer,
// leaves Radio and comes back, turns full screen on and off and picks presets in the editor
// between Radio sessions (so that two canvases take projectM engines in turn). Songs last 6 to
// 20 seconds and end on their own as well.
//
// The same program is the short GL test of the default run (TESS_SOAK_SECONDS unset: about 30
// seconds) and the long soak of scripts/soak-radio (TESS_SOAK_SECONDS set), under
// AddressSanitizer, ThreadSanitizer, or the release build with the C library's heap checks or
// valgrind. A crash or a sanitizer report fails it.

#include "RadioTestSupport.h"
#include "SoakLibrary.h"

#include "app/MainShell.h"
#include "app/views/MainWindow.h"
#include "app/views/TessaluvineApp.h"
#include "audio/SecurityScopedAccess.h"
#include "library/ProjectMPresets.h"
#include "onboarding/TessaluvineOnboardingPresentation.h"
#include "radio/RadioController.h"
#include "radio/views/RadioPlayerView.h"
#include "radio/views/RadioPresentationController.h"
#include "renderer/views/VisualizerView.h"
#include "visuals/RenderState.h"
#include "visuals/SceneId.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

namespace tess::testing {
namespace {

namespace fs = std::filesystem;

TessaluvineApp* theApp = nullptr;

int secondsFrom(const char* variable, int fallback) {
    const char* text = std::getenv(variable);
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : fallback;
}

int runSeconds() {
    return secondsFrom("TESS_SOAK_SECONDS", 30);
}

// How long a step may take (loading the library, preparing a song); longer under valgrind.
std::chrono::seconds patience() {
    return std::chrono::seconds(secondsFrom("TESS_SOAK_PATIENCE", 60));
}

void spin(int milliseconds) {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

struct Counts {
    int actions = 0;
    int installs = 0;
    int skips = 0;
    int sceneChanges = 0;
    int presetScenes = 0;
    int entries = 0;
    int fullScreenToggles = 0;
    int editorPresets = 0;
    long long framesDrawn = 0;
    std::set<std::string> errors;
};

class RadioWindow {
public:
    RadioWindow(TessaluvineApp& app, std::mt19937& random, Counts& counts)
        : app_(app), random_(random), counts_(counts) {}

    RadioController& radio() { return app_.radio(); }

    RadioPlayerView* screen() { return app_.mainWindow().findChild<RadioPlayerView*>(); }

    // Opens the radio sheet, waits for it to have read the library again and presses its play
    // button, as a listener does.
    void enter() {
        ++counts_.entries;
        app_.shell().setShowRadio(true);
        QAbstractButton* play = nullptr;
        waitUntil(
            [&] {
                play = app_.mainWindow().findChild<QAbstractButton*>(QStringLiteral("radioStart"));
                return play != nullptr && play->isEnabled() && !radio().isCatalogLoading();
            },
            patience());
        if (play != nullptr && play->isEnabled()) {
            play->click();
        }
        app_.shell().setShowRadio(false);
        waitUntil([this] { return screen() != nullptr; }, patience());
    }

    // Leaves Radio; the screen and its canvas go, and their projectM engine with them.
    void leave() {
        countFrames();
        app_.shell().leaveRadio();
        waitUntil([this] { return screen() == nullptr; }, patience());
    }

    // Each Radio session has a canvas of its own whose count starts at zero, so the count seen
    // belongs to the canvas it was read from.
    void countFrames() {
        RadioPlayerView* shown = screen();
        auto* canvas = shown != nullptr ? qobject_cast<VisualizerView*>(shown->canvas()) : nullptr;
        if (canvas != counted_) {
            counted_ = canvas;
            framesSeen_ = 0;
        }
        if (canvas == nullptr) {
            return;
        }
        counts_.framesDrawn += canvas->framesDrawn() - framesSeen_;
        framesSeen_ = canvas->framesDrawn();
    }

    // Changes the visualizer until a preset shows (a few tries: the group may hold few).
    void showPreset() {
        for (int attempt = 0; attempt < 12; ++attempt) {
            if (SceneId(radio().visualizer().scene()).isPreset()) {
                return;
            }
            radio().randomizeCurrentVisualizer();
        }
    }

    // A preset in the editor's canvas, so that it holds a projectM engine of its own.
    void editorPreset() {
        const int count = app_.presets().catalogue().sceneCount();
        const int first = SceneId::preset(0).index();
        if (count <= first) {
            return;
        }
        ++counts_.editorPresets;
        app_.shell().choose(std::uniform_int_distribution<int>(first, count - 1)(random_));
    }

    void act() {
        ++counts_.actions;
        if (!radio().isActive()) {
            if (std::uniform_int_distribution<int>(0, 2)(random_) == 0) {
                editorPreset();
                spin(300);
            }
            enter();
            return;
        }
        switch (std::uniform_int_distribution<int>(0, 11)(random_)) {
            case 0:
            case 1:
            case 2:
                ++counts_.skips;
                radio().next();
                break;
            case 3:
            case 4:
                showPreset();
                break;
            case 5:
                radio().randomizeCurrentVisualizer();
                break;
            case 6:
                if (RadioPlayerView* shown = screen()) {
                    ++counts_.fullScreenToggles;
                    shown->presentation().toggle();
                }
                break;
            case 7:
                leave();
                break;
            case 8:
                // Close to the end, so the song ends on its own soon.
                radio().seek(0.93);
                break;
            case 9:
                // A short pause: a paused canvas draws nothing new, so a long one would leave
                // the renderer idle for much of the run.
                radio().togglePlayback();
                spin(std::uniform_int_distribution<int>(300, 2000)(random_));
                radio().togglePlayback();
                break;
            default:
                // Listen for a while.
                break;
        }
        countFrames();
    }

private:
    TessaluvineApp& app_;
    std::mt19937& random_;
    Counts& counts_;
    QPointer<VisualizerView> counted_;
    int framesSeen_ = 0;
};

TEST(RadioWindow, PlaysRadioWithPresetsAndScenesInTheWindow) {
    ASSERT_NE(theApp, nullptr);
    TessaluvineApp& app = *theApp;
    const unsigned seed = std::random_device{}();
    const int seconds = runSeconds();
    std::printf("radio window: %d s, seed %u\n", seconds, seed);
    std::mt19937 random(seed);
    const auto made = makeSoakLibrary(random, {.perStation = 7, .shortest = 6, .longest = 20});
    ASSERT_TRUE(made);

    app.mainWindow().resize(1080, 762);
    app.mainWindow().show();
    spin(500);

    RadioController& radio = app.radio();
    radio.loadCatalog(fileUrl(*made / "stations.json"),
                      std::make_shared<SecurityScopedAccess>(*made), std::nullopt, std::nullopt,
                      false, false);
    ASSERT_TRUE(waitUntil([&] { return !radio.isCatalogLoading(); }, patience()));
    ASSERT_TRUE(radio.catalog()) << radio.status().toStdString();
    // The visualizer library lists its presets in the background; Radio starts once it has them.
    ASSERT_TRUE(waitUntil([&] { return radio.canStart(); }, patience()));
    // The shortest span per visualizer: the canvas changes scenes every few seconds.
    radio.setBarsPerVisualizer(RadioController::barChoices().front());

    Counts counts;
    RadioWindow window(app, random, counts);
    QObject::connect(&radio, &RadioController::soundtrackInstalled, [&] {
        ++counts.installs;
        if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
            window.showPreset();
        }
    });
    QObject::connect(&radio.visualizer(), &RenderState::sceneChanged, [&](int scene) {
        ++counts.sceneChanges;
        counts.presetScenes += SceneId(scene).isPreset() ? 1 : 0;
    });
    QObject::connect(&radio.visualizer(), &RenderState::errorMessageChanged, [&] {
        if (const auto& error = radio.visualizer().errorMessage()) {
            counts.errors.insert(error->toStdString());
        }
    });

    window.enter();
    ASSERT_TRUE(waitUntil([&] { return counts.installs > 0; }, patience()))
        << radio.status().toStdString();
    window.showPreset();

    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 limit = static_cast<qint64>(seconds) * 1000;
    // Short runs act often, so that a few songs and visualizers pass in half a minute.
    const int longestPause = seconds <= 60 ? 2500 : 6000;
    while (elapsed.elapsed() < limit) {
        spin(std::uniform_int_distribution<int>(300, longestPause)(random));
        window.act();
    }
    window.countFrames();
    if (radio.isActive()) {
        window.leave();
    }
    spin(200);

    std::printf(
        "radio window: %d actions, %d songs installed, %d skips, %d visualizer changes (%d to "
        "presets), %d entries into Radio, %d full-screen toggles, %d editor presets, %lld frames "
        "drawn on Radio's canvas\n",
        counts.actions, counts.installs, counts.skips, counts.sceneChanges, counts.presetScenes,
        counts.entries, counts.fullScreenToggles, counts.editorPresets, counts.framesDrawn);
    for (const std::string& error : counts.errors) {
        std::printf("radio window: the canvas reported: %s\n", error.c_str());
    }
    EXPECT_GE(counts.installs, 3);
    EXPECT_GE(counts.presetScenes, 2);
    EXPECT_GT(counts.framesDrawn, 0);
}

// A fresh profile that has seen the onboarding once, so the window opens on its content.
void prepareProfile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config == nullptr) {
        return;
    }
    const fs::path folder = fs::path(config) / "Tessaluvine";
    fs::create_directories(folder);
    std::ofstream(folder / "settings.json")
        << "{\"" << TessaluvineOnboarding::completedKey << "\": true}\n";
}

}  // namespace
}  // namespace tess::testing

int main(int argc, char** argv) {
    tess::testing::prepareProfile();
    tess::prepareApplicationOpenGL();
    tess::TessaluvineApp app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    tess::testing::theApp = &app;
    const int status = RUN_ALL_TESTS();
    app.radio().shutdown();
    return status;
}
