// A long run of Radio over a real local library, for the sanitizers: songs are read and verified
// by the radio library's worker, analysed on the preparation threads and played by a real audio
// controller on a silent output paced in real time, while a random listener skips (also while a
// song is being prepared), seeks, pauses, changes stations and bars, leaves Radio in the middle of
// a preparation, and now and then tears the whole set of objects down and builds it again. Short
// songs end often, so the end-of-song hand-over runs many times. A tick at 60 Hz plays the part
// of the bridge: it asks Radio to follow the playback time and reads the PCM window, as the
// application does.
//
// Not part of the default test run: it is built with TESS_SOAK (the tsan preset has it) and runs
// for TESS_SOAK_SECONDS (default 120). A sanitizer report fails it.

#include "RadioFakes.h"
#include "RadioRig.h"
#include "RadioTestSupport.h"
#include "SoakLibrary.h"

#include "audio/AudioController.h"
#include "audio/AudioStrings.h"
#include "audio/NullAudioOutput.h"
#include "radio/RadioAudio.h"
#include "radio/SongPreparer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

namespace tess::testing {
namespace {

namespace fs = std::filesystem;

int soakSeconds() {
    const char* text = std::getenv("TESS_SOAK_SECONDS");
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 120;
}

// Radio with every part real but the visualizer library and the settings.
struct Counts {
    int actions = 0;
    int installs = 0;
    int songEnds = 0;
    int skipsWhilePreparing = 0;
    int leavesWhilePreparing = 0;
    int stationChanges = 0;
    int rebuilds = 0;
};

TEST(RadioSoak, SurvivesALongRunOfRandomListening) {
    const unsigned seed = std::random_device{}();
    std::printf("radio soak: %d s, seed %u\n", soakSeconds(), seed);
    std::mt19937 random(seed);
    const auto made = makeSoakLibrary(random, {});
    ASSERT_TRUE(made);
    const fs::path folder = *made;
    const QUrl stations = fileUrl(folder / "stations.json");

    RadioHarness h;
    std::unique_ptr<RadioRig> rig;
    Counts counts;
    const auto build = [&] {
        rig = std::make_unique<RadioRig>(h);
        QObject::connect(&rig->radio, &RadioController::soundtrackInstalled,
                         [&counts] { ++counts.installs; });
        QObject::connect(&rig->audio, &AudioController::statusChanged, [&counts, &rig] {
            if (rig->audio.status() == QString::fromUtf8(audio_strings::kStatusEnded)) {
                ++counts.songEnds;
            }
        });
        rig->radio.loadCatalog(stations, std::make_shared<SecurityScopedAccess>(folder),
                               std::nullopt, std::nullopt, false, true);
    };
    build();
    ASSERT_TRUE(waitUntil([&] { return !rig->radio.isCatalogLoading(); }));
    ASSERT_TRUE(rig->radio.catalog()) << rig->radio.status().toStdString();

    // The bridge: sixty times a second Radio follows the playback time and the visuals read the
    // PCM window.
    QTimer bridge;
    bridge.setInterval(16);
    QObject::connect(&bridge, &QTimer::timeout, [&rig] {
        if (rig && rig->radio.isActive()) {
            const double time = rig->audio.playbackSeconds;
            rig->radio.follow(time);
            const auto pcm = rig->audio.visualizationPCM(time);
            (void)pcm;
        }
    });
    bridge.start();

    const auto act = [&] {
        RadioController& radio = rig->radio;
        ++counts.actions;
        switch (std::uniform_int_distribution<int>(0, 15)(random)) {
            case 0:
            case 1:
            case 2:
                if (radio.isLoading()) {
                    ++counts.skipsWhilePreparing;
                }
                radio.next();
                break;
            case 3:
                // Skip, and leave while the song is being prepared.
                radio.next();
                if (radio.isLoading()) {
                    ++counts.leavesWhilePreparing;
                }
                radio.leave();
                break;
            case 4:
            case 5:
                radio.start();
                break;
            case 6:
                radio.togglePlayback();
                break;
            case 7:
                radio.seek(std::uniform_real_distribution<double>(0.0, 1.0)(random));
                break;
            case 8:
                // Close to the end, so the song ends soon.
                radio.seek(0.97);
                break;
            case 9: {
                const auto& list = radio.stations();
                if (!list.empty()) {
                    const auto pick =
                        std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random);
                    ++counts.stationChanges;
                    radio.selectStation(list[pick].id, true);
                }
                break;
            }
            case 10:
                radio.setBarsPerVisualizer(RadioController::barChoices()[static_cast<std::size_t>(
                    std::uniform_int_distribution<int>(0, 2)(random))]);
                break;
            case 11:
                radio.randomizeCurrentVisualizer();
                break;
            case 12:
                radio.pause();
                break;
            case 13:
                if (std::uniform_int_distribution<int>(0, 5)(random) == 0) {
                    // Everything goes while work is under way, and comes back.
                    ++counts.rebuilds;
                    if (radio.isLoading()) {
                        ++counts.leavesWhilePreparing;
                    }
                    radio.shutdown();
                    rig.reset();
                    build();
                }
                break;
            default:
                // Listen for a while.
                break;
        }
        if (!rig->radio.isActive() && !rig->radio.isCatalogLoading() &&
            std::uniform_int_distribution<int>(0, 2)(random) == 0) {
            rig->radio.start();
        }
    };

    // Random listening for the seconds asked for, then on until a song has been installed: a
    // busy machine makes the run longer, never a failure. The guard only stops a run that hangs.
    const auto listen = [&] {
        const int pauseMs = std::uniform_int_distribution<int>(20, 2500)(random);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < pauseMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        act();
    };
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 limit = static_cast<qint64>(soakSeconds()) * 1000;
    while (elapsed.elapsed() < limit) {
        listen();
    }
    const qint64 guard = 4 * limit + 10 * 60 * 1000;
    while (counts.installs == 0 && elapsed.elapsed() < guard) {
        listen();
    }
    ASSERT_GT(counts.installs, 0) << "no song installed in " << elapsed.elapsed() / 1000 << " s";
    // Let the last song end the ordinary way, then stop as the application does at exit.
    constexpr std::chrono::minutes kHang(5);
    rig->radio.start();
    ASSERT_TRUE(waitUntil([&] { return rig->radio.isActive() && !rig->radio.isLoading(); }, kHang))
        << rig->radio.status().toStdString();
    rig->radio.seek(0.95);
    const int endsBefore = counts.songEnds;
    EXPECT_TRUE(waitUntil([&] { return counts.songEnds > endsBefore; }, kHang));
    bridge.stop();
    rig->radio.shutdown();
    rig.reset();

    std::printf(
        "radio soak: %d actions, %d songs installed, %d song ends, %d skips while preparing, "
        "%d leaves while preparing, %d station changes, %d rebuilds\n",
        counts.actions, counts.installs, counts.songEnds, counts.skipsWhilePreparing,
        counts.leavesWhilePreparing, counts.stationChanges, counts.rebuilds);
}

}  // namespace
}  // namespace tess::testing
