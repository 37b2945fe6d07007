// Start-up: from starting the process to the first frame on the canvas that shows the scene (not
// the blank picture the canvas presents while the scene's program is still being built; that
// first presented frame is printed beside), for the application (which also loads and analyses
// the built-in song) and for a reference process that shows only an empty QOpenGLWidget window
// of the same size and OpenGL format. Each application run is a user who has been through the
// onboarding, so the editor shows at once, in two kinds:
//
//   first start      its own empty cache folder: no program binaries and no driver shader cache,
//                    so the scene on screen is compiled before its first frame (target at most
//                    2.5 x the reference with an empty cache of its own);
//   returning start  the cache folder of a start that ran until every scene's program was built
//                    (target at most 1.5 x the reference with a cache its own earlier run left).
//
// The application's starts set their shader caches up as its entry does. The process CPU until
// the scene's first frame is printed for both kinds and for a returning start whose driver keeps
// its cache where it would on its own (the same caches, the driver's copied to its own place).
// Each is started afresh several times; the medians and their ratios are printed, as is the
// time until a frame is drawn with the built-in song ready. Run the release build under a
// display:
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/release/bin/app_startup_bench

#include "OnboardingDone.h"
#include "app/views/MainWindow.h"
#include "app/views/TessaluvineApp.h"
#include "audio/AudioDecoder.h"
#include "audio/BundledSoundtrack.h"
#include "audio/SoundtrackAnalyzer.h"
#include "onboarding/TessaluvineOnboardingPresentation.h"
#include "renderer/DriverShaderCache.h"
#include "renderer/ProgramWorker.h"
#include "renderer/ShaderCachePolicy.h"
#include "renderer/VisualizerRenderer.h"
#include "renderer/views/VisualizerView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QOpenGLWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "ProcessUsage.h"
#include "Samples.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

using tess::bench::median;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;

long long nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Child: prints "frame <ns>" for the first frame and, for the application, "scene <ns>" for the
// first frame that shows the scene and "song <ns>" once such a frame was shown with the built-in
// song ready, then quits.
int runEmpty(int argc, char** argv) {
    tess::prepareApplicationOpenGL();
    QApplication app(argc, argv);
    QOpenGLWidget window;
    window.resize(tess::MainWindow::kDefaultSize);
    QObject::connect(&window, &QOpenGLWidget::frameSwapped, &app, [] {
        std::printf("frame %lld\n", nowNanos());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    window.show();
    return QApplication::exec();
}

// Child that readies a returning user's caches: quits once every scene's program is built.
int runPrime(int argc, char** argv) {
    tess::prepareApplicationOpenGL();
    tess::TessaluvineApp app(argc, argv);
    auto* canvas = app.mainWindow().findChild<tess::VisualizerView*>(QStringLiteral("canvas"));
    if (canvas == nullptr) {
        std::fprintf(stderr, "no canvas in the main window\n");
        return 1;
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, canvas, [canvas] {
        tess::VisualizerRenderer* renderer = canvas->renderer();
        tess::ProgramWorker* worker = renderer != nullptr ? renderer->programWorker() : nullptr;
        if (canvas->framesDrawn() > 0 && worker != nullptr && worker->pending() == 0) {
            QCoreApplication::quit();
        }
    });
    poll.start(100);
    return app.run();
}

int runApplication(int argc, char** argv) {
    tess::prepareApplicationOpenGL();
    tess::TessaluvineApp app(argc, argv);
    auto* canvas = app.mainWindow().findChild<tess::VisualizerView*>(QStringLiteral("canvas"));
    auto* status = app.mainWindow().findChild<QLabel*>(QStringLiteral("statusMessage"));
    if (canvas == nullptr || status == nullptr) {
        std::fprintf(stderr, "no canvas or status line in the main window\n");
        return 1;
    }
    bool presented = false;
    bool framed = false;
    QObject::connect(canvas, &tess::VisualizerView::framePresented, canvas, [&, canvas] {
        if (!presented) {
            std::printf("frame %lld\n", nowNanos());
            presented = true;
        }
        // A frame the renderer drew: until the scene's program is built, the canvas presents
        // the picture it keeps, blank at the start.
        if (!framed && canvas->framesDrawn() > 0) {
            std::printf("scene %lld\n", nowNanos());
            std::printf("cpu %.6f\n", tess::bench::cpuSeconds());
            framed = true;
        }
    });
    // A paused canvas draws only when something changes, so the song being ready is watched on a
    // timer of its own rather than on the canvas's frames.
    QTimer songWatch;
    QObject::connect(&songWatch, &QTimer::timeout, canvas, [&framed, status] {
        if (framed && status->text() == QStringLiteral("Soundtrack ready")) {
            std::printf("song %lld\n", nowNanos());
            std::fflush(stdout);
            QCoreApplication::quit();
        }
    });
    songWatch.start(5);
    return app.run();
}

// Child, a first run: once the onboarding shows, "Skip onboarding" is pressed. Prints "gap <ns>"
// from the press to the editor canvas's first frame that shows the scene (the time the window
// shows no editor at work) and "window kept" or "window new" (whether the editor came in the same
// native window).
int runOnboarding(int argc, char** argv) {
    tess::prepareApplicationOpenGL();
    tess::TessaluvineApp app(argc, argv);
    tess::MainWindow& window = app.mainWindow();
    long long pressed = 0;
    WId before = 0;
    // Long enough for the onboarding to be on screen and settled.
    QTimer::singleShot(1500, &window, [&] {
        auto* skip = window.findChild<QAbstractButton*>(QStringLiteral("onboardingSkip"));
        if (skip == nullptr) {
            std::fprintf(stderr, "the onboarding does not show\n");
            QCoreApplication::exit(1);
            return;
        }
        before = window.winId();
        pressed = nowNanos();
        skip->click();
        auto* canvas = window.findChild<tess::VisualizerView*>(QStringLiteral("canvas"));
        if (canvas == nullptr) {
            std::fprintf(stderr, "no canvas after the onboarding\n");
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(canvas, &tess::VisualizerView::framePresented, canvas, [&, canvas] {
            if (canvas->framesDrawn() == 0) {
                return;  // the blank picture kept while the scene's program is built
            }
            std::printf("gap %lld\n", nowNanos() - pressed);
            std::printf("window %s\n", window.winId() == before ? "kept" : "new");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
    return app.run();
}

struct Times {
    double frame = 0;                 // the scene's first frame (an empty window's first frame)
    std::optional<double> presented;  // the canvas's first presented frame, blank or not
    std::optional<double> song;
    std::optional<double> gap;
    std::optional<double> cpu;  // process CPU seconds until the scene's first frame
    bool newWindow = false;
};

// Runs a child. `cacheHome` is the cache folder it starts with: none for an empty one of its own.
std::optional<Times> measure(const char* self, const char* mode,
                             const std::optional<QString>& cacheHome = std::nullopt,
                             int timeoutMs = 120000) {
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fresh user each time: no stored settings, looks or favorites.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // The program binaries and the driver's shader cache live in the cache folder.
    env.insert(QStringLiteral("XDG_CACHE_HOME"),
               cacheHome.value_or(home.filePath(QStringLiteral("cache"))));
    if (std::strcmp(mode, "empty") == 0 || std::strcmp(mode, "reference") == 0) {
        // The driver's own choice, in this run's cache folder.
        env.remove(QString::fromLatin1(tess::DriverShaderCache::kFolderVariable));
    }
    QDir().mkpath(cacheHome.value_or(home.filePath(QStringLiteral("cache"))));
    // The onboarding is done already: a first run would show it in place of the editor and its
    // canvas, and the measurement is of the editor's start.
    if (std::strcmp(mode, "onboarding") != 0 &&
        !tess::markOnboardingDone(home.filePath(QStringLiteral("config/Tessaluvine")))) {
        std::fprintf(stderr, "cannot write the run's settings\n");
        return std::nullopt;
    }
    child.setProcessEnvironment(env);
    const long long start = nowNanos();
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--child"), QString::fromUtf8(mode)});
    if (!child.waitForFinished(timeoutMs) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s run failed: %s\n", mode, child.readAllStandardError().constData());
        return std::nullopt;
    }
    Times times;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const auto parts = line.split(' ');
        if (parts.size() != 2) {
            continue;
        }
        if (parts[0] == "window") {
            times.newWindow = parts[1] == "new";
            continue;
        }
        if (parts[0] == "gap") {
            times.gap = double(parts[1].toLongLong()) / 1e6;
            continue;
        }
        if (parts[0] == "cpu") {
            times.cpu = parts[1].toDouble();
            continue;
        }
        const double ms = double(parts[1].toLongLong() - start) / 1e6;
        if (parts[0] == "frame") {
            times.presented = ms;
            if (std::strcmp(mode, "empty") == 0) {
                times.frame = ms;
            }
        } else if (parts[0] == "scene") {
            times.frame = ms;
        } else if (parts[0] == "song") {
            times.song = ms;
        }
    }
    return times;
}

// Where the built-in song's time goes: its decoding and its analysis, which the application runs
// on a thread of its own from the start, measured here on their own.
void printSongWork() {
    const auto song = tess::BundledSoundtrack::url();
    if (!song) {
        return;
    }
    std::vector<double> decoding;
    std::vector<double> analysis;
    for (int run = 0; run < 3; ++run) {
        const auto decodeStart = nowNanos();
        const auto decoded = tess::AudioDecoder::decode(*song);
        const auto analysisStart = nowNanos();
        if (!decoded || !tess::SoundtrackAnalyzer::analyze(*decoded)) {
            return;
        }
        decoding.push_back(double(analysisStart - decodeStart) / 1e6);
        analysis.push_back(double(nowNanos() - analysisStart) / 1e6);
    }
    std::printf(
        "built-in song on its own thread, median of 3: decoding %.1f ms, analysis %.1f ms\n",
        median(decoding), median(analysis));
}

// Medians of one kind of start.
struct Starts {
    std::vector<double> frame;
    std::vector<double> presented;
    std::vector<double> song;
    std::vector<double> cpu;

    void add(const Times& times) {
        frame.push_back(times.frame);
        if (times.cpu) {
            cpu.push_back(*times.cpu);
        }
        if (times.presented) {
            presented.push_back(*times.presented);
        }
        if (times.song) {
            song.push_back(*times.song);
        }
    }
};

void printStarts(const char* title, const Starts& reference, const Starts& application,
                 double target) {
    const double e = median(reference.frame);
    const double a = median(application.frame);
    std::printf(
        "%s, process start to the first canvas frame showing the scene, median of %zu "
        "runs\n",
        title, application.frame.size());
    std::printf("  empty QOpenGLWidget window (reference)  %8.1f ms\n", e);
    std::printf(
        "  application                             %8.1f ms  (%.2f x reference, target <= "
        "%.1f x)\n",
        a, a / e, target);
    if (!application.presented.empty()) {
        const double p = median(application.presented);
        std::printf(
            "  application, first frame presented      %8.1f ms  (the scene's came %.1f "
            "ms later)\n",
            p, a - p);
    }
    if (!application.song.empty()) {
        const double s = median(application.song);
        std::printf("  application, built-in song ready        %8.1f ms  (%.2f x reference)\n", s,
                    s / e);
    }
}

void printCpu(const Starts& first, const Starts& returning, const Starts& reference) {
    if (first.cpu.empty() || returning.cpu.empty() || reference.cpu.empty()) {
        return;
    }
    const double f = median(first.cpu);
    const double r = median(returning.cpu);
    const double d = median(reference.cpu);
    std::printf("process CPU until the scene's first frame, median of %zu runs\n",
                returning.cpu.size());
    std::printf("  %-42s %8.2f s\n", "first start", f);
    std::printf("  %-42s %8.2f s  (%.2f x the first start)\n", "returning start", r, r / f);
    std::printf("  %-42s %8.2f s  (the returning start %.2f x this, target <= 2 x)\n",
                "returning, the driver's cache at its place", d, r / d);
}

// The caches of `from` for a start whose driver keeps its cache where it would on its own: the
// program binaries as they are, the driver's cache at its own place.
bool copyForTheDriversOwnPlace(const QString& from, const QString& to) {
    namespace fs = std::filesystem;
    const fs::path source = from.toStdString();
    const fs::path target = to.toStdString();
    std::error_code error;
    fs::create_directories(target / "Tessaluvine", error);
    fs::copy(source / "Tessaluvine" / "programs", target / "Tessaluvine" / "programs",
             fs::copy_options::recursive, error);
    if (error) {
        return false;
    }
    fs::copy(source / "Tessaluvine" / "driver" / tess::DriverShaderCache::kLayoutFolder,
             target / tess::DriverShaderCache::kLayoutFolder, fs::copy_options::recursive, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "empty") == 0) {
            return runEmpty(argc, argv);
        }
        // As the application's entry does before anything else: where the driver keeps its
        // shader cache decides what a returning start finds. The reference leaves it to the
        // driver.
        const bool reference = std::strcmp(argv[2], "reference") == 0;
        if (!reference) {
            tess::ShaderCachePolicy::applyAtStart();
        }
        // The application opens its arguments as project files: the child's own arguments are
        // not for it.
        int appArgc = 1;
        if (std::strcmp(argv[2], "prime") == 0) {
            return runPrime(appArgc, argv);
        }
        return std::strcmp(argv[2], "onboarding") == 0 ? runOnboarding(appArgc, argv)
                                                       : runApplication(appArgc, argv);
    }
    QCoreApplication app(argc, argv);
    // A returning user's caches: those of a start that built every program, and of an empty
    // window that ran before.
    QTemporaryDir returningCache;
    QTemporaryDir referenceCache;
    QTemporaryDir driversOwnPlaceCache;
    if (!measure(argv[0], "prime", returningCache.path(), 30 * 60 * 1000) ||
        !measure(argv[0], "empty", referenceCache.path()) ||
        !copyForTheDriversOwnPlace(returningCache.path(), driversOwnPlaceCache.path())) {
        return 1;
    }
    Starts firstReference;
    Starts first;
    Starts returningReference;
    Starts returning;
    Starts driversOwnPlace;
    std::vector<double> gaps;
    int newWindows = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto emptyFirst = measure(argv[0], "empty");
        const auto appFirst = measure(argv[0], "app");
        const auto emptyReturning = measure(argv[0], "empty", referenceCache.path());
        const auto appReturning = measure(argv[0], "app", returningCache.path());
        const auto appReference = measure(argv[0], "reference", driversOwnPlaceCache.path());
        const auto firstRun = measure(argv[0], "onboarding");
        if (!emptyFirst || !appFirst || !emptyReturning || !appReturning || !appReference ||
            !firstRun || !firstRun->gap) {
            return 1;
        }
        firstReference.add(*emptyFirst);
        first.add(*appFirst);
        returningReference.add(*emptyReturning);
        returning.add(*appReturning);
        driversOwnPlace.add(*appReference);
        gaps.push_back(*firstRun->gap);
        newWindows += firstRun->newWindow ? 1 : 0;
    }
    printStarts("returning start (caches of an earlier run)", returningReference, returning, 1.5);
    printStarts("first start (empty cache folder)", firstReference, first, 2.5);
    printCpu(first, returning, driversOwnPlace);
    printSongWork();
    std::printf(
        "first run: \"Skip onboarding\" to the editor's first scene frame  %8.1f ms  (%d of %d "
        "runs in a new native window)\n",
        median(gaps), newWindows, kRuns);
    return 0;
}
