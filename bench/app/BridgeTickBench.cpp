// The per-tick bridge on the built-in song: what one audio tick costs the bridge beyond the
// audio controller's own tick, for a native scene (features only) and for a projectM preset
// (features and the 1024-frame PCM window), with the Studio timeline following the playhead.
// Prints medians, the ratio to the controller's tick measured in the same run, and the target
// (under 20 us per tick).
//
//   build/release/bin/app_bridge_bench

#include "app/AudioVisualBridge.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

#include <QCoreApplication>

#include "BuiltInSongRig.h"
#include "Samples.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace tess;
using bench::median;
using bench::micros;
using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::BuiltInSongRig rig;
    if (!rig.loadSong()) {
        return 1;
    }
    AudioController& audio = rig.audio;
    RenderState& render = rig.render;
    StudioStore& studio = rig.studio;
    // One bridge follows a Studio timeline of native scenes; the other shows a projectM preset
    // outside Studio mode, so it reads the PCM window on every tick.
    AudioVisualBridge nativeBridge(AppControllers{render, audio, rig.library, studio});
    RenderState presetRender;
    StudioStore presetStudio(*rig.settings, rig.library);
    AudioVisualBridge presetBridge(AppControllers{presetRender, audio, rig.library, presetStudio});
    // Timed by hand below, so the event must not run them as well.
    QObject::disconnect(&audio, nullptr, &nativeBridge, nullptr);
    QObject::disconnect(&audio, nullptr, &presetBridge, nullptr);
    if (const auto plan = audio.segmentPlan(16)) {
        studio.setStudio(true);
        studio.makeTimeline(*plan, render);
    }
    presetRender.setScene(static_cast<int>(RenderState::nativeSceneNames().size()));
    audio.playPause();

    const auto framesPerTick = static_cast<std::int64_t>(std::llround(44100.0 / 60.0));
    const auto ticks = static_cast<std::size_t>(audio.duration() * 60.0) - 2;
    std::vector<double> controllerCosts;
    std::vector<double> nativeCosts;
    std::vector<double> presetCosts;
    for (std::size_t i = 0; i < ticks; ++i) {
        rig.output.advance(framesPerTick);
        auto start = Clock::now();
        audio.updateProgress(true);
        controllerCosts.push_back(micros(Clock::now() - start));

        start = Clock::now();
        nativeBridge.handleUpdate();
        nativeCosts.push_back(micros(Clock::now() - start));

        start = Clock::now();
        presetBridge.handleUpdate();
        presetCosts.push_back(micros(Clock::now() - start));
    }
    const double controller = median(controllerCosts);
    const double native = median(nativeCosts);
    const double preset = median(presetCosts);
    std::printf("bridge per tick on the built-in song (%zu ticks)\n", ticks);
    std::printf("controller tick (reference)   %8.2f us\n", controller);
    std::printf("bridge, native Studio timeline %8.2f us  (%.3f x reference, target < 20 us)\n",
                native, native / controller);
    std::printf("bridge, projectM preset       %8.2f us  (%.3f x reference, target < 20 us)\n",
                preset, preset / controller);
    return 0;
}
