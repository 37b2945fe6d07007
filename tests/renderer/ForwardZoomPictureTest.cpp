// The forward zoom as a viewer sees it: known pictures put into the frame target, run through the
// real pass at many moments of its cycles, with and without a song, and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "TestCatalogue.h"
#include "audio/SoundtrackAnalyzer.h"
#include "platform/Resources.h"
#include "renderer/OffscreenGl.h"
#include "renderer/RenderMath.h"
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

    // The picture through the pass at each of the given moments of the animation clock, without
    // a song.
    static std::vector<Picture> through(const Picture& picture, float zoomSpeed,
                                        const std::vector<float>& times) {
        std::vector<FrameParameters> frames;
        for (const float time : times) {
            FrameParameters frame;
            frame.inputs.look.zoomSpeed = zoomSpeed;
            frame.time = time;
            frames.push_back(frame);
        }
        return through(picture, frames);
    }

    // The picture through the pass once for each frame's parameters.
    static std::vector<Picture> through(const Picture& picture,
                                        std::vector<FrameParameters> parameters) {
        GlFunctions& gl = *currentGl();
        ForwardZoomPass pass(*context_);
        std::vector<Picture> frames;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth * kHeight * 4));
        for (FrameParameters& frame : parameters) {
            for (std::size_t i = 0; i < picture.size(); ++i) {
                std::fill_n(rgba.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, picture[i]);
            }
            gl.glBindTexture(GL_TEXTURE_2D, context_->target.texture());
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                               rgba.data());
            frame.width = kWidth;
            frame.height = kHeight;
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

    // The picture through the pass at each of `steps` moments spread over 24 units of zoom
    // phase, a whole cycle of the zoom without a song.
    static std::vector<Picture> zoomed(const Picture& picture, int steps = 240) {
        std::vector<float> times;
        for (int step = 0; step < steps; ++step) {
            const float phase = 24.0F * static_cast<float>(step) / static_cast<float>(steps);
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

// Runs of consecutive 60 fps frames spread over a whole cycle of zoom phase, without a song:
// nothing marks a moment where a return would not be seen, so the picture may only breathe, and
// its way back must be slow. `clock` is how fast the animation clock runs against the wall clock.
TEST_F(ForwardZoomPicture, WithoutASongOnePictureBreathesSlowlyAtEveryZoomSpeed) {
    struct Case {
        float zoomSpeed;
        float clock;
    };
    const Case cases[] = {{0.4F, 1.0F},
                          {0.6F, 1.0F},
                          {1.3F, 1.0F},
                          {3.0F, 1.0F},
                          // The fastest look: speed 2.1 with the beat clock at full response.
                          {2.5F, 8.4F}};
    // Faster than this, in octaves per unit of zoom phase, a size change shows as a jump rather
    // than as the zoom's own motion; the allowance on top covers reading a centre off pixels.
    constexpr double kSteadiest = 0.4;
    // The quickest the picture may shrink, in octaves per unit of zoom phase: at the usual zoom
    // speed under half a percent a second, a fifth of the way back of a zoom that throbs.
    constexpr double kSlowestBack = 0.04;
    constexpr double kReading = 0.003;
    constexpr int kRuns = 90;
    constexpr int kFramesARun = 5;
    constexpr float kSpanPhase = 24.0F;
    constexpr double kRunApart = kSpanPhase / kRuns;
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
        double worst = 0.0;
        double fastestBack = 0.0;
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
                fastestBack = std::max(fastestBack, -drift);
            }
        }
        SCOPED_TRACE(::testing::Message()
                     << "zoom speed " << c.zoomSpeed << ", clock ×" << c.clock);
        EXPECT_EQ(doubled, 0) << doubled << " of " << frames.size()
                              << " moments show the subject other than once";
        EXPECT_LE(worst, bound) << "the picture's size jumps by " << worst
                                << " octaves between two frames";
        // It is a zoom a viewer sees, and its way back is slow.
        EXPECT_GT(farthest, nearest * 1.15);
        EXPECT_LE(fastestBack, kSlowestBack * kRunApart + kReading)
            << "the picture shrinks by " << fastestBack << " octaves in " << kRunApart
            << " units of zoom phase";
    }
}

// The built-in song, analysed once: its drop is where a zoom that pulls back shows most.
class ForwardZoomThroughASong : public ForwardZoomPicture {
protected:
    static void SetUpTestSuite() {
        ForwardZoomPicture::SetUpTestSuite();
        const auto path = Resources::findPreferringNativeAssets("Audio/Tessaluvine.mp3");
        ASSERT_TRUE(path) << "the built-in song is missing";
        auto opened = SoundtrackAnalyzer::open(*path);
        ASSERT_TRUE(opened) << opened.error().message;
        song_ = *opened;
    }
    static void TearDownTestSuite() {
        song_.reset();
        ForwardZoomPicture::TearDownTestSuite();
    }

    static inline std::shared_ptr<SoundtrackAnalyzer> song_;
};

// Frames 1/30 s apart through the drop, at the zoom speeds the catalogue's looks use and in the
// fastest random look. The picture's size is read off each frame. Between two frames it may only
// shrink on a frame that a treble attack of the song begins; every other second it grows, apart
// from such a step; and it steps back no more often than every three seconds, so that it reads
// as a move into the picture and not as a throb.
TEST_F(ForwardZoomThroughASong, ThroughTheDropThePictureMovesInAndStepsBackOnlyOnAnAttack) {
    struct Case {
        float zoomSpeed;
        float speed;
        float response;
    };
    const Case cases[] = {
        {0.4F, 1.0F, 0.6F}, {1.3F, 1.0F, 0.6F}, {3.0F, 1.0F, 0.6F}, {3.0F, 2.1F, 1.0F}};
    constexpr double kFrom = 20.0;
    constexpr int kSeconds = 30;
    constexpr int kFramesASecond = 30;
    // A size change smaller than this, in octaves, is within reading a centre off pixels.
    constexpr double kReading = 0.003;
    constexpr double kGrowingShare = 0.9;
    constexpr int kSecondsBetweenReturns = 3;
    Picture picture = blank();
    paint(picture, 66, 40, 69, 43);
    for (const Case& c : cases) {
        std::vector<FrameParameters> parameters;
        std::vector<bool> attacked;  // whether a treble attack begins on the frame
        std::optional<double> lastAttack;
        for (int i = 0; i <= kSeconds * kFramesASecond; ++i) {
            const double t = kFrom + static_cast<double>(i) / kFramesASecond;
            const auto audio = song_->frame(t, 0.0, song_->duration());
            ASSERT_TRUE(audio) << audio.error().message;
            FrameInputs inputs;
            inputs.look.zoomSpeed = c.zoomSpeed;
            inputs.look.speed = c.speed;
            inputs.look.chaos = c.response;
            inputs.audio = *audio;
            inputs.playbackTime = t;
            FrameParameters frame;
            frame.inputs = clampedInputs(inputs);
            frame.time = render_math::animationTime(t, frame.inputs);
            frame.sourceTime = t;
            frame.offscreen = true;
            parameters.push_back(frame);
            attacked.push_back(i > 0 && audio->trebleAttackTime != lastAttack);
            lastAttack = audio->trebleAttackTime;
        }
        const auto frames = through(picture, parameters);
        int doubled = 0;
        int hiddenReturns = 0;
        int openReturns = 0;
        int growingSeconds = 0;
        double growth = 0.0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            doubled += subjects(frames[i]).size() == 1 ? 0 : 1;
            if (i == 0) {
                continue;
            }
            const double step = std::log2(spread(frames[i]) / spread(frames[i - 1]));
            if (step < -kReading && attacked[i]) {
                ++hiddenReturns;
            } else {
                openReturns += step < -kReading ? 1 : 0;
                growth += step;
            }
            if (i % kFramesASecond == 0) {
                growingSeconds += growth > kReading ? 1 : 0;
                growth = 0.0;
            }
        }
        SCOPED_TRACE(::testing::Message() << "zoom speed " << c.zoomSpeed << ", speed " << c.speed
                                          << ", response " << c.response);
        EXPECT_EQ(doubled, 0) << doubled << " of " << frames.size()
                              << " moments show the subject other than once";
        EXPECT_EQ(openReturns, 0) << openReturns << " frames shrink where no attack begins";
        EXPECT_GE(growingSeconds, kGrowingShare * kSeconds)
            << "the picture moves in over only " << growingSeconds << " of " << kSeconds
            << " seconds";
        EXPECT_LE(hiddenReturns, kSeconds / kSecondsBetweenReturns)
            << "the picture steps back " << hiddenReturns << " times in " << kSeconds << " s";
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
