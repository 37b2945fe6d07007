// The Studio timeline editor over a timeline of 500 sections: opening it to its first paint
// (target under 100 ms; the reference opens and paints a plain panel of the same size), and one
// 1/60 s tick of following the playhead with the editor shown (target under 1 ms of main-thread
// time, no card made per tick; the reference is the same tick without the editor). Run the
// release build:
//
//   QT_QPA_PLATFORM=offscreen build/release/bin/studio_timeline_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <memory>

#include "RatioReporter.h"
#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "library/ProjectMPresets.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"
#include "studio/StudioStore.h"
#include "studio/views/StudioTimelineView.h"
#include "studio/views/TimelineStrip.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"

namespace {

namespace fs = std::filesystem;
using namespace tess;

constexpr int kSections = 500;
constexpr double kSectionSeconds = 4.0;
constexpr double kSongSeconds = kSections * kSectionSeconds;
constexpr double kTick = 1.0 / 60.0;
constexpr int kWidth = 1200;
constexpr int kHeight = 220;

std::vector<StudioSegment> timeline() {
    const auto order = NativeEffects::timelineOrder();
    std::vector<StudioSegment> segments;
    for (int i = 0; i < kSections; ++i) {
        segments.push_back({i * kSectionSeconds, (i + 1) * kSectionSeconds,
                            order[static_cast<std::size_t>(i) % order.size()], 2});
    }
    return segments;
}

// The application's library over the bundled catalogue, a store with the timeline, and an audio
// controller without a song, all on a hand-driven main loop.
struct Studio {
    Studio()
        : settings(SettingsStore::inMemory()), audio(loop, std::make_unique<ManualAudioOutput>()) {
        ProjectMPresets::Options options;
        options.defaults = settings.get();
        options.importedRoot = fs::temp_directory_path() / "tess-timeline-bench-imports";
        library = std::make_unique<ProjectMPresets>(options);
        store = std::make_unique<StudioStore>(*settings, *library, &random);
        store->setSegments(timeline());
        store->setStudio(true);
        store->setSelectedSegment(kSections / 2);
    }

    std::unique_ptr<StudioTimelineView> editor() {
        auto view =
            std::make_unique<StudioTimelineView>(StudioTimelineView::Sources{.studio = *store,
                                                                             .render = render,
                                                                             .audio = audio,
                                                                             .library = *library,
                                                                             .loop = loop},
                                                 [] {});
        view->resize(kWidth, kHeight);
        return view;
    }

    std::unique_ptr<SettingsStore> settings;
    ManualMainLoop loop;
    AudioController audio;
    std::unique_ptr<ProjectMPresets> library;
    SystemRandomSource random{1};
    std::unique_ptr<StudioStore> store;
    RenderState render;
};

// Made on first use and gone before the application object.
std::unique_ptr<Studio>& shared() {
    static std::unique_ptr<Studio> studio;
    return studio;
}

Studio& studio() {
    if (!shared()) {
        shared() = std::make_unique<Studio>();
    }
    return *shared();
}

void openPlainPanel(benchmark::State& state) {
    for (auto _ : state) {
        QWidget panel;
        auto* row = new QHBoxLayout(&panel);
        row->addWidget(new QLabel(QStringLiteral("500 sections")));
        for (int i = 0; i < 3; ++i) {
            row->addWidget(new QPushButton(QStringLiteral("Button")));
        }
        panel.resize(kWidth, kHeight);
        panel.show();
        QImage painted = panel.grab().toImage();
        benchmark::DoNotOptimize(painted);
    }
}
BENCHMARK(openPlainPanel)->Unit(benchmark::kMillisecond);

// Made, shown and painted once: what opening the Studio tab costs the editor.
void openEditor(benchmark::State& state) {
    Studio& s = studio();
    int cards = 0;
    for (auto _ : state) {
        auto view = s.editor();
        view->show();
        QImage painted = view->grab().toImage();
        benchmark::DoNotOptimize(painted);
        cards = view->strip()->builtCards();
    }
    state.counters["cards"] = cards;
}
BENCHMARK(openEditor)->Unit(benchmark::kMillisecond);

// One 60 Hz tick of playback: the store follows the playhead, the audio update goes out, the
// loop and the events run; the playhead wraps at the song's end.
void followOneTick(Studio& s, double& time) {
    s.store->follow(time, s.render);
    Q_EMIT s.audio.visualizationUpdated();
    s.loop.advance(std::chrono::microseconds(16'667));
    QApplication::processEvents();
    time = time + kTick < kSongSeconds ? time + kTick : 0;
}

// One tick without the editor.
void followTickAlone(benchmark::State& state) {
    Studio& s = studio();
    double time = 0;
    for (auto _ : state) {
        followOneTick(s, time);
    }
}
BENCHMARK(followTickAlone)->Unit(benchmark::kMicrosecond);

// The same tick with the editor shown: the selected card's progress redraws at its bounded rate
// and every 240 ticks the selection moves and the strip centres the next card.
void followTickWithEditor(benchmark::State& state) {
    Studio& s = studio();
    auto view = s.editor();
    view->show();
    QApplication::processEvents();
    const int built = view->strip()->builtCards();
    double time = 0;
    for (auto _ : state) {
        followOneTick(s, time);
    }
    state.counters["cardsMadeWhileTicking"] = view->strip()->builtCards() - built;
}
BENCHMARK(followTickWithEditor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    tess::bench::RatioReporter reporter({
        {"openEditor", "openPlainPanel", "target under 100 ms"},
        {"followTickWithEditor", "followTickAlone", "per tick, target under 1 ms"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    shared().reset();
    return 0;
}
