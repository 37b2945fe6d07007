// The export's pace in the window against the export benchmark's. The same song excerpt is
// exported twice per round, each in a child process of its own:
//
//   window  the real application (main window, live canvas, export overlay, status line, the
//           application's event loop), exporting through "Save video" as a user does, once every
//           scene's program is built and the window has settled;
//   bench   the export controller alone under a bare QGuiApplication, its loop turned by
//           processEvents, as export_bench runs it.
//
// Each prints the wall time and the process CPU time per frame of its frame loop (from the first
// frame's publication to "Finishing video…", which leaves out the analysis, the program builds,
// the encoder's tail and the soundtrack mux) and of the whole export. The parent prints every
// round and the median ratio window / bench of the time per frame (target <= 1.1) beside the CPU
// ratio. The order of the two alternates between rounds, so neither always runs on a machine
// the other has just warmed or loaded. Run the release build:
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/release/bin/app_export_pace_bench
//
//   TESS_EXPORT_PACE_ROUNDS=5, TESS_EXPORT_PACE_SECONDS=20 (the excerpt's length),
//   TESS_EXPORT_PACE_RESOLUTION=1080, TESS_EXPORT_PACE_FPS=30;
//   TESS_EXPORT_PACE_CACHE=folder keeps the built programs there for later runs (the first window
//   builds every scene's program before it measures, which takes minutes on a slow machine).

#include "OnboardingDone.h"
#include "ProcessUsage.h"
#include "WavExcerpt.h"
#include "app/AppControllers.h"
#include "app/ExportPort.h"
#include "app/ExportStarter.h"
#include "app/MainShell.h"
#include "app/PresetDrawing.h"
#include "app/views/MainWindow.h"
#include "app/views/TessaluvineApp.h"
#include "audio/AudioController.h"
#include "export/ExportRenderer.h"
#include "export/ExportStrings.h"
#include "export/SocialExportController.h"
#include "library/PresetCatalogue.h"
#include "library/ProjectMPresets.h"
#include "platform/FilePanels.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"
#include "renderer/ProgramWorker.h"
#include "renderer/VisualizerRenderer.h"
#include "renderer/views/VisualizerView.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tess;
namespace fs = std::filesystem;

// How long the window runs once its programs are built before it exports.
constexpr int kSettleMs = 3000;

int envInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::max(1, std::atoi(text)) : fallback;
}

double songSeconds() {
    const char* text = std::getenv("TESS_EXPORT_PACE_SECONDS");
    return text != nullptr ? std::max(1.0, std::atof(text)) : 20.0;
}
int rounds() {
    return envInt("TESS_EXPORT_PACE_ROUNDS", 5);
}
int resolution() {
    return envInt("TESS_EXPORT_PACE_RESOLUTION", 1080);
}
int fps() {
    return envInt("TESS_EXPORT_PACE_FPS", 30);
}

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Times an export from the statuses it shows: the frame loop from the first frame's status seen
// ("Rendering frame i of n"; the window may show only some frames' statuses) to "Finishing
// video…", and the whole export from its start to its end.
class ExportClock {
public:
    void started() {
        whole_.start();
        wholeCpu_ = bench::cpuSeconds();
    }
    void status(const QString& status) {
        const QString prefix = QStringLiteral("Rendering frame ");
        if (!firstFrame_ && status.startsWith(prefix)) {
            // "Rendering frame i of n"
            const QStringList words = status.mid(prefix.size()).split(QLatin1Char(' '));
            if (words.size() != 3) {
                return;
            }
            firstFrame_ = true;
            frames_.start();
            framesCpu_ = bench::cpuSeconds();
            startFrame_ = words[0].toLongLong();
            totalFrames_ = words[2].toLongLong();
        } else if (firstFrame_ && !lastFrame_ && status == text(export_strings::kFinishingVideo)) {
            lastFrame_ = true;
            frameSeconds_ = static_cast<double>(frames_.nsecsElapsed()) * 1e-9;
            frameCpu_ = bench::cpuSeconds() - framesCpu_;
        }
    }
    void ended() {
        wholeSeconds_ = static_cast<double>(whole_.nsecsElapsed()) * 1e-9;
        wholeCpu_ = bench::cpuSeconds() - wholeCpu_;
    }
    // The figures on standard output, for the parent.
    bool print(const QString& finalStatus) const {
        const std::int64_t timedFrames = totalFrames_ - startFrame_;
        if (!finalStatus.startsWith(QStringLiteral("Saved")) || !lastFrame_ || timedFrames < 1) {
            std::fprintf(stderr, "export: %s\n", qPrintable(finalStatus));
            return false;
        }
        // The clock starts as a frame is done: it times the frames after it.
        const auto timed = static_cast<double>(timedFrames);
        std::printf("frames %lld\nframe_ms %.4f\nframe_cpu_ms %.4f\nwhole_ms %.4f\n",
                    static_cast<long long>(totalFrames_), frameSeconds_ * 1e3 / timed,
                    frameCpu_ * 1e3 / timed,
                    wholeSeconds_ * 1e3 / static_cast<double>(totalFrames_));
        std::fflush(stdout);
        return true;
    }

private:
    QElapsedTimer whole_;
    QElapsedTimer frames_;
    double wholeCpu_ = 0.0;
    double framesCpu_ = 0.0;
    double frameSeconds_ = 0.0;
    double frameCpu_ = 0.0;
    double wholeSeconds_ = 0.0;
    std::int64_t startFrame_ = 0;
    std::int64_t totalFrames_ = 0;
    bool firstFrame_ = false;
    bool lastFrame_ = false;
};

// The scene the window shows at first, at its default look, in the benchmark's child too.
void setDefaultLook(RenderState& render) {
    render.setScene(NativeEffects::defaultScene);
    render.apply(VisualPreset::defaults(NativeEffects::defaultScene));
}

// --- The bench's export: the controller alone, as export_bench runs it -------------------------

int runBench(const fs::path& song, const fs::path& folder) {
    prepareApplicationOpenGL();
    int argc = 1;
    char name[] = "export-pace-bench";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    const PresetCatalogue catalogue({std::nullopt, PresetCatalogue::kMissingRoot});
    auto settings = SettingsStore::inMemory();
    SocialExportController::Options options;
    options.scratchDirectory = folder;
    options.renderer = [drawing = presetDrawing(catalogue)] {
        return makeVisualizerExportRenderer(drawing);
    };
    options.sceneNames = catalogue.sceneNames();
    SocialExportController controller(MainLoop::qt(), *settings, options);
    controller.setAspect(SocialAspect::wide);
    controller.setResolution(resolution());
    controller.setFps(fps());
    ExportClock clock;
    QObject::connect(&controller, &SocialExportController::statusChanged, &controller,
                     [&] { clock.status(controller.status()); });
    RenderState look;
    setDefaultLook(look);
    clock.started();
    controller.exportVideo(song, look, folder / "bench.mp4");
    while (controller.isExporting()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    clock.ended();
    return clock.print(controller.status()) ? 0 : 1;
}

// --- The window's export -----------------------------------------------------------------------

// The save panel answered with a fixed file.
class FixedSavePanel final : public FilePanels {
public:
    explicit FixedSavePanel(fs::path file) : file_(std::move(file)) {}
    std::optional<fs::path> openFile(const OpenPanelRequest&) override { return std::nullopt; }
    std::optional<fs::path> saveFile(const SavePanelRequest&) override { return file_; }

private:
    fs::path file_;
};

int runWindow(const fs::path& song, const fs::path& folder) {
    prepareApplicationOpenGL();
    int argc = 1;
    char name[] = "tessaluvine";
    char* argv[] = {name, nullptr};
    TessaluvineApp app(argc, argv);
    const AppControllers& controllers = app.shell().controllers();
    FixedSavePanel panel(folder / "window.mp4");
    ExportStarter starter(app.shell(), panel);
    auto* canvas = app.mainWindow().findChild<VisualizerView*>(QStringLiteral("canvas"));
    const auto prewarmed = [canvas] {
        const VisualizerRenderer* renderer = canvas != nullptr ? canvas->renderer() : nullptr;
        const ProgramWorker* worker = renderer != nullptr ? renderer->programWorker() : nullptr;
        return worker != nullptr && worker->pending() == 0;
    };

    ExportClock clock;
    ExportPort& exporter = *controllers.exporter;
    QObject::connect(&exporter, &ExportPort::statusChanged, &app.mainWindow(),
                     [&] { clock.status(exporter.status()); });
    QObject::connect(&exporter, &ExportPort::isExportingChanged, &app.mainWindow(),
                     [&](bool exporting) {
                         if (!exporting) {
                             clock.ended();
                             QTimer::singleShot(0, [] { QCoreApplication::quit(); });
                         }
                     });

    enum class Stage { waitingForSong, settling, exporting };
    Stage stage = Stage::waitingForSong;
    QElapsedTimer settled;
    int exitCode = 0;
    // Looks at the window until it is ready, then stops: the export runs without a poll of ours.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app.mainWindow(), [&] {
        AudioController& audio = controllers.audio;
        switch (stage) {
            case Stage::waitingForSong:
                // The built-in song first, so that its loader does not replace the excerpt later.
                if (audio.status() != QStringLiteral("Soundtrack ready")) {
                    return;
                }
                if (!audio.load(song, std::nullopt)) {
                    std::fprintf(stderr, "cannot load %s\n", song.c_str());
                    exitCode = 1;
                    QCoreApplication::quit();
                    return;
                }
                exporter.setAspect(SocialAspect::wide);
                exporter.setResolution(resolution());
                exporter.setFps(fps());
                stage = Stage::settling;
                settled.start();
                return;
            case Stage::settling:
                if (!prewarmed() || audio.status() != QStringLiteral("Soundtrack ready")) {
                    settled.restart();
                    return;
                }
                if (settled.elapsed() < kSettleMs) {
                    return;
                }
                poll.stop();
                stage = Stage::exporting;
                clock.started();
                starter.startExport();
                return;
            case Stage::exporting:
                return;
        }
    });
    poll.start(20);
    app.run();
    if (exitCode != 0 || stage != Stage::exporting) {
        return exitCode != 0 ? exitCode : 1;
    }
    return clock.print(exporter.status()) ? 0 : 1;
}

// --- The parent
// -----------------------------------------------------------------------------------

struct Figures {
    double frames = 0;
    double frameMs = 0;
    double frameCpuMs = 0;
    double wholeMs = 0;
};

std::optional<Figures> measure(const char* self, const char* mode, const fs::path& song,
                               const QString& cache) {
    QTemporaryDir home;
    const fs::path folder = home.filePath(QStringLiteral("work")).toStdString();
    fs::create_directories(folder);
    if (!markOnboardingDone(home.filePath(QStringLiteral("config/Tessaluvine")))) {
        std::fprintf(stderr, "cannot write the run's settings\n");
        return std::nullopt;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self),
                {QStringLiteral("--child"), QString::fromUtf8(mode),
                 QString::fromStdString(song.string()), QString::fromStdString(folder.string())});
    if (!child.waitForFinished(60 * 60 * 1000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", mode);
        return std::nullopt;
    }
    Figures figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const auto parts = line.split(' ');
        if (parts.size() != 2) {
            continue;
        }
        const double value = parts[1].toDouble();
        if (parts[0] == "frames") {
            figures.frames = value;
        } else if (parts[0] == "frame_ms") {
            figures.frameMs = value;
        } else if (parts[0] == "frame_cpu_ms") {
            figures.frameCpuMs = value;
        } else if (parts[0] == "whole_ms") {
            figures.wholeMs = value;
        }
    }
    if (figures.frameMs <= 0.0) {
        std::fprintf(stderr, "%s printed no figures\n", mode);
        return std::nullopt;
    }
    return figures;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

int runParent(const char* self) {
    const QTemporaryDir made;
    const fs::path song = fs::path(made.path().toStdString()) / "song.wav";
    if (!writeBuiltInSongExcerpt(song, songSeconds())) {
        std::fprintf(stderr, "cannot cut the song excerpt\n");
        return 1;
    }
    const char* kept = std::getenv("TESS_EXPORT_PACE_CACHE");
    const QString cache = kept != nullptr ? QString::fromLocal8Bit(kept) : made.path();
    std::printf("%.0f s of the built-in song at %dp%d, LED Corridor, %d rounds\n", songSeconds(),
                resolution(), fps(), rounds());
    std::printf("%-6s %-7s %10s %10s %12s %14s\n", "round", "", "ms/frame", "cpu ms/fr",
                "whole ms/fr", "");
    std::vector<double> timeRatios;
    std::vector<double> cpuRatios;
    for (int round = 1; round <= rounds(); ++round) {
        const bool windowFirst = round % 2 == 1;
        std::optional<Figures> window;
        std::optional<Figures> benchFigures;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == windowFirst) {
                window = measure(self, "window", song, cache);
            } else {
                benchFigures = measure(self, "bench", song, cache);
            }
        }
        if (!window || !benchFigures) {
            return 1;
        }
        const double timeRatio = window->frameMs / benchFigures->frameMs;
        const double cpuRatio = window->frameCpuMs / benchFigures->frameCpuMs;
        timeRatios.push_back(timeRatio);
        cpuRatios.push_back(cpuRatio);
        std::printf("%-6d %-7s %10.2f %10.2f %12.2f\n", round, "bench", benchFigures->frameMs,
                    benchFigures->frameCpuMs, benchFigures->wholeMs);
        std::printf("%-6s %-7s %10.2f %10.2f %12.2f   time %.3f x, cpu %.3f x\n", "", "window",
                    window->frameMs, window->frameCpuMs, window->wholeMs, timeRatio, cpuRatio);
        std::fflush(stdout);
    }
    const auto [low, high] = std::minmax_element(timeRatios.begin(), timeRatios.end());
    std::printf(
        "window / bench, time per frame: median %.3f x (%.3f-%.3f, target <= 1.1); CPU per "
        "frame: median %.3f x\n",
        median(timeRatios), *low, *high, median(cpuRatios));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) {
        const fs::path song = argv[3];
        const fs::path folder = argv[4];
        if (std::strcmp(argv[2], "window") == 0) {
            return runWindow(song, folder);
        }
        if (std::strcmp(argv[2], "bench") == 0) {
            return runBench(song, folder);
        }
        return 2;
    }
    QCoreApplication application(argc, argv);
    return runParent(argv[0]);
}
