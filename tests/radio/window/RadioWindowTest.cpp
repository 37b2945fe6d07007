// Radio as a listener meets it: the application's own composition root and main window on the X
// server, Radio's canvas drawing projectM presets and native scenes through the renderer, the
// program worker building scene programs in the background, songs prepared on the worker threads
// and played on the silent output, while a random listener skips songs, changes the visualizer,
// leaves Radio and comes back, turns full screen on and off and picks presets in the editor
// between Radio sessions (so that two canvases take projectM engines in turn). Songs last 6 to
// 20 seconds and end on their own as well.
//
// The same program is the short GL test of the default run (TESS_SOAK_SECONDS unset: 30 seconds
// of listening at least) and the long soak of scripts/soak-radio (TESS_SOAK_SECONDS set), under
// AddressSanitizer, ThreadSanitizer, or the release build with the C library's heap checks or
// valgrind. It counts progress, not time: it listens for the seconds asked and then on until
// what it came for has happened (songs installed, presets shown, a leave and a re-entry, every
// Radio entry drawing, a floor of frames per minute asked for), so a busy machine only makes it
// longer. A crash, a sanitizer report, an error the canvas reports, an entry that never draws or
// a stretch with no progress at all fails it; so does a deadline far beyond any slow machine.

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
#include "renderer/ShaderCachePolicy.h"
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
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace tess::testing {
namespace {

namespace fs = std::filesystem;

TessaluvineApp* theApp = nullptr;

int secondsFrom(const char* variable, int fallback) {
    const char* text = std::getenv(variable);
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : fallback;
}

// The least time the listener listens; the run goes on until its goals are met.
int runSeconds() {
    return secondsFrom("TESS_SOAK_SECONDS", 30);
}

// How long a step may take (loading the library, preparing a song); longer under valgrind.
std::chrono::seconds patience() {
    return std::chrono::seconds(secondsFrom("TESS_SOAK_PATIENCE", 60));
}

// With no progress at all for this long (no song installed, no frame drawn, no visualizer
// changed) the run is stuck, however busy the machine.
std::chrono::seconds stallLimit() {
    return patience() * 5;
}

// The whole run's guard against a hang: far beyond what a slow or busy machine needs.
std::chrono::seconds deadline() {
    return std::chrono::seconds(runSeconds() * 4) + patience() * 10;
}

// Frames the run draws per minute it was asked to listen: an unloaded machine draws many times
// this on the dev build at the test's window size; a loaded one listens longer to reach it.
// Valgrind draws some fifty times slower and asks for fewer.
int framesPerMinute() {
    return secondsFrom("TESS_SOAK_FRAMES_PER_MINUTE", 60);
}

// The test drives the main loop itself, outside any running event loop, where Qt never delivers
// the deletions the application asks for with deleteLater (a left Radio screen, its canvas and
// their projectM engine would stay, hidden): they are delivered here as a running loop would.
void deliverDeletions() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void spin(int milliseconds) {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        deliverDeletions();
    }
}

// Runs the main loop until `done` or the time is up, deletions included.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return waitUntil(
        [&done] {
            deliverDeletions();
            return done();
        },
        limit);
}

// One Radio session: its canvas's frames over the time it was shown.
struct Entry {
    int frames = 0;
    double seconds = 0.0;
};

struct Counts {
    int actions = 0;
    int installs = 0;
    int skips = 0;
    int sceneChanges = 0;
    int presetScenes = 0;
    int fullScreenToggles = 0;
    int editorPresets = 0;
    long long framesDrawn = 0;
    std::vector<Entry> entries;
    std::vector<std::string> problems;  // stalls, screens that stayed
    std::set<std::string> errors;

    // A number that grows with every sign of life the run waits for.
    long long progress() const { return installs + sceneChanges + framesDrawn; }
};

// What a run must have seen before it ends.
struct Goals {
    int installs = 3;
    int presetScenes = 2;
    int entries = 2;  // a leave and a re-entry
    long long frames = 0;

    // The goals not met yet, in words; empty when all are.
    std::vector<std::string> missing(const Counts& counts) const {
        std::vector<std::string> left;
        const auto need = [&left](long long have, long long want, const char* what) {
            if (have < want) {
                left.push_back(std::to_string(have) + " of " + std::to_string(want) + " " + what);
            }
        };
        need(counts.installs, installs, "songs installed");
        need(counts.presetScenes, presetScenes, "changes to presets");
        need(static_cast<long long>(counts.entries.size()), entries, "entries into Radio");
        need(counts.framesDrawn, frames, "frames drawn");
        return left;
    }
};

class RadioWindow {
public:
    RadioWindow(TessaluvineApp& app, std::mt19937& random, Counts& counts)
        : app_(app), random_(random), counts_(counts) {}

    RadioController& radio() { return app_.radio(); }

    RadioPlayerView* screen() { return app_.mainWindow().findChild<RadioPlayerView*>(); }

    VisualizerView* canvas() {
        RadioPlayerView* shown = screen();
        return shown != nullptr ? qobject_cast<VisualizerView*>(shown->canvas()) : nullptr;
    }

    // Opens the radio sheet, waits for it to have read the library again and presses its play
    // button, as a listener does.
    void enter() {
        app_.shell().setShowRadio(true);
        QAbstractButton* play = nullptr;
        waitFor(
            [&] {
                play = app_.mainWindow().findChild<QAbstractButton*>(QStringLiteral("radioStart"));
                return play != nullptr && play->isEnabled() && !radio().isCatalogLoading();
            },
            patience());
        if (play != nullptr && play->isEnabled()) {
            play->click();
        }
        app_.shell().setShowRadio(false);
        waitFor([this] { return screen() != nullptr; }, patience());
        countFrames();
    }

    // Leaves Radio once this session's canvas has drawn (however long a busy machine takes to
    // build the scene's program); the screen and its canvas go, and their projectM engine with
    // them.
    void leave() {
        awaitFrame();
        countFrames();
        app_.shell().leaveRadio();
        if (!waitFor([this] { return screen() == nullptr; }, patience())) {
            counts_.problems.push_back("Radio's screen stayed after leaving");
        }
        countFrames();
    }

    // Waits until the canvas shown has drawn in this session (an entry that never draws is
    // reported at the end).
    void awaitFrame() {
        const QPointer<VisualizerView> watched(canvas());
        waitFor([&] { return watched.isNull() || watched->framesDrawn() > 0; }, stallLimit());
    }

    // Each Radio session has a canvas of its own whose count starts at zero, so the count seen
    // belongs to the canvas it was read from; a new canvas is a new entry.
    void countFrames() {
        VisualizerView* shown = canvas();
        if (shown != counted_) {
            counted_ = shown;
            framesSeen_ = 0;
            if (shown != nullptr) {
                counts_.entries.emplace_back();
                shownFor_.start();
            }
        }
        if (shown == nullptr) {
            return;
        }
        Entry& entry = counts_.entries.back();
        counts_.framesDrawn += shown->framesDrawn() - framesSeen_;
        framesSeen_ = shown->framesDrawn();
        entry.frames = framesSeen_;
        entry.seconds = static_cast<double>(shownFor_.elapsed()) / 1000.0;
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
    QElapsedTimer shownFor_;
};

TEST(RadioWindow, PlaysRadioWithPresetsAndScenesInTheWindow) {
    ASSERT_NE(theApp, nullptr);
    TessaluvineApp& app = *theApp;
    const unsigned seed = std::random_device{}();
    const int seconds = runSeconds();
    Goals goals;
    goals.frames = static_cast<long long>(framesPerMinute()) * seconds / 60;
    std::printf(
        "radio window: at least %d s, seed %u, until %d songs, %d presets, %d entries, "
        "%lld frames (deadline %lld s)\n",
        seconds, seed, goals.installs, goals.presetScenes, goals.entries, goals.frames,
        static_cast<long long>(deadline().count()));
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
    ASSERT_TRUE(waitFor([&] { return counts.installs > 0; }, stallLimit()))
        << radio.status().toStdString();
    window.showPreset();

    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 least = static_cast<qint64>(seconds) * 1000;
    const qint64 limit = std::chrono::milliseconds(deadline()).count();
    const qint64 stall = std::chrono::milliseconds(stallLimit()).count();
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    long long progress = counts.progress();
    // Short runs act often, so that a few songs and visualizers pass in half a minute.
    const int longestPause = seconds <= 60 ? 2500 : 6000;
    while ((elapsed.elapsed() < least || !goals.missing(counts).empty()) &&
           elapsed.elapsed() < limit) {
        spin(std::uniform_int_distribution<int>(300, longestPause)(random));
        window.act();
        if (counts.progress() != progress) {
            progress = counts.progress();
            sinceProgress.restart();
        } else if (sinceProgress.elapsed() > stall) {
            counts.problems.push_back("no song, frame or visualizer change for " +
                                      std::to_string(stall / 1000) + " s");
            break;
        }
    }
    const double listened = static_cast<double>(elapsed.elapsed()) / 1000.0;
    if (radio.isActive()) {
        window.leave();
    }
    spin(200);

    std::printf(
        "radio window: %.0f s, %d actions, %d songs installed, %d skips, %d visualizer changes "
        "(%d to presets), %zu entries into Radio, %d full-screen toggles, %d editor presets, %lld "
        "frames drawn on Radio's canvas\n",
        listened, counts.actions, counts.installs, counts.skips, counts.sceneChanges,
        counts.presetScenes, counts.entries.size(), counts.fullScreenToggles, counts.editorPresets,
        counts.framesDrawn);
    for (std::size_t i = 0; i < counts.entries.size(); ++i) {
        const Entry& entry = counts.entries[i];
        std::printf("radio window: entry %zu: %d frames in %.1f s (%.1f per second)\n", i + 1,
                    entry.frames, entry.seconds,
                    entry.seconds > 0.0 ? entry.frames / entry.seconds : 0.0);
    }
    for (const std::string& error : counts.errors) {
        std::printf("radio window: the canvas reported: %s\n", error.c_str());
    }
    std::fflush(stdout);
    EXPECT_TRUE(counts.errors.empty()) << "the canvas reported an error";
    for (std::size_t i = 0; i < counts.entries.size(); ++i) {
        EXPECT_GT(counts.entries[i].frames, 0) << "entry " << i + 1 << " drew nothing";
    }
    for (const std::string& problem : counts.problems) {
        ADD_FAILURE() << problem;
    }
    for (const std::string& left : goals.missing(counts)) {
        ADD_FAILURE() << "by the deadline of " << deadline().count() << " s: only " << left;
    }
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
    // As the application's entry does, before any thread and any OpenGL context.
    tess::ShaderCachePolicy::applyAtStart();
    tess::prepareApplicationOpenGL();
    tess::TessaluvineApp app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    tess::testing::theApp = &app;
    const int status = RUN_ALL_TESTS();
    app.radio().shutdown();
    return status;
}
