#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FrameLuminance.h"
#include "TestCatalogue.h"
#include "renderer/OffscreenGl.h"
#include "renderer/RenderStateInputs.h"
#include "renderer/RendererStrings.h"
#include "renderer/VisualizerRenderer.h"
#include "visuals/NativeEffects.h"
#include "visuals/RandomSource.h"
#include "visuals/VisualPreset.h"

// Every native scene of the application's catalogue that has its function, drawn small with its
// own default look: it compiles and links, its frame is neither empty, blown out nor flat, a beat
// changes it against silence, at music response 0 the same beat changes nothing, and after ten
// hours of phase and travel it still draws. A few moments of its default and random looks show
// no speck of a non-number. One test instance per shader file, so the table can run in shards.

namespace tess {
namespace {

using testing::Luminance;
using testing::luminance;
using testing::measureLuminance;
using testing::sourceShaderFolder;

// Shader files whose every catalogued scene is written: a missing function there is a fault, not
// a scene still to come.
const std::set<std::string_view> kCompleteFiles = {"NativeFlow.glsl",
                                                   "NativeStructure.glsl",
                                                   "NativeGeometry.glsl",
                                                   "NativeParticles.glsl",
                                                   "NativeNature.glsl",
                                                   "NativeTunnels.glsl",
                                                   "NativeWormholes.glsl",
                                                   "NativeDrive.glsl",
                                                   "NativeDance.glsl",
                                                   "NativeRave.glsl",
                                                   "NativeExpansionCosmos.glsl",
                                                   "NativeExpansionKinetic.glsl",
                                                   "NativeExpansionCosmosII.glsl",
                                                   "NativeExpansionFractal.glsl",
                                                   "NativeExpansionFractalTunnel.glsl",
                                                   "NativeExpansionPortalII.glsl",
                                                   "NativeExpansionDrive.glsl",
                                                   "NativeExpansionMaterial.glsl",
                                                   "NativeExpansionMaterialII.glsl",
                                                   "NativeExpansionDance.glsl",
                                                   "NativeExpansionVoyage.glsl",
                                                   "NativeExpansionBore.glsl",
                                                   "NativeExpansionPortal.glsl",
                                                   "NativeExpansionFlight.glsl",
                                                   "NativeExpansionFlightII.glsl",
                                                   "NativeExpansionFestival.glsl",
                                                   "NativeExpansionPassage.glsl"};

constexpr int kWidth = 64;
constexpr int kHeight = 36;
constexpr double kTime = 7.25;
constexpr double kTenHours = 36000.0;
// The frames searched for specks: a little larger, so that a speck has lit neighbours.
constexpr int kSpeckWidth = 96;
constexpr int kSpeckHeight = 54;
// The default look at both moments, each random look at the second.
constexpr double kSpeckTimes[] = {3.0, 40.05};
constexpr int kRandomLooks = 2;
// A neighbour at least this bright (0 to 255) is lit: a thin dark line drawn on purpose leaves
// its own pixels dim beside a black one, a non-number's speck sits among plainly lit ones.
constexpr double kLitNeighbour = 32.0;

// A loud moment on a beat: every lane well above zero.
AudioFeatures beat() {
    AudioFeatures audio;
    audio.bands.fill(0.7F);
    audio.pulse = 0.9F;
    audio.momentum = 0.7F;
    audio.swell = 0.8F;
    audio.beatMotionTime = 3.5;
    audio.treblePulse = 0.8F;
    audio.envelopes = {0.9F, 0.7F, 0.6F, 0.8F};
    return audio;
}

// Mean absolute luminance difference of two frames of one size.
double difference(const QImage& a, const QImage& b) {
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            sum += std::abs(luminance(a.pixel(x, y)) - luminance(b.pixel(x, y)));
        }
    }
    return sum / (static_cast<double>(a.width()) * a.height());
}

// Pixels exactly black whose eight neighbours are all lit. A non-number in a scene's arithmetic
// comes out black, mostly on a pixel here and there where a rounding error crosses a limit;
// nothing a scene means to draw is a lone black pixel in a lit frame.
int nonNumberSpecks(const QImage& image) {
    int specks = 0;
    for (int y = 1; y + 1 < image.height(); ++y) {
        for (int x = 1; x + 1 < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFFU) != 0U) {
                continue;
            }
            bool lit = true;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    lit = lit && ((dx == 0 && dy == 0) ||
                                  luminance(image.pixel(x + dx, y + dy)) >= kLitNeighbour);
                }
            }
            specks += lit ? 1 : 0;
        }
    }
    return specks;
}

class NativeSceneTable : public ::testing::TestWithParam<std::string_view> {
protected:
    static void SetUpTestSuite() {
        gl_ = new OffscreenGl();
        ASSERT_TRUE(gl_->valid()) << "no OpenGL 3.3 core context";
        ASSERT_TRUE(gl_->makeCurrent());
    }
    static void TearDownTestSuite() {
        delete gl_;
        gl_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(gl_->makeCurrent()); }

    static inline OffscreenGl* gl_ = nullptr;
};

TEST_P(NativeSceneTable, EveryWrittenSceneDrawsAndHearsTheMusicOnlyWithResponse) {
    const std::string_view file = GetParam();
    VisualizerRenderer renderer(visualsCatalogue());
    ASSERT_EQ(renderer.attach(sourceShaderFolder()), std::nullopt);
    ASSERT_EQ(renderer.prepareOffscreen(kWidth, kHeight), std::nullopt);
    const auto frame = [&](const FrameInputs& look, const AudioFeatures& audio,
                           double time = kTime) {
        const auto error = renderer.renderOffscreen(look, audio, time);
        return error ? std::optional<std::string>(error->text) : std::nullopt;
    };

    int scenes = 0;
    for (const int scene : NativeEffects::activeIDs()) {
        const auto effect = NativeEffects::effect(scene);
        if (!effect || !effect->shader || !effect->file || *effect->file != file) {
            continue;
        }
        ++scenes;
        const std::string stem(*effect->shader);
        const std::string label = std::to_string(scene) + " " + std::string(effect->name);
        FrameInputs look;
        look.scene = scene;
        look.look = VisualPreset::defaults(scene);

        const auto error = frame(look, beat());
        if (error == renderer_strings::nativeShaderMissing(stem)) {
            EXPECT_FALSE(kCompleteFiles.contains(*effect->file)) << label << " is missing";
            continue;
        }
        ASSERT_EQ(error, std::nullopt) << label;
        const QImage loud = renderer.offscreenImage();
        ASSERT_EQ(frame(look, {}), std::nullopt) << label;
        const QImage quiet = renderer.offscreenImage();
        ASSERT_EQ(frame(look, beat(), kTenHours), std::nullopt) << label;
        const QImage late = renderer.offscreenImage();
        for (const QImage* image : {&loud, &quiet, &late}) {
            const Luminance l = measureLuminance(*image);
            EXPECT_GT(l.mean, 3.0) << label << " is black";
            EXPECT_LT(l.mean, 235.0) << label << " is blown out";
            EXPECT_GT(l.deviation, 4.0) << label << " is flat";
        }
        EXPECT_GT(difference(loud, quiet), 3.0) << label << " does not answer the beat";

        look.look.chaos = 0.0F;
        ASSERT_EQ(frame(look, beat()), std::nullopt) << label;
        const QImage deafLoud = renderer.offscreenImage();
        ASSERT_EQ(frame(look, {}), std::nullopt) << label;
        EXPECT_EQ(deafLoud, renderer.offscreenImage()) << label << " reacts at response 0";

        // Without the forward zoom, whose filtering would blend a speck into its neighbours.
        ASSERT_EQ(renderer.prepareOffscreen(kSpeckWidth, kSpeckHeight), std::nullopt);
        SystemRandomSource random(static_cast<std::uint64_t>(scene));
        std::vector<VisualPreset> looks = {VisualPreset::defaults(scene)};
        for (int i = 0; i < kRandomLooks; ++i) {
            looks.push_back(VisualPreset::randomizedFor(scene, false, random));
        }
        for (std::size_t i = 0; i < looks.size(); ++i) {
            look.look = looks[i];
            look.look.zoomSpeed = 0.0F;
            for (std::size_t t = i == 0 ? 0 : 1; t < std::size(kSpeckTimes); ++t) {
                const double time = kSpeckTimes[t];
                ASSERT_EQ(frame(look, beat(), time), std::nullopt) << label;
                EXPECT_EQ(nonNumberSpecks(renderer.offscreenImage()), 0)
                    << label << " shows black specks at " << time << " s in look " << i;
            }
        }
        ASSERT_EQ(renderer.prepareOffscreen(kWidth, kHeight), std::nullopt);
    }
    EXPECT_GT(scenes, 0) << file << " has no scenes in the catalogue";
}

INSTANTIATE_TEST_SUITE_P(EveryShaderFile, NativeSceneTable,
                         ::testing::ValuesIn(NativeEffects::shaderFiles().begin(),
                                             NativeEffects::shaderFiles().end()),
                         [](const ::testing::TestParamInfo<std::string_view>& info) {
                             const std::string_view name = info.param;
                             return std::string(name.substr(0, name.find('.')));
                         });

}  // namespace
}  // namespace tess
