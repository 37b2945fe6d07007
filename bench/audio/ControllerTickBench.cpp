// The audio controller's 60 Hz tick on the built-in song: position, features and the event.
// Prints the median cost per tick and the share of one core it takes at 60 ticks a second
// (target: under 1 %).

#include "audio/AudioController.h"
#include "audio/BundledSoundtrack.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main() {
    using Clock = std::chrono::steady_clock;
    const auto song = tess::BundledSoundtrack::url();
    if (!song) {
        std::fprintf(stderr, "the built-in song is not in the resources\n");
        return 1;
    }
    tess::ManualMainLoop loop;
    auto output = std::make_unique<tess::ManualAudioOutput>();
    auto* manual = output.get();
    tess::AudioController controller(loop, std::move(output));
    int events = 0;
    QObject::connect(&controller, &tess::AudioController::visualizationUpdated, [&] { ++events; });
    if (!controller.load(*song, std::nullopt)) {
        std::fprintf(stderr, "%s\n", controller.status().toUtf8().constData());
        return 1;
    }
    controller.playPause();
    const auto framesPerTick =
        static_cast<std::int64_t>(std::llround(controller.duration() > 0 ? 44100.0 / 60.0 : 0.0));
    std::vector<double> costs;
    // Every tick of the whole song, as the timer would run them.
    const auto ticks = static_cast<std::size_t>(controller.duration() * 60.0) - 2;
    costs.reserve(ticks);
    for (std::size_t i = 0; i < ticks; ++i) {
        manual->advance(framesPerTick);
        const auto start = Clock::now();
        controller.updateProgress(true);
        costs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(costs.begin(), costs.end());
    const double median = costs[costs.size() / 2];
    const double p99 = costs[costs.size() * 99 / 100];
    std::printf("controller tick on the built-in song (%zu ticks, %d events)\n", costs.size(),
                events);
    std::printf("median cost per tick   %8.2f us\n", median);
    std::printf("99th percentile        %8.2f us\n", p99);
    std::printf("share of one core at 60 Hz: %.3f %% (target under 1 %%, ratio %.3f)\n",
                median * 60.0 / 1e6 * 100.0, median * 60.0 / 1e6 / 0.01);
    return 0;
}
