// The forward zoom as a viewer sees it: known pictures put into the frame target, run through the
// real pass at many moments of its cycles, and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "TestCatalogue.h"
#include "renderer/OffscreenGl.h"
#include "renderer/ShaderAssets.h"
#include "renderer/passes/ForwardZoomPass.h"
#include "renderer/passes/PassContext.h"

namespace tess {
namespace {

using testing::sourceShaderFolder;
using testing::TestCatalogue;

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr float kZoomSpeed = 1.5F;
// A channel above this shows on black: a copy faded to a tenth is still seen.
constexpr int kVisible = 24;

// One channel a pixel, bottom row first, as the target holds it.
using Picture = std::vector<std::uint8_t>;

Picture blank() {
    return Picture(static_cast<std::size_t>(kWidth * kHeight), 0);
}

void paint(Picture& picture, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            picture[static_cast<std::size_t>(y * kWidth + x)] = 255;
        }
    }
}

// Groups of touching visible pixels: one per copy of a subject. Each is given by its centre.
std::vector<std::pair<double, double>> subjects(const Picture& picture) {
    std::vector<bool> seen(picture.size(), false);
    std::vector<std::pair<double, double>> found;
    for (std::size_t start = 0; start < picture.size(); ++start) {
        if (seen[start] || picture[start] <= kVisible) {
            continue;
        }
        double sx = 0.0;
        double sy = 0.0;
        int count = 0;
        std::vector<std::size_t> open = {start};
        seen[start] = true;
        while (!open.empty()) {
            const std::size_t at = open.back();
            open.pop_back();
            const int x = static_cast<int>(at) % kWidth;
            const int y = static_cast<int>(at) / kWidth;
            sx += x;
            sy += y;
            ++count;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    const auto next = static_cast<std::size_t>(ny * kWidth + nx);
                    if (nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight && !seen[next] &&
                        picture[next] > kVisible) {
                        seen[next] = true;
                        open.push_back(next);
                    }
                }
            }
        }
        found.emplace_back(sx / count, sy / count);
    }
    return found;
}

class ForwardZoomPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gl_ = new OffscreenGl();
        ASSERT_TRUE(gl_->valid()) << "no OpenGL 3.3 core context";
        ASSERT_TRUE(gl_->makeCurrent());
        catalogue_ = new TestCatalogue(sourceShaderFolder());
        auto assets = compileShaderAssets(*currentGl(), sourceShaderFolder());
        ASSERT_TRUE(assets) << assets.error().text;
        context_ = new PassContext(*currentGl(), *catalogue_, assets.value(), nullptr);
        ASSERT_TRUE(context_->target.ensure(*currentGl(), kWidth, kHeight));
    }
    static void TearDownTestSuite() {
        delete context_;
        delete catalogue_;
        delete gl_;
    }
    void SetUp() override { ASSERT_TRUE(gl_->makeCurrent()); }

    // The picture through the pass at each of the given moments of the animation clock.
    static std::vector<Picture> through(const Picture& picture, float zoomSpeed,
                                        const std::vector<float>& times) {
        GlFunctions& gl = *currentGl();
        ForwardZoomPass pass(*context_);
        std::vector<Picture> frames;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth * kHeight * 4));
        for (const float time : times) {
            for (std::size_t i = 0; i < picture.size(); ++i) {
                std::fill_n(rgba.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, picture[i]);
            }
            gl.glBindTexture(GL_TEXTURE_2D, context_->target.texture());
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                               rgba.data());
            FrameParameters frame;
            frame.width = kWidth;
            frame.height = kHeight;
            frame.inputs.look.zoomSpeed = zoomSpeed;
            frame.time = time;
            const auto status = pass.encode(frame);
            EXPECT_FALSE(status) << status->text;
            gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, context_->target.framebuffer());
            gl.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            Picture out = blank();
            for (std::size_t i = 0; i < out.size(); ++i) {
                out[i] = std::max({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]});
            }
            frames.push_back(std::move(out));
        }
        return frames;
    }

    // The picture through the pass at each of `steps` moments spread over six units of zoom
    // phase, several whole cycles of any zoom a viewer could follow.
    static std::vector<Picture> zoomed(const Picture& picture, int steps = 240) {
        std::vector<float> times;
        for (int step = 0; step < steps; ++step) {
            const float phase = 6.0F * static_cast<float>(step) / static_cast<float>(steps);
            times.push_back(phase / (kZoomSpeed * 0.16F));
        }
        return through(picture, kZoomSpeed, times);
    }

    static inline OffscreenGl* gl_ = nullptr;
    static inline TestCatalogue* catalogue_ = nullptr;
    static inline PassContext* context_ = nullptr;
};

TEST_F(ForwardZoomPicture, ASubjectShowsOnceAndMovesOutwards) {
    Picture picture = blank();
    paint(picture, 66, 40, 69, 43);  // small, bright, up and right of the centre
    const auto frames = zoomed(picture);
    int doubled = 0;
    double nearest = 1e9;
    double farthest = 0.0;
    for (const Picture& frame : frames) {
        const auto found = subjects(frame);
        ASSERT_FALSE(found.empty()) << "the subject left the picture";
        if (found.size() > 1) {
            ++doubled;
            continue;
        }
        const double distance =
            std::hypot(found[0].first - (kWidth - 1) / 2.0, found[0].second - (kHeight - 1) / 2.0);
        nearest = std::min(nearest, distance);
        farthest = std::max(farthest, distance);
    }
    EXPECT_EQ(doubled, 0) << doubled << " of " << frames.size()
                          << " moments show the subject more than once";
    // It is a zoom: the subject drifts away from the centre as the picture grows.
    EXPECT_GT(farthest, nearest * 1.15);
}

// The distance of the picture's light from the frame's centre: it scales with the picture.
double spread(const Picture& picture) {
    double sx = 0.0;
    double sy = 0.0;
    double weight = 0.0;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        sx += picture[i] * static_cast<double>(static_cast<int>(i) % kWidth);
        sy += picture[i] * static_cast<double>(static_cast<int>(i) / kWidth);
        weight += picture[i];
    }
    if (weight <= 0.0) {
        return 0.0;
    }
    return std::hypot(sx / weight - (kWidth - 1) / 2.0, sy / weight - (kHeight - 1) / 2.0);
}

// Runs of consecutive 60 fps frames spread over many units of zoom phase. `clock` is how fast the
// animation clock runs against the wall clock: a fast look's speed and beat clock drive it faster.
TEST_F(ForwardZoomPicture, AtEveryZoomSpeedOnePictureGrowsWithoutAStepBack) {
    struct Case {
        float zoomSpeed;
        float clock;
    };
    const Case cases[] = {{0.4F, 1.0F},
                          {0.6F, 1.0F},
                          {1.3F, 1.0F},
                          {3.0F, 1.0F},
                          // A fast random look: speed 2.1 with the beat clock at full response.
                          {2.5F, 8.4F}};
    // Faster than this, in octaves per unit of zoom phase, a size change shows as a jump rather
    // than as the zoom's own motion; the allowance on top covers reading a centre off pixels.
    constexpr double kSteadiest = 0.4;
    constexpr double kReading = 0.003;
    constexpr int kRuns = 90;
    constexpr int kFramesARun = 5;
    constexpr float kSpanPhase = 13.5F;
    Picture picture = blank();
    paint(picture, 66, 40, 69, 43);
    for (const Case& c : cases) {
        const float phaseAFrame = c.zoomSpeed * 0.16F * c.clock / 60.0F;
        std::vector<float> times;
        for (int run = 0; run < kRuns; ++run) {
            const float start = kSpanPhase * static_cast<float>(run) / kRuns;
            for (int f = 0; f < kFramesARun; ++f) {
                times.push_back((start + phaseAFrame * static_cast<float>(f)) /
                                (c.zoomSpeed * 0.16F));
            }
        }
        const auto frames = through(picture, c.zoomSpeed, times);
        const double bound = kSteadiest * phaseAFrame + kReading;
        int doubled = 0;
        int growing = 0;
        int shrinking = 0;
        double worst = 0.0;
        double nearest = 1e9;
        double farthest = 0.0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            doubled += subjects(frames[i]).size() == 1 ? 0 : 1;
            const double here = spread(frames[i]);
            nearest = std::min(nearest, here);
            farthest = std::max(farthest, here);
            if (i % kFramesARun != 0) {
                worst = std::max(worst, std::abs(std::log2(here / spread(frames[i - 1]))));
            } else if (i > 0) {
                // From one run's start to the next: far enough apart to see which way it goes.
                const double drift = std::log2(here / spread(frames[i - kFramesARun]));
                growing += drift > kReading ? 1 : 0;
                shrinking += drift < -kReading ? 1 : 0;
            }
        }
        SCOPED_TRACE(::testing::Message()
                     << "zoom speed " << c.zoomSpeed << ", clock ×" << c.clock);
        EXPECT_EQ(doubled, 0) << doubled << " of " << frames.size()
                              << " moments show the subject other than once";
        EXPECT_LE(worst, bound) << "the picture's size jumps by " << worst
                                << " octaves between two frames";
        // It moves in: the subject drifts outwards, and more often than it drifts back.
        EXPECT_GT(farthest, nearest * 1.15);
        EXPECT_GT(growing, shrinking);
    }
}

TEST_F(ForwardZoomPicture, NoSampleComesFromBeyondTheFrameEdge) {
    Picture picture = blank();
    paint(picture, 0, 0, kWidth, 2);
    paint(picture, 0, kHeight - 2, kWidth, kHeight);
    paint(picture, 0, 0, 2, kHeight);
    paint(picture, kWidth - 2, 0, kWidth, kHeight);
    const auto frames = zoomed(picture);
    int mirrored = 0;
    for (const Picture& frame : frames) {
        bool inside = false;
        for (int y = 4; y < kHeight - 4; ++y) {
            for (int x = 4; x < kWidth - 4; ++x) {
                inside = inside || frame[static_cast<std::size_t>(y * kWidth + x)] > kVisible;
            }
        }
        mirrored += inside ? 1 : 0;
    }
    EXPECT_EQ(mirrored, 0) << "the frame's edge shows inside the picture at " << mirrored << " of "
                           << frames.size() << " moments";
}

}  // namespace
}  // namespace tess
