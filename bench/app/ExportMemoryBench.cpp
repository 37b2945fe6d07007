// The application's memory while it exports a video: the real window, its live canvas, the song it
// plays and its Studio timeline, exporting through "Save video" as a user does. Each case runs in
// a child process of its own (a fresh user whose onboarding is done), which samples its resident
// memory every 10 ms and prints
//
//   idle    the memory with the song and timeline in place, every scene's program built and the
//           canvas drawing, before the export;
//   peak    the highest sample from the start of the export to its end;
//   after   the memory a few seconds after the export ended (targets: peak ≤ idle + 400 MB, after
//           within 50 MB of idle);
//
// and the export's frame rate against its ceiling in the same process: the harmonic combination
// of rendering alone (the same timeline through the export with a sink that keeps nothing) and
// encoding alone (x264 and MP4 of as many of those frames), 1 / (1/render + 1/encode); target
// at least 0.9 x. The song is a fixture cut from the built-in song. Run the release build:
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/release/bin/app_export_memory_bench [case ...]
//
//   cases: corridor1080 studio1080 studio2160 corridor2160 (default: the first three);
//   TESS_EXPORT_MEMORY_SECONDS=20 sets the song's length at 1080p, TESS_EXPORT_MEMORY_4K_SECONDS=6
//   at 2160p; TESS_EXPORT_MEMORY_NO_CEILING=1 leaves out the ceiling;
//   TESS_EXPORT_MEMORY_CACHE=folder keeps the built programs there for later runs (the first run
//   builds every scene's program before it measures, which takes minutes on a slow machine).

#include "OnboardingDone.h"
#include "WavExcerpt.h"
#include "app/ExportPort.h"
#include "app/ExportStarter.h"
#include "app/MainShell.h"
#include "app/PresetDrawing.h"
#include "app/views/MainWindow.h"
#include "app/views/TessaluvineApp.h"
#include "audio/AudioController.h"
#include "export/ExportRenderer.h"
#include "export/H264Writer.h"
#include "export/SocialExportController.h"
#include "library/ProjectMPresets.h"
#include "onboarding/TessaluvineOnboardingPresentation.h"
#include "platform/FilePanels.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"
#include "renderer/ProgramWorker.h"
#include "renderer/VisualizerRenderer.h"
#include "renderer/views/VisualizerView.h"
#include "studio/StudioStore.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tess;
namespace fs = std::filesystem;

constexpr int kLedCorridor = NativeEffects::defaultScene;
constexpr int kFirstPreset = NativeEffects::count;
constexpr auto kSampleInterval = std::chrono::milliseconds(10);
// How long the window runs before its idle memory is taken, and after the export before the
// memory it returned is.
constexpr int kSettleMs = 5000;
constexpr int kWindowMs = 1000;

struct Case {
    const char* name;
    int resolution;
    int fps;
    bool studio;
};

constexpr Case kCases[] = {
    {"corridor1080", 1080, 30, false},
    {"studio1080", 1080, 30, true},
    {"studio2160", 2160, 24, true},
    {"corridor2160", 2160, 24, false},
};

const Case* caseNamed(const char* name) {
    for (const Case& c : kCases) {
        if (std::strcmp(c.name, name) == 0) {
            return &c;
        }
    }
    return nullptr;
}

double envSeconds(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::max(1.0, std::atof(text)) : fallback;
}

double songSeconds(const Case& c) {
    return c.resolution > 1080 ? envSeconds("TESS_EXPORT_MEMORY_4K_SECONDS", 6.0)
                               : envSeconds("TESS_EXPORT_MEMORY_SECONDS", 20.0);
}

double megabytes(std::int64_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

std::int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Samples the process's resident memory every 10 ms on a thread of its own, so that a peak
// between two turns of the main loop is seen too.
class MemorySampler {
public:
    MemorySampler() : thread_([this] { run(); }) {}
    ~MemorySampler() {
        stop_ = true;
        thread_.join();
    }

    // Starts a new peak from now.
    void resetPeak() {
        const std::lock_guard lock(mutex_);
        peak_ = 0;
    }
    std::int64_t peak() const {
        const std::lock_guard lock(mutex_);
        return peak_;
    }
    // The median of the samples of the last second.
    std::int64_t recent() const {
        const std::lock_guard lock(mutex_);
        std::vector<std::int64_t> last(recent_.begin(), recent_.end());
        if (last.empty()) {
            return residentBytes();
        }
        std::sort(last.begin(), last.end());
        return last[last.size() / 2];
    }

private:
    void run() {
        const std::size_t window = kWindowMs / kSampleInterval.count();
        while (!stop_) {
            const std::int64_t now = residentBytes();
            {
                const std::lock_guard lock(mutex_);
                peak_ = std::max(peak_, now);
                recent_.push_back(now);
                if (recent_.size() > window) {
                    recent_.erase(recent_.begin());
                }
            }
            std::this_thread::sleep_for(kSampleInterval);
        }
    }

    mutable std::mutex mutex_;
    std::int64_t peak_ = 0;
    std::vector<std::int64_t> recent_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// The save panel answered with a fixed file.
class FixedSavePanel final : public FilePanels {
public:
    explicit FixedSavePanel(fs::path file) : file_(std::move(file)) {}
    std::optional<fs::path> openFile(const OpenPanelRequest&) override { return std::nullopt; }
    std::optional<fs::path> saveFile(const SavePanelRequest&) override { return file_; }

private:
    fs::path file_;
};

// Five sections over the whole song, native scenes and presets in turn.
std::vector<StudioSegment> fiveSections(double duration) {
    const int scenes[] = {kLedCorridor, kFirstPreset, 391, kFirstPreset + 1, 10};
    std::vector<StudioSegment> sections;
    for (int i = 0; i < 5; ++i) {
        sections.push_back({duration * i / 5.0, i == 4 ? duration : duration * (i + 1) / 5.0,
                            scenes[i], std::nullopt});
    }
    return sections;
}

// Rendering alone: the export of the same timeline into a sink that keeps only the first second
// of frames (for the encoding alone), and no soundtrack mux.
class KeepFirstSecond final : public FrameSink {
public:
    KeepFirstSecond(std::vector<BgraFrame>& kept, std::size_t count, fs::path file)
        : kept_(kept), count_(count), file_(std::move(file)) {}
    ExportStatus append(const BgraFrame& frame, std::int64_t) override {
        if (kept_.size() < count_) {
            kept_.push_back(frame);
        }
        return std::nullopt;
    }
    ExportStatus finish() override {
        std::ofstream(file_) << "frames";
        return std::nullopt;
    }

private:
    std::vector<BgraFrame>& kept_;
    std::size_t count_;
    fs::path file_;
};

struct Ceiling {
    double render = 0.0;
    double encode = 0.0;
};

double framesPerSecond(std::int64_t frames, const QElapsedTimer& clock) {
    return static_cast<double>(frames) / (static_cast<double>(clock.nsecsElapsed()) * 1e-9);
}

Ceiling measureCeiling(TessaluvineApp& app, const Case& c, const fs::path& song,
                       const std::vector<StudioSegment>& sections, const RenderState& look,
                       const fs::path& folder) {
    Ceiling ceiling;
    std::vector<BgraFrame> kept;
    auto settings = SettingsStore::inMemory();
    SocialExportController::Options options;
    options.scratchDirectory = folder;
    options.renderer = [drawing = presetDrawing(app.presets().catalogue())] {
        return makeVisualizerExportRenderer(drawing);
    };
    options.sceneNames = app.presets().catalogue().sceneNames();
    options.videoWriter =
        [&kept, &c](const fs::path& file,
                    const H264Settings&) -> Expected<std::unique_ptr<FrameSink>, ExportError> {
        return std::unique_ptr<FrameSink>(
            std::make_unique<KeepFirstSecond>(kept, static_cast<std::size_t>(c.fps), file));
    };
    options.muxSoundtrack = [](const MuxRequest& request, const SoundtrackMuxer::Hooks&) {
        std::error_code ignored;
        fs::copy_file(request.video, request.output, ignored);
        return ExportStatus{};
    };
    SocialExportController controller(MainLoop::qt(), *settings, options);
    controller.setResolution(c.resolution);
    controller.setFps(c.fps);
    QElapsedTimer clock;
    clock.start();
    controller.exportVideo(song, look, folder / "render-only.mp4", sections);
    while (controller.isExporting()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (!controller.status().startsWith(QStringLiteral("Saved")) || kept.empty()) {
        std::fprintf(stderr, "rendering alone: %s\n", qPrintable(controller.status()));
        return ceiling;
    }
    ceiling.render = framesPerSecond(controller.totalFrames(), clock);

    H264Settings encode;
    const PixelSize size = dimensions(SocialAspect::wide, c.resolution);
    encode.format = {size.width, size.height, c.fps};
    encode.duration = static_cast<double>(controller.totalFrames()) / c.fps;
    encode.preset = H264Writer::kExportPreset;
    clock.restart();
    auto writer = H264Writer::open(folder / "encode-only.mp4", encode);
    if (!writer) {
        return ceiling;
    }
    for (std::int64_t i = 0; i < controller.totalFrames(); ++i) {
        if ((*writer)->append(kept[static_cast<std::size_t>(i) % kept.size()], i)) {
            return ceiling;
        }
    }
    if ((*writer)->finish()) {
        return ceiling;
    }
    ceiling.encode = framesPerSecond(controller.totalFrames(), clock);
    return ceiling;
}

// The child: one export in the real window, reported on standard output.
int runCase(const Case& c, const fs::path& song, const fs::path& folder) {
    prepareApplicationOpenGL();
    int argc = 1;
    char name[] = "tessaluvine";
    char* argv[] = {name, nullptr};
    TessaluvineApp app(argc, argv);
    MemorySampler sampler;
    const AppControllers& controllers = app.shell().controllers();
    FixedSavePanel panel(folder / "video.mp4");
    ExportStarter starter(app.shell(), panel);

    auto* canvas = app.mainWindow().findChild<VisualizerView*>(QStringLiteral("canvas"));
    const auto prewarmed = [canvas] {
        const VisualizerRenderer* renderer = canvas != nullptr ? canvas->renderer() : nullptr;
        const ProgramWorker* worker = renderer != nullptr ? renderer->programWorker() : nullptr;
        return worker != nullptr && worker->pending() == 0;
    };
    enum class Stage { waitingForSong, settling, exporting, returning, done };
    Stage stage = Stage::waitingForSong;
    QElapsedTimer stageClock;
    QElapsedTimer exportClock;
    std::int64_t idle = 0;
    std::int64_t peak = 0;
    double exportSeconds = 0.0;
    int exitCode = 0;
    // TESS_EXPORT_MEMORY_TRACE=1: the memory at each step of the export, on standard error.
    if (std::getenv("TESS_EXPORT_MEMORY_TRACE") != nullptr) {
        QObject::connect(
            controllers.exporter, &ExportPort::statusChanged, &app.mainWindow(),
            [&controllers, &sampler] {
                const QString status = controllers.exporter->status();
                static int frames = 0;
                if (status.startsWith(QStringLiteral("Rendering")) && ++frames % 10 != 1) {
                    return;
                }
                std::fprintf(stderr, "trace %7.1f MB (peak %7.1f)  %s\n",
                             megabytes(residentBytes()), megabytes(sampler.peak()),
                             qPrintable(status));
            });
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app.mainWindow(), [&] {
        AudioController& audio = controllers.audio;
        switch (stage) {
            case Stage::waitingForSong:
                // The built-in song first, so that its loader does not replace the fixture later.
                if (audio.status() != QStringLiteral("Soundtrack ready")) {
                    return;
                }
                if (!audio.load(song, std::nullopt)) {
                    std::fprintf(stderr, "cannot load %s\n", song.c_str());
                    exitCode = 1;
                    QCoreApplication::quit();
                    return;
                }
                controllers.exporter->setAspect(SocialAspect::wide);
                controllers.exporter->setResolution(c.resolution);
                controllers.exporter->setFps(c.fps);
                if (c.studio) {
                    controllers.studio.setStudio(true);
                    controllers.studio.setSegments(fiveSections(audio.duration()));
                }
                stage = Stage::settling;
                stageClock.start();
                return;
            case Stage::settling:
                // The window builds every scene's program in the background after it starts; the
                // idle memory is the window's once that is done, as a user meets it later on.
                if (!prewarmed()) {
                    stageClock.restart();
                    return;
                }
                if (stageClock.elapsed() < kSettleMs) {
                    return;
                }
                idle = sampler.recent();
                sampler.resetPeak();
                exportClock.start();
                starter.startExport();
                stage = Stage::exporting;
                return;
            case Stage::exporting:
                if (controllers.exporting()) {
                    return;
                }
                exportSeconds = static_cast<double>(exportClock.nsecsElapsed()) * 1e-9;
                peak = sampler.peak();
                stage = Stage::returning;
                stageClock.restart();
                return;
            case Stage::returning:
                if (stageClock.elapsed() < kSettleMs) {
                    return;
                }
                stage = Stage::done;
                QCoreApplication::quit();
                return;
            case Stage::done:
                return;
        }
    });
    poll.start(20);
    app.run();
    if (exitCode != 0 || stage != Stage::done) {
        return exitCode != 0 ? exitCode : 1;
    }
    const std::int64_t after = sampler.recent();
    // Where the memory that stayed is: freed but kept by the allocator, or still in use.
    const struct mallinfo2 heap = mallinfo2();
    const QString status = controllers.exporter->status();
    if (!status.startsWith(QStringLiteral("Saved"))) {
        std::fprintf(stderr, "export: %s\n", qPrintable(status));
        return 1;
    }
    const std::int64_t frames = VideoFormat::totalFrames(controllers.audio.duration(), c.fps);
    std::printf("idle %.1f\npeak %.1f\nafter %.1f\nexport_fps %.3f\n", megabytes(idle),
                megabytes(peak), megabytes(after), static_cast<double>(frames) / exportSeconds);
    std::printf("allocator_free %.1f\nallocator_used %.1f\n",
                megabytes(static_cast<std::int64_t>(heap.fordblks)),
                megabytes(static_cast<std::int64_t>(heap.uordblks + heap.hblkhd)));
    std::fflush(stdout);
    if (std::getenv("TESS_EXPORT_MEMORY_NO_CEILING") == nullptr) {
        const std::vector<StudioSegment> sections =
            c.studio ? fiveSections(controllers.audio.duration()) : std::vector<StudioSegment>{};
        const Ceiling ceiling = measureCeiling(app, c, song, sections, controllers.render, folder);
        std::printf("render_fps %.3f\nencode_fps %.3f\n", ceiling.render, ceiling.encode);
    }
    return 0;
}

struct Figures {
    double idle = 0;
    double peak = 0;
    double after = 0;
    double exportFps = 0;
    double renderFps = 0;
    double encodeFps = 0;
    double allocatorFree = 0;
    double allocatorUsed = 0;
};

// `cache` is the cache folder every case shares: the scenes' programs are built once, by the
// first case.
std::optional<Figures> measure(const char* self, const Case& c, const QString& cache) {
    QTemporaryDir home;
    const fs::path folder = home.filePath(QStringLiteral("work")).toStdString();
    fs::create_directories(folder);
    const fs::path song = folder / "song.wav";
    if (!writeBuiltInSongExcerpt(song, songSeconds(c))) {
        std::fprintf(stderr, "cannot cut the song fixture\n");
        return std::nullopt;
    }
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
                {QStringLiteral("--child"), QString::fromUtf8(c.name),
                 QString::fromStdString(song.string()), QString::fromStdString(folder.string())});
    if (!child.waitForFinished(60 * 60 * 1000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", c.name);
        return std::nullopt;
    }
    Figures figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const auto parts = line.split(' ');
        if (parts.size() != 2) {
            continue;
        }
        const double value = parts[1].toDouble();
        const QByteArray& key = parts[0];
        if (key == "idle") {
            figures.idle = value;
        } else if (key == "peak") {
            figures.peak = value;
        } else if (key == "after") {
            figures.after = value;
        } else if (key == "export_fps") {
            figures.exportFps = value;
        } else if (key == "render_fps") {
            figures.renderFps = value;
        } else if (key == "encode_fps") {
            figures.encodeFps = value;
        } else if (key == "allocator_free") {
            figures.allocatorFree = value;
        } else if (key == "allocator_used") {
            figures.allocatorUsed = value;
        }
    }
    return figures;
}

void print(const Case& c, const Figures& f) {
    std::printf(
        "%-13s %4dp%-3d %5.0f s song  idle %7.1f MB  peak %7.1f MB (+%6.1f, target <= +400)"
        "  after %7.1f MB (%+6.1f, target within 50)\n",
        c.name, c.resolution, c.fps, songSeconds(c), f.idle, f.peak, f.peak - f.idle, f.after,
        f.after - f.idle);
    std::printf("%-13s after the export the allocator keeps %.1f MB freed and %.1f MB in use\n", "",
                f.allocatorFree, f.allocatorUsed);
    if (f.renderFps > 0.0 && f.encodeFps > 0.0) {
        const double ceiling = 1.0 / (1.0 / f.renderFps + 1.0 / f.encodeFps);
        std::printf(
            "%-13s export %6.2f fps, render alone %6.2f, encode alone %6.2f, ceiling "
            "%6.2f: %.2f x ceiling (target >= 0.9)\n",
            "", f.exportFps, f.renderFps, f.encodeFps, ceiling, f.exportFps / ceiling);
    } else {
        std::printf("%-13s export %6.2f fps\n", "", f.exportFps);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) {
        const Case* c = caseNamed(argv[2]);
        return c != nullptr ? runCase(*c, argv[3], argv[4]) : 2;
    }
    QCoreApplication app(argc, argv);
    std::vector<const Case*> cases;
    for (int i = 1; i < argc; ++i) {
        const Case* c = caseNamed(argv[i]);
        if (c == nullptr) {
            std::fprintf(stderr, "unknown case %s\n", argv[i]);
            return 2;
        }
        cases.push_back(c);
    }
    if (cases.empty()) {
        cases = {&kCases[0], &kCases[1], &kCases[2]};
    }
    const QTemporaryDir made;
    const char* kept = std::getenv("TESS_EXPORT_MEMORY_CACHE");
    const QString cache = kept != nullptr ? QString::fromLocal8Bit(kept) : made.path();
    int failed = 0;
    for (const Case* c : cases) {
        const auto figures = measure(argv[0], *c, cache);
        if (!figures) {
            ++failed;
            continue;
        }
        print(*c, *figures);
    }
    return failed == 0 ? 0 : 1;
}
