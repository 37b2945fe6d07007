// Start-up: from starting the process to the first frame drawn on the canvas, for the
// application (which also loads and analyses the built-in song) and for a reference process that
// shows only an empty QOpenGLWidget window of the same size and OpenGL format. Each is started
// afresh several times; the medians and their ratio are printed (target: at most 1.5 x). The
// application's time until a frame is drawn with the built-in song installed is printed too.
// Run the release build under a display:
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/release/bin/app_startup_bench

#include "app/views/MainWindow.h"
#include "app/views/TessaluvineApp.h"
#include "renderer/views/VisualizerView.h"

#include <QApplication>
#include <QLabel>
#include <QOpenGLWidget>
#include <QProcess>
#include <QTemporaryDir>

#include "Samples.h"

#include <chrono>
#include <cstdio>
#include <cstring>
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

// Child: prints "frame <ns>" for the first frame and, for the application, "song <ns>" for the
// first frame with the built-in song ready, then quits.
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

int runApplication(int argc, char** argv) {
    tess::prepareApplicationOpenGL();
    tess::TessaluvineApp app(argc, argv);
    auto* canvas = app.mainWindow().findChild<QOpenGLWidget*>(QStringLiteral("canvas"));
    auto* status = app.mainWindow().findChild<QLabel*>(QStringLiteral("statusMessage"));
    if (canvas == nullptr || status == nullptr) {
        std::fprintf(stderr, "no canvas or status line in the main window\n");
        return 1;
    }
    bool first = true;
    QObject::connect(canvas, &QOpenGLWidget::frameSwapped, canvas, [&first, status] {
        if (first) {
            std::printf("frame %lld\n", nowNanos());
            first = false;
        }
        if (status->text() == QStringLiteral("Soundtrack ready")) {
            std::printf("song %lld\n", nowNanos());
            std::fflush(stdout);
            QCoreApplication::quit();
        }
    });
    return app.run();
}

struct Times {
    double frame = 0;
    std::optional<double> song;
};

std::optional<Times> measure(const char* self, const char* mode) {
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fresh user each time: no stored settings, looks or favorites.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    child.setProcessEnvironment(env);
    const long long start = nowNanos();
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--child"), QString::fromUtf8(mode)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s run failed: %s\n", mode, child.readAllStandardError().constData());
        return std::nullopt;
    }
    Times times;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const auto parts = line.split(' ');
        if (parts.size() != 2) {
            continue;
        }
        const double ms = double(parts[1].toLongLong() - start) / 1e6;
        if (parts[0] == "frame") {
            times.frame = ms;
        } else if (parts[0] == "song") {
            times.song = ms;
        }
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        return std::strcmp(argv[2], "empty") == 0 ? runEmpty(argc, argv)
                                                  : runApplication(argc, argv);
    }
    QCoreApplication app(argc, argv);
    std::vector<double> empty;
    std::vector<double> application;
    std::vector<double> song;
    for (int run = 0; run < kRuns; ++run) {
        const auto reference = measure(argv[0], "empty");
        const auto full = measure(argv[0], "app");
        if (!reference || !full) {
            return 1;
        }
        empty.push_back(reference->frame);
        application.push_back(full->frame);
        if (full->song) {
            song.push_back(*full->song);
        }
    }
    const double e = median(empty);
    const double a = median(application);
    std::printf("process start to first canvas frame, median of %d runs\n", kRuns);
    std::printf("empty QOpenGLWidget window (reference)  %8.1f ms\n", e);
    std::printf(
        "application                             %8.1f ms  (%.2f x reference, target <= "
        "1.5 x)\n",
        a, a / e);
    if (!song.empty()) {
        const double s = median(song);
        std::printf("application, built-in song ready        %8.1f ms  (%.2f x reference)\n", s,
                    s / e);
    }
    return 0;
}
