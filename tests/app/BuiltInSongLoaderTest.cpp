/*
 * Tests BuiltInSongLoader, which analyses a bundled song on a worker thread and hands the result
 * to the main thread, where it is installed into the audio controller. The song path comes from a
 * provider function, so tests can point it at a fixture, at nothing, or at a broken file. start
 * loads at most once, and not at all when a soundtrack is already chosen. A soundtrack chosen
 * during analysis wins over the handover, and both cancel and destruction wait for the worker and
 * drop its result.
 */
#include "app/BuiltInSongLoader.h"

#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "platform/MainLoop.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tess {
namespace {

namespace fs = std::filesystem;

class BuiltInSongLoaderTest : public ::testing::Test {
protected:
    BuiltInSongLoaderTest() : audio_(loop_, std::make_unique<ManualAudioOutput>()) {}

    std::unique_ptr<BuiltInSongLoader> loaderFor(std::optional<fs::path> song) {
        // The provider captures the path by value and returns it on every call.
        return std::make_unique<BuiltInSongLoader>(audio_, [song] { return song; });
    }

    // Waits until the loader has handed its result to the main thread.
    static void waitUntilIdle(const BuiltInSongLoader& loader) {
        // qWaitFor keeps processing events while it polls, which lets the queued handover run; the
        // test fails if this takes over ten seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !loader.isBusy(); }, 10000));
    }

    ManualMainLoop loop_;
    AudioController audio_;
};

TEST_F(BuiltInSongLoaderTest, AnalysesOffTheMainThreadThenInstallsOnce) {
    const fs::path song = testing::audioFixture("sine-44k-stereo.mp3");
    auto loader = loaderFor(song);
    QSignalSpy busy(loader.get(), &BuiltInSongLoader::busyChanged);
    loader->start();
    EXPECT_TRUE(loader->isBusy());
    EXPECT_FALSE(audio_.selectedURL().has_value()) << "nothing is installed before the handover";
    waitUntilIdle(*loader);
    EXPECT_EQ(audio_.selectedURL(), song);
    EXPECT_EQ(audio_.status().toStdString(), "Soundtrack ready");
    // busyChanged fires once on start and once when the handover completes.
    EXPECT_EQ(busy.count(), 2);

    audio_.clear();
    // A second start on the same loader loads nothing, even after clear.
    loader->start();  // only the first call loads
    EXPECT_FALSE(loader->isBusy());
    EXPECT_FALSE(audio_.selectedURL().has_value());
}

TEST_F(BuiltInSongLoaderTest, ASoundtrackChosenMeanwhileWins) {
    auto loader = loaderFor(testing::audioFixture("sine-44k-stereo.mp3"));
    loader->start();
    const fs::path chosen = testing::audioFixture("sine-22k-mono.flac");
    // Chosen while the worker is still analysing; the later handover leaves it in place.
    ASSERT_TRUE(audio_.load(chosen, std::nullopt));
    waitUntilIdle(*loader);
    EXPECT_EQ(audio_.selectedURL(), chosen);
}

TEST_F(BuiltInSongLoaderTest, NothingStartsWhenASoundtrackIsChosenOrTheSongIsMissing) {
    auto missing = loaderFor(std::nullopt);
    missing->start();
    EXPECT_FALSE(missing->isBusy());
    // With no song to load, the status keeps its prompt for a soundtrack.
    EXPECT_EQ(audio_.status().toStdString(), "Choose music to sync your visuals");

    ASSERT_TRUE(audio_.load(testing::audioFixture("sine-22k-mono.flac"), std::nullopt));
    auto loader = loaderFor(testing::audioFixture("sine-44k-stereo.mp3"));
    loader->start();
    EXPECT_FALSE(loader->isBusy());
}

TEST_F(BuiltInSongLoaderTest, AnUnreadableSongReportsWhy) {
    const fs::path broken = fs::temp_directory_path() / "tess-loader-broken.mp3";
    // A file with an audio extension but text content, so opening it fails during analysis.
    std::ofstream(broken) << "not audio at all";
    auto loader = loaderFor(broken);
    loader->start();
    waitUntilIdle(*loader);
    EXPECT_FALSE(audio_.selectedURL().has_value());
    EXPECT_TRUE(audio_.status().startsWith(QStringLiteral("Cannot open soundtrack: ")))
        << audio_.status().toStdString();
    fs::remove(broken);
}

TEST_F(BuiltInSongLoaderTest, CancellingWaitsForTheWorkerAndDropsItsResult) {
    auto loader = loaderFor(testing::audioFixture("sine-44k-stereo.mp3"));
    loader->start();
    loader->cancel();
    EXPECT_FALSE(loader->isBusy());
    // Gives any handover already queued on the main thread time to run.
    QTest::qWait(50);  // a handover already queued must not install anything
    EXPECT_FALSE(audio_.selectedURL().has_value());

    // Destroying a loader mid-analysis is safe too.
    auto other = loaderFor(testing::audioFixture("sine-44k-stereo.mp3"));
    other->start();
    // Destroys the loader while its worker may still be analysing.
    other.reset();
    QTest::qWait(50);
    EXPECT_FALSE(audio_.selectedURL().has_value());
}

}  // namespace
}  // namespace tess
