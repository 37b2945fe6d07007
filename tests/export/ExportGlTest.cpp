#include "ExportFixtures.h"
#include "ExportTestKit.h"
#include "MediaReadback.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tess {
namespace {

// The application's own renderer end to end: LED Corridor for one second of a soundtrack, at the
// smallest format offered. The video decodes, has every frame, and shows a moving picture.
TEST(ExportWithRenderer, RendersASceneIntoAPlayableVideo) {
    testing::ExportBench bench("gl", {}, true);
    bench.controller->setAspect(SocialAspect::square);
    bench.controller->setResolution(720);
    bench.controller->setFps(24);
    const auto soundtrack = bench.folder / "song.wav";
    testing::writeTone(soundtrack, 44100, 2, 1.0, 110.0, 0.8);
    const auto destination = bench.folder / "corridor.mp4";
    bench.run(soundtrack, destination);

    ASSERT_EQ(bench.controller->status(), "Saved corridor.mp4");
    const auto pictures = testing::decodedPictures(destination);
    ASSERT_EQ(pictures.size(), 24U);
    const auto [darkest, brightest] = std::ranges::minmax(pictures, {}, &testing::PlaneMeans::y);
    // Not black, and not one still picture.
    EXPECT_GT(brightest.y, 20.0);
    EXPECT_GT(brightest.y - darkest.y, 0.2);
    EXPECT_EQ(testing::streamCount(testing::probe(destination), "audio"), 1);
    EXPECT_TRUE(bench.scratchEntries().empty());
}

}  // namespace
}  // namespace tess
