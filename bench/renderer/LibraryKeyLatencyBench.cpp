// How late a key typed into the Library's search lands on screen while the canvas beneath the
// sheet plays a scene, against the same keys with the canvas at rest (the song paused) as the
// reference measured in the same run. The application runs in a child process with its window at
// its default size, the built-in song loaded and LED Corridor on the canvas; once the program
// worker has built every scene, the Library sheet opens and a thread of the child types letters
// and backspaces into the search through the X server (XTest), as a keyboard does, each at a
// random moment after the last one landed. A key's latency runs from its press being sent to the
// end of the first paint of the search field after its text changed (the paint that shows the
// character, and the list filtered by it).
//
// Phases alternate (at rest, playing, at rest, playing) so that the machine's load falls on both
// alike. Printed: the median and 90th percentile latency of each, their ratio (target: playing
// about as quick as at rest, the key and its repaint going before the next canvas frame), and
// the canvas's median time between drawn frames while keys are typed against while none are
// (the canvas keeps its frame rate). Run the release build under a display:
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/release/bin/library_key_latency_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ChildFigures.h"
#include "OnboardingDone.h"
#include "RatioReporter.h"
#include "Samples.h"
#include "app/AppCommand.h"
#include "app/AppCommands.h"
#include "app/AppControllers.h"
#include "app/MainShell.h"
#include "app/views/MainWindow.h"
#include "app/views/TessaluvineApp.h"
#include "audio/AudioController.h"
#include "library/views/VisualizerBrowser.h"
#include "renderer/ProgramWorker.h"
#include "renderer/ShaderCachePolicy.h"
#include "renderer/VisualizerRenderer.h"
#include "renderer/views/VisualizerView.h"

namespace {

using namespace tess;
using Clock = std::chrono::steady_clock;

const char* gSelf = nullptr;
constexpr int kKeysPerPhase = 24;
constexpr int kPhases = 4;  // at rest, playing, at rest, playing
constexpr int kMinGapMs = 120;
constexpr int kMaxGapMs = 260;
// A key that has not landed by then is lost: the run fails rather than waiting for ever.
constexpr int kLandDeadlineMs = 20000;

void print(const char* key, double value) {
    std::printf("%s %.6f\n", key, value);
    std::fflush(stdout);
}

double msSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// XTest and Xlib, opened at run time: only this benchmark needs them.
struct XKeyboard {
    using OpenDisplay = Display* (*)(const char*);
    using CloseDisplay = int (*)(Display*);
    using StringToKeysym = KeySym (*)(const char*);
    using KeysymToKeycode = KeyCode (*)(Display*, KeySym);
    using Flush = int (*)(Display*);
    using FakeKey = int (*)(Display*, unsigned int, Bool, unsigned long);

    bool open() {
        x11_ = dlopen("libX11.so.6", RTLD_NOW);
        xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
        if (x11_ == nullptr || xtst_ == nullptr) {
            return false;
        }
        openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11_, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(x11_, "XCloseDisplay"));
        stringToKeysym = reinterpret_cast<StringToKeysym>(dlsym(x11_, "XStringToKeysym"));
        keysymToKeycode = reinterpret_cast<KeysymToKeycode>(dlsym(x11_, "XKeysymToKeycode"));
        flush = reinterpret_cast<Flush>(dlsym(x11_, "XFlush"));
        fakeKey = reinterpret_cast<FakeKey>(dlsym(xtst_, "XTestFakeKeyEvent"));
        if (openDisplay == nullptr || closeDisplay == nullptr || stringToKeysym == nullptr ||
            keysymToKeycode == nullptr || flush == nullptr || fakeKey == nullptr) {
            return false;
        }
        display = openDisplay(nullptr);
        return display != nullptr;
    }
    ~XKeyboard() {
        if (display != nullptr) {
            closeDisplay(display);
        }
    }

    void type(const char* keysym) const {
        const KeyCode code = keysymToKeycode(display, stringToKeysym(keysym));
        fakeKey(display, code, True, 0);
        fakeKey(display, code, False, 0);
        flush(display);
    }

    void* x11_ = nullptr;
    void* xtst_ = nullptr;
    Display* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    StringToKeysym stringToKeysym = nullptr;
    KeysymToKeycode keysymToKeycode = nullptr;
    Flush flush = nullptr;
    FakeKey fakeKey = nullptr;
};

// Types a fixed sequence of keys, one at a time: each is sent a random gap after the previous
// one landed, so keys meet the canvas at every point of its frame.
class Typist {
public:
    explicit Typist(int keys) : keys_(keys) {}
    ~Typist() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    bool start() {
        if (!keyboard_.open()) {
            return false;
        }
        thread_ = std::thread([this] { run(); });
        return true;
    }
    // Called by the window when the key sent last has landed.
    void landed() { landed_.fetch_add(1); }
    int sent() const { return sent_.load(); }
    Clock::time_point sentAt() const { return Clock::time_point(Clock::duration(sentAt_.load())); }

private:
    void run() {
        // Letters of a word, then as many backspaces: the list filters and widens again.
        static const char* const kWord[] = {"t", "u", "n", "n", "e", "l"};
        std::mt19937 random(20261217);
        std::uniform_int_distribution<int> gap(kMinGapMs, kMaxGapMs);
        for (int key = 0; key < keys_ && !stop_; ++key) {
            while (landed_.load() < key && !stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
            const int inWord = key % 12;
            const char* keysym = inWord < 6 ? kWord[inWord] : "BackSpace";
            sentAt_.store(Clock::now().time_since_epoch().count());
            sent_.store(key + 1);
            keyboard_.type(keysym);
        }
    }

    const int keys_;
    XKeyboard keyboard_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> sent_{0};
    std::atomic<int> landed_{0};
    std::atomic<Clock::rep> sentAt_{0};
};

// Watches the sheet's search field: a change of its text, then the end of its next paint (the
// typed character on screen, in the same paint as the filtered list).
class LandingWatch : public QObject {
public:
    LandingWatch(QLineEdit& field, std::function<void()> landed)
        : field_(field), landed_(std::move(landed)) {
        connect(&field_, &QLineEdit::textChanged, this, [this] { changed_ = true; });
        field_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !changed_ || watched != &field_) {
            return false;
        }
        // The paint itself first, then the key has landed.
        field_.removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        field_.installEventFilter(this);
        changed_ = false;
        landed_();
        return true;
    }

private:
    QLineEdit& field_;
    std::function<void()> landed_;
    bool changed_ = false;
};

struct Percentiles {
    double median = 0.0;
    double p90 = 0.0;
};

Percentiles percentiles(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        return values[std::min(values.size() - 1,
                               static_cast<std::size_t>(q * static_cast<double>(values.size())))];
    };
    return {at(0.5), at(0.9)};
}

int runApplication(int argc, char** argv) {
    ShaderCachePolicy::applyAtStart();
    prepareApplicationOpenGL();
    TessaluvineApp app(argc, argv);
    MainWindow& window = app.mainWindow();
    auto* canvas = window.findChild<VisualizerView*>(QStringLiteral("canvas"));
    auto* status = window.findChild<QLabel*>(QStringLiteral("statusMessage"));
    if (canvas == nullptr || status == nullptr) {
        std::fprintf(stderr, "no canvas or status line in the main window\n");
        return 1;
    }
    Typist typist(kKeysPerPhase * kPhases);
    std::unique_ptr<LandingWatch> watch;
    std::vector<double> latency[2];    // at rest, playing
    std::vector<double> frameGaps[2];  // while typing, while not
    bool typing = false;
    // The gaps between frames the canvas drew (not the paints that show its kept picture).
    std::optional<Clock::time_point> lastFrame;
    int framesSeen = 0;
    QObject::connect(canvas, &VisualizerView::framePresented, canvas, [&] {
        if (canvas->framesDrawn() == framesSeen) {
            return;
        }
        framesSeen = canvas->framesDrawn();
        const auto now = Clock::now();
        if (lastFrame && app.shell().controllers().audio.isPlaying()) {
            frameGaps[typing ? 0 : 1].push_back(msSince(*lastFrame, now));
        }
        lastFrame = now;
    });
    int phase = 0;
    int landedKeys = 0;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, canvas, [&] {
        std::fprintf(stderr, "key %d did not land\n", typist.sent());
        QCoreApplication::exit(1);
    });
    const auto finish = [&] {
        const Percentiles rest = percentiles(latency[0]);
        const Percentiles playing = percentiles(latency[1]);
        print("rest_median_ms", rest.median);
        print("rest_p90_ms", rest.p90);
        print("playing_median_ms", playing.median);
        print("playing_p90_ms", playing.p90);
        print("frame_gap_typing_ms", percentiles(frameGaps[0]).median);
        print("frame_gap_idle_keys_ms", percentiles(frameGaps[1]).median);
        QCoreApplication::quit();
    };
    // Each phase: the song paused or playing, a second to settle, then its keys.
    std::function<void()> beginPhase = [&] {
        const bool play = phase % 2 == 1;
        if (play != app.shell().controllers().audio.isPlaying()) {
            app.commands().run(AppCommand::playPause);
        }
        typing = false;
        QTimer::singleShot(1000, canvas, [&] {
            typing = true;
            if (phase == 0 && !typist.start()) {
                std::fprintf(stderr, "cannot type through the X server (XTest)\n");
                QCoreApplication::exit(1);
                return;
            }
            deadline.start(kLandDeadlineMs);
        });
    };
    const auto onLanded = [&] {
        const double ms = msSince(typist.sentAt(), Clock::now());
        latency[phase % 2].push_back(ms);
        ++landedKeys;
        deadline.start(kLandDeadlineMs);
        if (landedKeys % kKeysPerPhase != 0) {
            typist.landed();
            return;
        }
        // The typist waits for this landing before the next key: it comes after the next phase
        // has settled.
        deadline.stop();
        ++phase;
        if (phase == kPhases) {
            finish();
            return;
        }
        beginPhase();
        QTimer::singleShot(1000, canvas, [&] { typist.landed(); });
    };
    const auto openSheet = [&] {
        app.shell().setShowVisualizerBrowser(true);
        QTimer::singleShot(1500, canvas, [&] {
            auto* browser = window.findChild<VisualizerBrowser*>();
            if (browser == nullptr || browser->searchField() == nullptr) {
                std::fprintf(stderr, "the Library sheet did not open\n");
                QCoreApplication::exit(1);
                return;
            }
            window.activateWindow();
            browser->searchField()->setFocus();
            watch = std::make_unique<LandingWatch>(*browser->searchField(), onLanded);
            beginPhase();
        });
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, canvas, [&] {
        const VisualizerRenderer* renderer = canvas->renderer();
        const ProgramWorker* worker = renderer != nullptr ? renderer->programWorker() : nullptr;
        if (status->text() != QStringLiteral("Soundtrack ready") || worker == nullptr ||
            worker->pending() > 0) {
            return;
        }
        poll.stop();
        openSheet();
    });
    poll.start(50);
    return app.run();
}

std::optional<bench::ChildFigures> runChild() {
    QTemporaryDir home;
    if (!markOnboardingDone(home.path() + QStringLiteral("/config/Tessaluvine"))) {
        return std::nullopt;
    }
    QProcess child;
    child.setProcessEnvironment(bench::childEnvironment(home.path()));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(gSelf), {QStringLiteral("--child")});
    if (!child.waitForFinished(60 * 60 * 1000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the application run failed\n");
        return std::nullopt;
    }
    return bench::figuresPrinted(child.readAllStandardOutput());
}

const std::optional<bench::ChildFigures>& figures() {
    static const std::optional<bench::ChildFigures> all = runChild();
    return all;
}

void report(benchmark::State& state, const char* key) {
    for (auto _ : state) {
        if (!figures() || !figures()->contains(key)) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(std::max(figures()->at(key), 1e-6) * 1e-3);
        for (const auto& [name, value] : *figures()) {
            state.counters[name] = value;
        }
    }
}

void BM_KeyLandsAtRest(benchmark::State& state) {
    report(state, "rest_median_ms");
}
void BM_KeyLandsPlaying(benchmark::State& state) {
    report(state, "playing_median_ms");
}
void BM_KeyLandsAtRestP90(benchmark::State& state) {
    report(state, "rest_p90_ms");
}
void BM_KeyLandsPlayingP90(benchmark::State& state) {
    report(state, "playing_p90_ms");
}
void BM_FrameGapTyping(benchmark::State& state) {
    report(state, "frame_gap_typing_ms");
}
void BM_FrameGapNotTyping(benchmark::State& state) {
    report(state, "frame_gap_idle_keys_ms");
}

#define TESS_CHILD_BENCH(name) \
    BENCHMARK(name)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)

TESS_CHILD_BENCH(BM_KeyLandsAtRest);
TESS_CHILD_BENCH(BM_KeyLandsPlaying);
TESS_CHILD_BENCH(BM_KeyLandsAtRestP90);
TESS_CHILD_BENCH(BM_KeyLandsPlayingP90);
TESS_CHILD_BENCH(BM_FrameGapTyping);
TESS_CHILD_BENCH(BM_FrameGapNotTyping);

std::string named(const char* benchmark) {
    return std::string(benchmark) + "/iterations:1/manual_time";
}

}  // namespace

int main(int argc, char** argv) {
    gSelf = argv[0];
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        return runApplication(childArgc, argv);
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter({
        {named("BM_KeyLandsPlaying"), named("BM_KeyLandsAtRest"),
         "median key-to-paint latency of the Library search over a playing canvas against the "
         "canvas at rest, target about 1 x"},
        {named("BM_KeyLandsPlayingP90"), named("BM_KeyLandsAtRestP90"),
         "the same at the 90th percentile"},
        {named("BM_FrameGapTyping"), named("BM_FrameGapNotTyping"),
         "the canvas's median time between frames while keys are typed against while none are, "
         "target about 1 x"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
