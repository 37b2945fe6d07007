#include "ExportFixtures.h"
#include "MediaReadback.h"
#include "export/H264Writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

namespace tess {
namespace {

using testing::freshFolder;
using testing::probe;
using testing::streamOf;

struct RateCase {
    int fps;
    double duration;
};

class H264WriterRates : public ::testing::TestWithParam<RateCase> {};

// Every supported rate: the stream is what players and sites expect (H.264 High, 4:2:0, BT.709
// limited range), every frame is there with its exact time, key frames come at least every two
// seconds and the video lasts exactly the duration, also when that ends inside a frame period.
TEST_P(H264WriterRates, WritesExactFramesAndTags) {
    const RateCase rate = GetParam();
    const auto file = freshFolder("rates") / "frames.mp4";
    const VideoFormat format{64, 36, rate.fps};
    ASSERT_EQ(testing::writeVideo(file, format, rate.duration), std::nullopt);

    const auto probed = probe(file);
    const auto video = streamOf(probed, "video");
    ASSERT_FALSE(video.is_null());
    EXPECT_EQ(testing::streamCount(probed, "audio"), 0);
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["profile"], "High");
    EXPECT_EQ(video["pix_fmt"], "yuv420p");
    EXPECT_EQ(video["color_range"], "tv");
    EXPECT_EQ(video["color_space"], "bt709");
    EXPECT_EQ(video["color_transfer"], "bt709");
    EXPECT_EQ(video["color_primaries"], "bt709");
    EXPECT_EQ(video["width"], 64);
    EXPECT_EQ(video["height"], 36);
    // No B-frames: the encoder holds no frames back to code a later one first (its memory).
    EXPECT_EQ(video["has_b_frames"], 0);

    const std::int64_t total = VideoFormat::totalFrames(rate.duration, rate.fps);
    EXPECT_EQ(std::stoll(video["nb_frames"].get<std::string>()), total);
    EXPECT_NEAR(std::stod(video["duration"].get<std::string>()), rate.duration, 1.0 / 60000);

    const auto timings = testing::packets(file, "video");
    ASSERT_EQ(static_cast<std::int64_t>(timings.size()), total);
    std::int64_t lastKey = -1;
    for (std::int64_t i = 0; i < total; ++i) {
        const auto& timing = timings[static_cast<std::size_t>(i)];
        EXPECT_NEAR(timing.pts, static_cast<double>(i) / rate.fps, 1e-6) << "frame " << i;
        if (timing.key) {
            lastKey = i;
        }
        EXPECT_LT(i - lastKey, 2 * rate.fps) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, H264WriterRates,
                         ::testing::Values(RateCase{24, 0.51}, RateCase{30, 2.5}, RateCase{60, 1.0},
                                           RateCase{120, 0.5}),
                         [](const auto& info) { return std::to_string(info.param.fps); });

// Frames come out in the order they went in, none lost, right side up, in BT.709 colours:
// BT.601 would put pure red at luma 81 instead of 63.
TEST(H264Writer, KeepsOrderOrientationAndColours) {
    const auto folder = freshFolder("colours");
    const VideoFormat format{64, 64, 24};

    const auto greys = folder / "greys.mp4";
    ASSERT_EQ(testing::writeVideo(greys, format, 0.5), std::nullopt);
    const auto pictures = testing::decodedPictures(greys);
    ASSERT_EQ(pictures.size(), 12U);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Full-range grey g is 16 + g × 219 / 255 in limited range.
        const double expected = 16.0 + testing::greyOf(static_cast<std::int64_t>(i)) * 219.0 / 255;
        EXPECT_NEAR(pictures[i].y, expected, 2.0) << "frame " << i;
    }

    struct Colour {
        std::uint8_t r, g, b;
        double y, cb, cr;
    };
    for (const Colour colour :
         {Colour{255, 0, 0, 63, 102, 240}, Colour{0, 255, 0, 173, 42, 26},
          Colour{0, 0, 255, 32, 240, 118}, Colour{255, 255, 255, 235, 128, 128}}) {
        const auto file = folder / "colour.mp4";
        ASSERT_EQ(testing::writeVideo(file, format, 1.0 / 24, false,
                                      [&](std::int64_t) {
                                          return testing::solidFrame(64, 64, colour.r, colour.g,
                                                                     colour.b);
                                      }),
                  std::nullopt);
        const auto decoded = testing::decodedPictures(file);
        ASSERT_EQ(decoded.size(), 1U);
        EXPECT_NEAR(decoded[0].y, colour.y, 2.0) << int(colour.r) << int(colour.g) << int(colour.b);
        EXPECT_NEAR(decoded[0].cb, colour.cb, 2.0);
        EXPECT_NEAR(decoded[0].cr, colour.cr, 2.0);
    }

    const auto upright = folder / "upright.mp4";
    ASSERT_EQ(testing::writeVideo(upright, format, 1.0 / 24, false,
                                  [](std::int64_t) {
                                      BgraFrame frame = testing::solidFrame(64, 64, 0, 0, 0);
                                      // The top rows white.
                                      std::fill_n(frame.pixels.begin(), 16 * 64 * 4, 255);
                                      return frame;
                                  }),
              std::nullopt);
    const auto decoded = testing::decodedPictures(upright);
    ASSERT_EQ(decoded.size(), 1U);
    EXPECT_GT(decoded[0].topY, 200.0);
    EXPECT_LT(decoded[0].bottomY, 30.0);
}

// A finished video has its index in front (it is then ready for streaming); the frames file the
// soundtrack is added to does not need it.
TEST(H264Writer, PutsTheIndexInFrontWhenAsked) {
    const auto folder = freshFolder("faststart");
    ASSERT_EQ(testing::writeVideo(folder / "front.mp4", {64, 36, 30}, 0.5, true), std::nullopt);
    const auto boxes = testing::topLevelBoxes(folder / "front.mp4");
    const auto moov = std::ranges::find(boxes, "moov");
    const auto mdat = std::ranges::find(boxes, "mdat");
    ASSERT_NE(moov, boxes.end());
    ASSERT_NE(mdat, boxes.end());
    EXPECT_LT(moov, mdat);
}

TEST(H264Writer, ReportsAFileThatCannotBeCreated) {
    const auto folder = freshFolder("missing");
    H264Settings settings;
    settings.format = {64, 36, 30};
    settings.duration = 1.0;
    settings.preset = H264Writer::kExportPreset;
    const auto opened = H264Writer::open(folder / "absent" / "frames.mp4", settings);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, "No such file or directory");
}

}  // namespace
}  // namespace tess
