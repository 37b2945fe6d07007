#include "export/FramePreview.h"
#include "export/MuxProgress.h"
#include "export/RenderSpeed.h"
#include "export/VideoFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess {
namespace {

TEST(VideoFormat, BitRateFollowsThePixelRate) {
    struct Case {
        VideoFormat format;
        std::int64_t bitRate;
    };
    const Case cases[] = {
        // Around the threshold of 28 million pixels a second, where the two rules meet.
        {{1000, 1000, 28}, 4'000'000},
        {{3'999'999, 1, 7}, 4'000'000},
        {{1280, 720, 24}, 4'000'000},
        {{1280, 720, 60}, 7'899'428},
        {{1280, 720, 120}, 15'798'857},
        {{1920, 1080, 24}, 7'109'485},
        {{1920, 1080, 30}, 8'886'857},
        {{1920, 1080, 60}, 17'773'714},
        {{1920, 1080, 120}, 24'000'000},
        {{960, 720, 60}, 5'924'571},
        {{1080, 1440, 24}, 5'332'114},
        {{2880, 2160, 24}, 21'328'457},
        {{720, 720, 30}, 4'000'000},
        {{720, 720, 60}, 4'443'428},
        {{1080, 1080, 30}, 4'998'857},
        {{2160, 2160, 24}, 15'996'342},
        // 168 million pixels a second is where the cap starts.
        {{168'000'000, 1, 1}, 24'000'000},
        {{167'999'993, 1, 1}, 23'999'999},
        {{3840, 2160, 60}, 24'000'000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.format.bitRate(), c.bitRate)
            << c.format.width << "x" << c.format.height << "@" << c.format.fps;
    }
    EXPECT_EQ((VideoFormat{1920, 1080, 30}.keyframeInterval()), 60);
    EXPECT_EQ((VideoFormat{1920, 1080, 24}.keyframeInterval()), 48);
}

TEST(VideoFormat, TotalFramesCoverTheDuration) {
    struct Case {
        double duration;
        std::int64_t fps;
        std::int64_t frames;
    };
    const Case cases[] = {
        {15.0, 30, 450},
        {10.01, 24, 241},
        {240.000000001 / 24, 24, 240},
        {180.0, 30, 5400},
        {180.0, 60, 10800},
        {3600.0, 30, 108000},
        {86400.0, 120, 10368000},
        {0.000000001 / 30, 30, 0},
        {0.0, 30, 0},
        {1.0 / 24 + 1e-6, 24, 2},
        {-1.0, 30, 0},
        {std::nan(""), 30, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VideoFormat::totalFrames(c.duration, c.fps), c.frames)
            << c.duration << " s at " << c.fps;
    }
}

TEST(VideoFormat, SupportedValues) {
    for (const std::int64_t fps : {24, 30, 60, 120}) {
        EXPECT_TRUE(isSupportedFrameRate(fps));
    }
    for (const std::int64_t fps : {0, 25, 29, 50, 59, 240, -30}) {
        EXPECT_FALSE(isSupportedFrameRate(fps)) << fps;
    }
    for (const std::int64_t resolution : {720, 1080, 2160}) {
        EXPECT_TRUE(isSupportedResolution(resolution));
    }
    for (const std::int64_t resolution : {0, 480, 1440, 4320, -720}) {
        EXPECT_FALSE(isSupportedResolution(resolution)) << resolution;
    }
}

// The first speed sample is the raw rate; later ones move 35 % of the way; samples come at most
// every half second; the time left exists only while frames remain.
TEST(RenderSpeed, SmoothsSamplesAndEstimatesTheRest) {
    RenderSpeed speed(100.0);
    EXPECT_FALSE(speed.frameDone(1, 100.2));
    EXPECT_EQ(speed.framesPerSecond(), 0.0);
    EXPECT_EQ(speed.remaining(std::nullopt, 1, 100), std::nullopt);

    EXPECT_TRUE(speed.frameDone(5, 100.5));
    EXPECT_DOUBLE_EQ(speed.framesPerSecond(), 10.0);
    EXPECT_FALSE(speed.frameDone(6, 100.9));
    EXPECT_DOUBLE_EQ(speed.framesPerSecond(), 10.0);

    // 15 frames in the next second: 20 frames/s raw, 0.35 × 20 + 0.65 × 10 smoothed.
    EXPECT_TRUE(speed.frameDone(25, 101.5));
    EXPECT_DOUBLE_EQ(speed.framesPerSecond(), 13.5);

    EXPECT_DOUBLE_EQ(speed.remaining(std::nullopt, 25, 52).value(), 2.0);
    // No frame left: the previous estimate stays as it was.
    EXPECT_EQ(speed.remaining(7.0, 52, 52), 7.0);
    EXPECT_EQ(speed.remaining(std::nullopt, 52, 52), std::nullopt);
}

TEST(MuxProgress, RisesWithTheSamplesAtMostTenTimesASecond) {
    MuxProgress progress(0.85, 10.0, 0.0);
    // Too soon after the start.
    EXPECT_EQ(progress.sampleWritten(1.0, 0.05), std::nullopt);
    EXPECT_DOUBLE_EQ(progress.sampleWritten(5.0, 0.1).value(), 0.85 + 0.14 * 0.5);
    EXPECT_EQ(progress.sampleWritten(6.0, 0.15), std::nullopt);
    // An earlier sample never lowers it; a time that is not a number changes nothing.
    EXPECT_DOUBLE_EQ(progress.sampleWritten(2.0, 0.3).value(), 0.85 + 0.14 * 0.5);
    EXPECT_EQ(progress.sampleWritten(std::nan(""), 0.5), std::nullopt);
    // Past the end it stops at 0.99.
    EXPECT_DOUBLE_EQ(progress.sampleWritten(20.0, 0.7).value(), 0.99);

    // Starting above the band (a late frame loop value) never goes down either.
    MuxProgress high(0.95, 10.0, 0.0);
    EXPECT_DOUBLE_EQ(high.sampleWritten(0.0, 1.0).value(), 0.95);
}

TEST(FramePreview, FitsFourHundredEightyPixels) {
    struct Case {
        int width, height;
        FramePreview::Size size;
    };
    const Case cases[] = {{1080, 1920, {270, 480}}, {720, 720, {480, 480}},
                          {1280, 720, {480, 270}},  {100, 50, {100, 50}},
                          {1, 5000, {1, 480}},      {3840, 2160, {480, 270}}};
    for (const Case& c : cases) {
        EXPECT_EQ(FramePreview::sizeFor(c.width, c.height), c.size) << c.width << "x" << c.height;
    }
    BgraFrame frame(1280, 720);
    std::fill(frame.pixels.begin(), frame.pixels.end(), std::uint8_t{200});
    const QImage preview = FramePreview::of(frame);
    EXPECT_EQ(preview.size(), QSize(480, 270));
    EXPECT_EQ(preview.pixelColor(100, 100), QColor(200, 200, 200));

    // A small frame is copied as it is, and the copy outlives the frame's buffer.
    QImage small;
    {
        BgraFrame tiny(100, 50);
        std::fill(tiny.pixels.begin(), tiny.pixels.end(), std::uint8_t{90});
        small = FramePreview::of(tiny);
    }
    EXPECT_EQ(small.size(), QSize(100, 50));
    EXPECT_EQ(small.pixelColor(99, 49), QColor(90, 90, 90));
}

}  // namespace
}  // namespace tess
