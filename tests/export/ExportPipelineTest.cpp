#include "AudioTestSupport.h"
#include "ExportFixtures.h"
#include "ExportTestKit.h"
#include "MediaReadback.h"
#include "audio/AudioDecoder.h"
#include "audio/SoundtrackAnalyzer.h"
#include "export/ExportStrings.h"
#include "platform/MainLoop.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include <fstream>

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::ExportBench;
using testing::probe;
using testing::streamOf;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Exports run at 720p (the smallest format offered) in the square shape at 24 fps.
void smallFormat(SocialExportController& controller) {
    controller.setAspect(SocialAspect::square);
    controller.setResolution(720);
    controller.setFps(24);
}

TEST(ExportPipeline, SilentExportIsFifteenSecondsWithoutSound) {
    ExportBench bench("silent");
    smallFormat(*bench.controller);
    const fs::path destination = bench.folder / "silent.mp4";
    bench.run(std::nullopt, destination);

    ASSERT_EQ(bench.controller->status(), "Saved silent.mp4");
    const auto probed = probe(destination);
    EXPECT_EQ(testing::streamCount(probed, "audio"), 0);
    const auto video = streamOf(probed, "video");
    EXPECT_EQ(video["width"], 720);
    EXPECT_EQ(video["height"], 720);
    EXPECT_EQ(video["nb_frames"], "360");
    EXPECT_NEAR(std::stod(video["duration"].get<std::string>()), 15.0, 1.0 / 60000);
    const auto boxes = testing::topLevelBoxes(destination);
    EXPECT_LT(std::ranges::find(boxes, "moov"), std::ranges::find(boxes, "mdat"));
    EXPECT_FALSE(bench.statuses.contains(QString::fromUtf8("Adding soundtrack…")));
    EXPECT_EQ(bench.controller->renderedFrames(), 360);
    EXPECT_EQ(bench.controller->totalFrames(), 360);
    EXPECT_TRUE(bench.scratchEntries().empty());
    // Without a soundtrack every frame hears silence.
    for (const auto& frame : bench.log->frames) {
        EXPECT_EQ(frame.features, AudioFeatures::silence());
    }
}

// The whole road of an export with a soundtrack: every status in order, progress that only
// rises and ends at 1, a file with both tracks, and the frames in order (each frame's grey).
TEST(ExportPipeline, SoundtrackExportPublishesEveryStep) {
    ExportBench bench("soundtrack");
    smallFormat(*bench.controller);
    const fs::path soundtrack = bench.folder / "song.wav";
    testing::writeTone(soundtrack, 48000, 1, 1.0);
    const fs::path destination = bench.folder / "video.mp4";
    bench.run(soundtrack, destination);

    QStringList expected{QString::fromUtf8("Preparing export…")};
    for (int i = 1; i <= 24; ++i) {
        expected << QString("Rendering frame %1 of 24").arg(i);
    }
    expected << QString::fromUtf8("Finishing video…") << QString::fromUtf8("Adding soundtrack…")
             << "Saved video.mp4";
    EXPECT_EQ(bench.statuses, expected);
    EXPECT_TRUE(std::ranges::is_sorted(bench.progress));
    EXPECT_EQ(bench.controller->progress(), 1.0);
    EXPECT_EQ(bench.controller->exportedURL(), destination);
    EXPECT_FALSE(bench.controller->isExporting());
    EXPECT_EQ(bench.controller->estimatedSecondsRemaining(), std::nullopt);
    const auto firstSave = bench.controller->successfulSaveID();
    ASSERT_TRUE(firstSave.has_value());
    EXPECT_EQ(firstSave->size(), 36U);

    const auto probed = probe(destination);
    EXPECT_EQ(testing::streamCount(probed, "audio"), 1);
    EXPECT_NEAR(std::stod(streamOf(probed, "video")["duration"].get<std::string>()), 1.0,
                1.0 / 60000);
    const auto pictures = testing::decodedPictures(destination);
    ASSERT_EQ(pictures.size(), 24U);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_NEAR(pictures[i].y,
                    16.0 + testing::greyOf(static_cast<std::int64_t>(i)) * 219.0 / 255, 2.0);
    }
    // The frames' audio comes from the soundtrack at each frame's time.
    ASSERT_EQ(bench.log->frames.size(), 24U);
    EXPECT_DOUBLE_EQ(bench.log->frames[12].time, 0.5);
    EXPECT_GT(bench.log->frames[12].features.swell + bench.log->frames[12].features.bands[5], 0.0F);
    EXPECT_EQ(bench.log->frames[0].projectMFramesPerSecond, 24);
    // The last frame's preview, made to at most 480 pixels.
    EXPECT_EQ(bench.controller->framePreview().size(), QSize(480, 480));
    EXPECT_EQ(bench.controller->framePreview().pixelColor(10, 10).red(), testing::greyOf(23));
    EXPECT_TRUE(bench.scratchEntries().empty());

    // A second success gets a new id; a failure keeps it.
    bench.run(soundtrack, destination);
    ASSERT_EQ(bench.controller->status(), "Saved video.mp4");
    const auto secondSave = bench.controller->successfulSaveID();
    EXPECT_NE(secondSave, firstSave);
    bench.controller->setFps(25);
    bench.run(soundtrack, destination);
    EXPECT_EQ(bench.controller->successfulSaveID(), secondSave);
    EXPECT_EQ(bench.controller->exportedURL(), std::nullopt);
}

// An MP3's header counts the encoder's delay and padding, and an M4A's last AAC frame is padded:
// the video, its frame count and its sound last exactly as long as the samples the decoder
// gives, as the analysis and the Studio timeline hear the song.
TEST(ExportPipeline, AnEncodedSongLastsExactlyItsDecodedSamples) {
    ExportBench bench("encoded song");
    // 1.24 s: 29.76 frames at 24 fps, where the MP3 header's length (some 30 ms more) makes 31.
    constexpr std::int64_t kSamples = 54684;
    constexpr double kSeconds = static_cast<double>(kSamples) / 44100;
    for (const std::string name : {"song.mp3", "song.m4a"}) {
        SCOPED_TRACE(name);
        const fs::path song = bench.folder / name;
        testing::encodeTone(song, kSeconds);
        const auto decoded = AudioDecoder::decode(song);
        ASSERT_TRUE(decoded);
        EXPECT_EQ((*decoded)->frames(), kSamples);

        smallFormat(*bench.controller);
        const fs::path destination = bench.folder / (name + ".mp4");
        bench.run(song, destination);
        ASSERT_EQ(bench.controller->status().toStdString(), "Saved " + name + ".mp4");
        EXPECT_EQ(bench.controller->totalFrames(), 30);
        EXPECT_EQ(bench.log->frames.size(), 30U);
        bench.log->frames.clear();
        const auto probed = probe(destination);
        for (const auto& length :
             {streamOf(probed, "video")["duration"], streamOf(probed, "audio")["duration"],
              probed["format"]["duration"]}) {
            EXPECT_NEAR(std::stod(length.get<std::string>()), kSeconds, 1.0 / 44100) << length;
        }
        EXPECT_EQ(testing::decodedPictures(destination).size(), 30U);
        const auto sound = AudioDecoder::decode(destination);
        ASSERT_TRUE(sound);
        EXPECT_EQ((*sound)->frames(), kSamples);
    }
}

// The window hands in the analysis of the song it plays: the export draws from it rather than
// decoding and analysing the file a second time. The analysis given here is of a shorter song
// than the file, so the frames show which one the export used; without a soundtrack an analysis
// counts for nothing.
TEST(ExportPipeline, DrawsFromTheSongsAnalysisItIsGiven) {
    ExportBench bench("given analysis");
    smallFormat(*bench.controller);
    const fs::path soundtrack = bench.folder / "song.wav";
    testing::writeTone(soundtrack, 44100, 2, 1.0);
    const fs::path shorter = bench.folder / "shorter.wav";
    testing::writeTone(shorter, 44100, 2, 0.5);
    const auto analysis = SoundtrackAnalyzer::open(shorter);
    ASSERT_TRUE(analysis);

    bench.controller->exportVideo(soundtrack, bench.render, bench.folder / "video.mp4", {}, {},
                                  *analysis);
    bench.waitUntilIdle();
    ASSERT_EQ(bench.controller->status(), "Saved video.mp4");
    EXPECT_EQ(bench.controller->totalFrames(), 12);
    ASSERT_EQ(bench.log->frames.size(), 12U);
    const auto expected = (*analysis)->frame(bench.log->frames[6].time, 0.0, 0.5);
    ASSERT_TRUE(expected);
    EXPECT_EQ(bench.log->frames[6].features, *expected);
    // The finished run holds on to no song.
    EXPECT_EQ(analysis->use_count(), 1);

    bench.log->frames.clear();
    bench.controller->exportVideo(std::nullopt, bench.render, bench.folder / "silent.mp4", {}, {},
                                  *analysis);
    bench.waitUntilIdle();
    ASSERT_EQ(bench.controller->status(), "Saved silent.mp4");
    EXPECT_EQ(bench.controller->totalFrames(), 360);
    EXPECT_EQ(bench.log->frames[6].features, AudioFeatures::silence());
}

// Refusals before anything is made: each ends with its message, leaves the scratch folder
// empty and the file already at the destination as it was.
TEST(ExportPipeline, RefusesBeforeMakingAnything) {
    ExportBench bench("refusals");
    const fs::path destination = bench.folder / "existing.mp4";
    std::ofstream(destination) << "an earlier video";
    const fs::path soundtrack = bench.folder / "song.wav";
    testing::writeTone(soundtrack, 44100, 2, 1.0);
    const fs::path text = bench.folder / "notes.mp3";
    std::ofstream(text) << "just words";
    fs::create_directories(bench.folder / "links");
    fs::create_symlink(soundtrack, bench.folder / "links" / "song-link.wav");
    fs::create_hard_link(soundtrack, bench.folder / "hard-link.wav");
    const fs::path empty = bench.folder / "empty.wav";
    testing::writeWav(empty, testing::Signal{44100, 2, {}});
    // The built-in song with a length header that promises more than a day.
    const fs::path endless = bench.folder / "endless.mp3";
    testing::writeStatedLength(endless, 90'000'000);
    struct Case {
        std::string name;
        std::function<void()> setUp;
        std::optional<fs::path> soundtrack;
        fs::path destination;
        std::vector<StudioSegment> segments;
        std::string status;
    };
    const std::string formatText =
        "Export failed: Choose 720p, 1080p, or 4K and 24, 30, 60, or 120 fps (Experimental)";
    const std::string sameFile = "Export failed: The output file must differ from the soundtrack";
    const Case cases[] = {
        {"timeline",
         {},
         soundtrack,
         destination,
         {{0.5, 2.0, 101, std::nullopt}},
         "Export failed: Studio timeline is invalid"},
        {"fps 25", [&] { bench.controller->setFps(25); }, soundtrack, destination, {}, formatText},
        {"resolution 1440",
         [&] { bench.controller->setResolution(1440); },
         soundtrack,
         destination,
         {},
         formatText},
        {"same path", {}, destination, destination, {}, sameFile},
        {"dot segments",
         {},
         bench.folder / "links" / ".." / "song.wav",
         bench.folder / "." / "song.wav",
         {},
         sameFile},
        {"symbolic link", {}, bench.folder / "links" / "song-link.wav", soundtrack, {}, sameFile},
        {"hard link", {}, bench.folder / "hard-link.wav", soundtrack, {}, sameFile},
        {"not audio",
         {},
         text,
         destination,
         {},
         "Export failed: " + SoundtrackAnalyzer::open(text).error().message},
        {"longer than a day",
         {},
         endless,
         destination,
         {},
         "Export failed: Soundtrack must be shorter than 24 hours"},
        {"missing folder",
         {},
         soundtrack,
         bench.folder / "absent" / "video.mp4",
         {},
         "Export failed: Cannot save “" + (bench.folder / "absent" / "video.mp4").string() +
             "”: No such file or directory"},
        {"folder as file",
         {},
         soundtrack,
         bench.folder / "links",
         {},
         "Export failed: Cannot save “" + (bench.folder / "links").string() + "”: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench.controller->setAspect(SocialAspect::square);
        bench.controller->setResolution(720);
        bench.controller->setFps(24);
        if (c.setUp) {
            c.setUp();
        }
        bench.log->frames.clear();
        bench.run(c.soundtrack, c.destination, c.segments);
        EXPECT_EQ(bench.controller->status().toStdString(), c.status);
        EXPECT_EQ(bench.controller->progress(), 0.0);
        EXPECT_TRUE(bench.log->frames.empty());
        EXPECT_TRUE(bench.scratchEntries().empty());
        EXPECT_EQ(contents(destination), "an earlier video");
        EXPECT_EQ(contents(soundtrack).size(), fs::file_size(bench.folder / "hard-link.wav"));
    }
}

// Every visualizer the video shows is readied before the first frame: one that cannot draw ends
// the export at once, naming its section (or the one visualizer), with nothing rendered or left.
TEST(ExportPipeline, RefusesAVisualizerThatCannotDrawBeforeTheFirstFrame) {
    ExportBench bench("preflight");
    const fs::path destination = bench.folder / "existing.mp4";
    std::ofstream(destination) << "an earlier video";
    const fs::path soundtrack = bench.folder / "song.wav";
    testing::writeTone(soundtrack, 44100, 2, 1.0);
    const auto& names = RenderState::nativeSceneNames();
    const std::string broken = "Shader “ledCorridor” could not be built";
    struct Case {
        std::string name;
        std::vector<StudioSegment> segments;
        int liveScene;
        int failing;
        std::string status;
        std::vector<int> prepared;
    };
    const Case cases[] = {
        {"third section",
         {{0.0, 0.25, 102, std::nullopt},
          {0.25, 0.5, 102, std::nullopt},
          {0.5, 0.75, 101, std::nullopt},
          {0.75, 1.0, 101, std::nullopt}},
         102,
         101,
         "Export failed: Section 3 (“" + names[101] + "”) cannot be drawn: " + broken,
         {102, 101}},
        {"retired scene's replacement",
         {{0.0, 0.5, 102, std::nullopt}, {0.5, 1.0, 4, std::nullopt}},
         102,
         101,
         "Export failed: Section 2 (“" + names[101] + "”) cannot be drawn: " + broken,
         {102, 101}},
        {"the one visualizer",
         {},
         101,
         101,
         "Export failed: “" + names[101] + "” cannot be drawn: " + broken,
         {101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        smallFormat(*bench.controller);
        bench.log->frames.clear();
        bench.log->preparedScenes.clear();
        bench.log->sceneFailures = {{c.failing, broken}};
        bench.render.setScene(c.liveScene);
        bench.run(soundtrack, destination, c.segments);
        EXPECT_EQ(bench.controller->status().toStdString(), c.status);
        EXPECT_EQ(bench.log->preparedScenes, c.prepared);
        EXPECT_TRUE(bench.log->frames.empty());
        EXPECT_EQ(bench.controller->totalFrames(), 0);
        EXPECT_EQ(bench.controller->progress(), 0.0);
        EXPECT_TRUE(bench.scratchEntries().empty());
        EXPECT_EQ(contents(destination), "an earlier video");
    }
    // The same timeline draws once its visualizers can.
    bench.log->sceneFailures.clear();
    bench.log->preparedScenes.clear();
    bench.run(soundtrack, destination, cases[0].segments);
    EXPECT_EQ(bench.controller->status(), "Saved existing.mp4");
    EXPECT_EQ(bench.log->preparedScenes, (std::vector<int>{102, 101}));
    EXPECT_EQ(bench.log->frames.size(), 24U);
}

// A work folder that an earlier run left behind (it crashed, the power went) is gone once the
// controller of the next run starts.
TEST(ExportPipeline, StartingSweepsWorkFoldersOfEarlierRuns) {
    const fs::path scratch = testing::freshFolder("sweep at start");
    const fs::path stale = scratch / "Tessaluvine-export-00000000-0000-4000-8000-000000000000";
    fs::create_directories(stale);
    std::ofstream(stale / "frames.mp4") << "half a video";
    auto settings = SettingsStore::inMemory();
    SocialExportController::Options options;
    options.scratchDirectory = scratch;
    SocialExportController controller(MainLoop::qt(), *settings, options);
    EXPECT_FALSE(fs::exists(stale));
}

TEST(ExportPipeline, AMissingScratchFolderFailsWithTheSystemsWords) {
    ExportBench bench("no scratch");
    smallFormat(*bench.controller);
    fs::remove_all(bench.scratch);
    bench.run(std::nullopt, bench.folder / "video.mp4");
    EXPECT_TRUE(bench.controller->status().startsWith("Export failed: Cannot create the folder"));
    EXPECT_TRUE(bench.controller->status().endsWith(": No such file or directory"));
    EXPECT_FALSE(fs::exists(bench.folder / "video.mp4"));
}

// Cancelling at any stage ends with "Export cancelled", the destination as it was and no work
// folder; a second export while one runs changes nothing.
TEST(ExportPipeline, CancelsAtEveryStage) {
    ExportBench bench("cancel");
    smallFormat(*bench.controller);
    const fs::path soundtrack = bench.folder / "song.wav";
    testing::writeTone(soundtrack, 44100, 2, 2.0);
    const fs::path destination = bench.folder / "existing.mp4";
    std::ofstream(destination) << "an earlier video";

    const QString stages[] = {QString::fromUtf8("Preparing export…"), "Rendering frame 5 of 48",
                              QString::fromUtf8("Finishing video…"),
                              QString::fromUtf8("Adding soundtrack…")};
    for (const QString& stage : stages) {
        SCOPED_TRACE(stage.toStdString());
        bool second = false;
        const auto connection =
            QObject::connect(bench.controller.get(), &SocialExportController::statusChanged, [&] {
                if (bench.controller->status() != stage) {
                    return;
                }
                if (!second) {
                    second = true;
                    bench.controller->exportVideo(std::nullopt, bench.render,
                                                  bench.folder / "other.mp4");
                }
                bench.controller->cancel();
            });
        bench.run(soundtrack, destination);
        QObject::disconnect(connection);
        EXPECT_EQ(bench.controller->status(), "Export cancelled");
        EXPECT_TRUE(bench.statuses.contains(QString::fromUtf8("Cancelling…")));
        EXPECT_FALSE(bench.statuses.contains("Saved existing.mp4"));
        EXPECT_EQ(bench.controller->exportedURL(), std::nullopt);
        EXPECT_EQ(contents(destination), "an earlier video");
        EXPECT_FALSE(fs::exists(bench.folder / "other.mp4"));
        EXPECT_TRUE(bench.scratchEntries().empty());
    }
    // Idle, cancel changes nothing at all.
    const QString before = bench.controller->status();
    bench.controller->cancel();
    EXPECT_EQ(bench.controller->status(), before);
}

// Quitting in the middle of an export stops it at once and leaves nothing behind.
TEST(ExportPipeline, QuittingCancelsAndCleansUp) {
    ExportBench bench("quit");
    smallFormat(*bench.controller);
    const fs::path destination = bench.folder / "video.mp4";
    QObject::connect(bench.controller.get(), &SocialExportController::renderedFramesChanged, [&] {
        if (bench.controller->renderedFrames() == 3) {
            // As the application does: from its event loop, between two steps of the export.
            QTimer::singleShot(
                0, [] { QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"); });
        }
    });
    bench.controller->exportVideo(std::nullopt, bench.render, destination);
    bench.waitUntilIdle();
    EXPECT_FALSE(bench.controller->isExporting());
    EXPECT_EQ(bench.controller->status(), "Export cancelled");
    EXPECT_LT(bench.controller->renderedFrames(), 10);
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(bench.scratchEntries().empty());
}

TEST(ExportPipeline, ARendererErrorEndsTheExportWhereItHappened) {
    ExportBench bench("render error");
    smallFormat(*bench.controller);
    bench.log->failAt = 6;
    bench.run(std::nullopt, bench.folder / "video.mp4");
    EXPECT_EQ(bench.controller->status(), "Export failed: Offline GPU render failed: device lost");
    EXPECT_DOUBLE_EQ(bench.controller->progress(), 6 * 0.85 / 360);
    EXPECT_EQ(bench.controller->renderedFrames(), 6);
    EXPECT_FALSE(fs::exists(bench.folder / "video.mp4"));
    EXPECT_TRUE(bench.scratchEntries().empty());

    bench.log->failAt.reset();
    bench.log->prepareFailure = "Export dimensions must be between 1 and 8192 pixels";
    bench.run(std::nullopt, bench.folder / "video.mp4");
    EXPECT_EQ(bench.controller->status(),
              "Export failed: Export dimensions must be between 1 and 8192 pixels");
    EXPECT_TRUE(bench.scratchEntries().empty());
}

// A sink that takes the first frames and then holds on to one until released, or fails.
class StallingSink final : public FrameSink {
public:
    explicit StallingSink(std::optional<std::string> failure) : failure_(std::move(failure)) {}
    ExportStatus append(const BgraFrame&, std::int64_t index) override {
        if (index < 2) {
            return std::nullopt;
        }
        if (failure_) {
            return ExportError(*failure_);
        }
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return release_; });
        return std::nullopt;
    }
    ExportStatus finish() override { return std::nullopt; }
    void release() {
        {
            const std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }

private:
    std::optional<std::string> failure_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

TEST(ExportPipeline, AStalledOrFailingEncoderEndsTheExport) {
    for (const std::optional<std::string>& failure :
         {std::optional<std::string>(), std::optional<std::string>("No space left on device")}) {
        SocialExportController::Options options;
        options.encoderStallLimit = std::chrono::milliseconds(300);
        StallingSink* sink = nullptr;
        options.videoWriter = [&](const fs::path&, const H264Settings&) {
            auto made = std::make_unique<StallingSink>(failure);
            sink = made.get();
            return Expected<std::unique_ptr<FrameSink>, ExportError>(std::move(made));
        };
        ExportBench bench("stall", options);
        smallFormat(*bench.controller);
        // Released once the export has given up, so the encoder thread can be joined.
        QObject::connect(bench.controller.get(), &SocialExportController::statusChanged, [&] {
            if (bench.controller->status().startsWith("Export failed")) {
                sink->release();
            }
        });
        bench.run(std::nullopt, bench.folder / "video.mp4");
        EXPECT_EQ(bench.controller->status().toStdString(),
                  "Export failed: " + failure.value_or("Video encoder timed out"));
        EXPECT_TRUE(bench.scratchEntries().empty());
    }
}

// A soundtrack mux that stops writing (its song on a network folder that went away, say) ends the
// export once it has written nothing for the stall limit: the mux's message, nothing at the
// destination, no work folder, even while the stuck read never returns; and the next export runs.
// A mux that keeps writing, however slowly, is waited for.
TEST(ExportPipeline, AStalledSoundtrackMuxEndsTheExport) {
    std::promise<void> unblock;
    const std::shared_future<void> unblocked = unblock.get_future().share();
    const auto hang = std::make_shared<std::atomic<bool>>(true);
    SocialExportController::Options options;
    constexpr std::chrono::milliseconds kLimit(1500);
    options.muxStallLimit = kLimit;
    options.muxSoundtrack = [hang, unblocked, limit = kLimit](const MuxRequest& request,
                                                              const SoundtrackMuxer::Hooks& hooks) {
        std::ofstream(request.output) << "the first samples";
        hooks.productive();
        if (*hang) {
            unblocked.wait();
            return ExportStatus();
        }
        // Short slow steps, each far inside the limit, kept up for twice the limit: longer
        // than it together however the machine schedules the steps.
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < 2 * limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            hooks.productive();
        }
        return SoundtrackMuxer::mux(request, hooks);
    };
    ExportBench bench("mux stall", options);
    smallFormat(*bench.controller);
    const fs::path soundtrack = bench.folder / "song.wav";
    testing::writeTone(soundtrack, 44100, 2, 1.0);
    const fs::path destination = bench.folder / "video.mp4";

    bench.run(soundtrack, destination);
    EXPECT_EQ(bench.controller->status(), "Export failed: Soundtrack encoding timed out");
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(bench.scratchEntries().empty());

    *hang = false;
    bench.run(soundtrack, destination);
    EXPECT_EQ(bench.controller->status(), "Saved video.mp4");
    EXPECT_EQ(testing::streamCount(probe(destination), "audio"), 1);
    unblock.set_value();
}

// Studio sections choose each frame's visualizer and look; a visualizer without a stored look
// gets its default one; projectM frames get the soundtrack's PCM window, native frames none.
TEST(ExportPipeline, SectionsChooseTheVisualizerOfEachFrame) {
    ExportBench bench("sections");
    smallFormat(*bench.controller);
    const fs::path soundtrack = bench.folder / "song.wav";
    testing::writeTone(soundtrack, 44100, 2, 1.0);
    VisualPreset first;
    first.speed = 0.25F;
    first.palette = 3;
    VisualPreset retired;
    retired.fog = 0.9F;
    // Scene 4 is retired: LED Corridor (101) draws it, with the look stored for 4.
    const std::vector<StudioSegment> segments{{0.0, 0.25, 101, std::nullopt},
                                              {0.25, 0.5, 101, std::nullopt},
                                              {0.5, 0.75, 102, std::nullopt},
                                              {0.75, 1.0, 4, std::nullopt}};
    bench.render.setSpeed(2.0F);
    bench.render.setPaused(true);
    bench.run(soundtrack, bench.folder / "video.mp4", segments, {{101, first}, {4, retired}});
    ASSERT_EQ(bench.controller->status(), "Saved video.mp4");
    ASSERT_EQ(bench.log->frames.size(), 24U);
    for (const auto& frame : bench.log->frames) {
        SCOPED_TRACE(frame.time);
        const bool middle = frame.time >= 0.5 && frame.time < 0.75;
        const bool last = frame.time >= 0.75;
        EXPECT_EQ(frame.scene, middle ? 102 : 101);
        EXPECT_EQ(frame.look, middle ? VisualPreset::defaults(102) : last ? retired : first);
        EXPECT_EQ(frame.pcmSize, 0U);
        // The live canvas's pause does not freeze the video.
        EXPECT_FALSE(frame.paused);
    }

    // A projectM visualizer without sections: the live look throughout, PCM every frame.
    bench.log->frames.clear();
    const int preset = static_cast<int>(RenderState::nativeSceneNames().size());
    bench.render.setScene(preset);
    bench.run(soundtrack, bench.folder / "video.mp4");
    ASSERT_EQ(bench.log->frames.size(), 24U);
    for (const auto& frame : bench.log->frames) {
        EXPECT_EQ(frame.scene, preset);
        EXPECT_EQ(frame.look.speed, 2.0F);
        EXPECT_EQ(frame.pcmSize, 2048U);
    }
}

// When the last step cannot put the video in place, the finished video is kept and the message
// says where.
TEST(ExportPipeline, KeepsTheFinishedVideoWhenItCannotBeMoved) {
    ExportBench bench("keep");
    smallFormat(*bench.controller);
    const fs::path target = bench.folder / "gone" / "video.mp4";
    fs::create_directories(target.parent_path());
    const fs::path soundtrack = bench.folder / "song.wav";
    testing::writeTone(soundtrack, 44100, 2, 1.0);
    const auto removal =
        QObject::connect(bench.controller.get(), &SocialExportController::statusChanged, [&] {
            if (bench.controller->status() == QString::fromUtf8("Adding soundtrack…")) {
                fs::remove_all(target.parent_path());
            }
        });
    bench.run(soundtrack, target);
    QObject::disconnect(removal);
    const fs::path kept = bench.scratch / "Kept videos" / "video.mp4";
    EXPECT_EQ(bench.controller->status().toStdString(),
              "Export failed: Cannot save “" + target.string() +
                  "”: No such file or directory. The finished video is kept at “" + kept.string() +
                  "”.");
    // The window offers to show it.
    EXPECT_EQ(bench.controller->keptVideo(), kept);
    EXPECT_EQ(bench.scratchEntries(), std::vector<std::string>{"Kept videos"});
    EXPECT_EQ(testing::streamCount(probe(kept), "video"), 1);
    EXPECT_EQ(testing::streamCount(probe(kept), "audio"), 1);
    EXPECT_EQ(fs::status(kept.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    // The next export forgets it; it stays on disk.
    fs::create_directories(target.parent_path());
    bench.run(soundtrack, target);
    EXPECT_EQ(bench.controller->status(), "Saved video.mp4");
    EXPECT_EQ(bench.controller->keptVideo(), std::nullopt);
    EXPECT_TRUE(fs::exists(kept));
}

// Kept videos are removed at start once they are a week old; nothing else in their folder or
// outside it is touched, and no link is followed.
TEST(ExportPipeline, StartingSweepsKeptVideosAWeekOld) {
    const fs::path scratch = testing::freshFolder("kept sweep");
    const fs::path kept = scratch / "Kept videos";
    fs::create_directories(kept / "a folder");
    const fs::path outside = scratch / "elsewhere.mp4";
    std::ofstream(outside) << "not kept";
    const auto now = fs::file_time_type::clock::now();
    const struct {
        std::string name;
        fs::file_time_type written;
        bool stays;
    } files[] = {{"old.mp4", now - std::chrono::hours(24 * 8), false},
                 {"almost a week.mp4", now - std::chrono::hours(24 * 6), true},
                 {"new.mp4", now, true}};
    for (const auto& file : files) {
        std::ofstream(kept / file.name) << "video";
        fs::last_write_time(kept / file.name, file.written);
    }
    fs::create_symlink(outside, kept / "link.mp4");
    fs::last_write_time(outside, now - std::chrono::hours(24 * 30));
    auto settings = SettingsStore::inMemory();
    SocialExportController::Options options;
    options.scratchDirectory = scratch;
    SocialExportController controller(MainLoop::qt(), *settings, options);
    for (const auto& file : files) {
        EXPECT_EQ(fs::exists(kept / file.name), file.stays) << file.name;
    }
    EXPECT_TRUE(fs::is_symlink(kept / "link.mp4"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::is_directory(kept / "a folder"));
}

}  // namespace
}  // namespace tess
