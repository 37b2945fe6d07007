// The geometry scenes drawn at fixed moments against reference pictures kept under
// tests/fixtures/geometry. The references are regenerated only on purpose: with
// TESS_WRITE_GEOMETRY_REFERENCES=<folder> the test writes its pictures there instead of
// comparing, and a person looks at them before they replace the kept ones.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "TestCatalogue.h"
#include "renderer/OffscreenGl.h"
#include "renderer/SceneCatalogue.h"
#include "renderer/VisualizerRenderer.h"

namespace tess {
namespace {

using testing::sourceShaderFolder;

constexpr int kWidth = 160;
constexpr int kHeight = 90;

// How close a picture must come to its reference. A pixel matches when each of its channels
// is within kChannelTolerance of the reference. Edges that moved by a fraction of a pixel (the
// same positions computed in another order of rounding) turn whole pixels, so a few pixels may
// differ by more, but no more than kStrayShare of them, and the mean difference over the whole
// picture stays below kMeanTolerance (channel units out of 255).
constexpr int kChannelTolerance = 10;
constexpr double kStrayShare = 0.01;
constexpr double kMeanTolerance = 0.8;

struct Moment {
    const char* name;
    double time;
    float chaos;
    float zoom;
    float rotation;
    int palette;
    float brightness;
    float particleSize;
    float swell;
    float momentum;
};

// A beat at the default framing; a turned, zoomed-out frame with more tiles and a different
// palette; and a frame at music response 0, where nothing ripples.
const Moment kMoments[] = {
    {"beat", 7.25, 0.8F, 1.0F, 0.0F, 0, 1.0F, 1.0F, 0.9F, 0.7F},
    {"turned", 31.5, 0.5F, 0.7F, 0.9F, 3, 1.3F, 1.6F, 0.5F, 0.4F},
    {"still", 2.0, 0.0F, 1.2F, -0.4F, 2, 0.9F, 0.8F, 0.6F, 0.6F},
};

FrameInputs inputsAt(int scene, const Moment& m) {
    FrameInputs in;
    in.scene = scene;
    in.look = VisualPreset::defaults(scene);
    in.look.chaos = m.chaos;
    in.look.zoom = m.zoom;
    in.look.rotation = m.rotation;
    in.look.palette = m.palette;
    in.look.brightness = m.brightness;
    in.look.particleSize = m.particleSize;
    in.look.zoomSpeed = 0.0F;  // the picture of the scene itself, without the forward zoom
    in.look.motionBlur = 0.0F;
    in.look.strobeEnabled = false;
    return in;
}

AudioFeatures audioAt(const Moment& m) {
    AudioFeatures audio;
    for (std::size_t i = 0; i < audio.bands.size(); ++i) {
        audio.bands[i] = 0.5F + 0.45F * static_cast<float>(std::sin(m.time * 1.7 + 0.6 * i));
    }
    audio.pulse = 0.8F;
    audio.momentum = m.momentum;
    audio.swell = m.swell;
    audio.beatMotionTime = m.time * 0.5;
    audio.envelopes = {0.7F, 0.5F, 0.4F, 0.6F};
    return audio;
}

QString referenceName(int scene, const Moment& m) {
    return QString("scene%1-%2.png").arg(scene).arg(m.name);
}

struct Difference {
    double mean = 0.0;   // mean channel difference
    double stray = 0.0;  // share of pixels with a channel beyond the tolerance
};

Difference compare(const QImage& picture, const QImage& reference) {
    const QImage a = picture.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    int stray = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int dr = std::abs(qRed(p) - qRed(q));
            const int dg = std::abs(qGreen(p) - qGreen(q));
            const int db = std::abs(qBlue(p) - qBlue(q));
            sum += dr + dg + db;
            if (std::max({dr, dg, db}) > kChannelTolerance) {
                ++stray;
            }
        }
    }
    const double pixels = static_cast<double>(a.width()) * a.height();
    return {sum / (pixels * 3.0), stray / pixels};
}

class GeometryPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gl_ = new OffscreenGl();
        ASSERT_TRUE(gl_->valid()) << "no OpenGL 3.3 core context";
        ASSERT_TRUE(gl_->makeCurrent());
    }
    static void TearDownTestSuite() { delete gl_; }
    void SetUp() override { ASSERT_TRUE(gl_->makeCurrent()); }

    static inline OffscreenGl* gl_ = nullptr;
};

TEST_F(GeometryPictures, EveryGeometrySceneMatchesItsReference) {
    VisualizerRenderer renderer(visualsCatalogue());
    ASSERT_EQ(renderer.attach(sourceShaderFolder()), std::nullopt);
    ASSERT_EQ(renderer.prepareOffscreen(kWidth, kHeight), std::nullopt);
    const char* writeTo = std::getenv("TESS_WRITE_GEOMETRY_REFERENCES");
    const char* fixtures = std::getenv("TESS_TEST_FIXTURES");
    ASSERT_TRUE(writeTo != nullptr || fixtures != nullptr) << "TESS_TEST_FIXTURES is not set";
    const QDir references(QString(fixtures ? fixtures : "") + "/geometry");
    for (int scene = 15; scene <= 21; ++scene) {
        for (const Moment& m : kMoments) {
            SCOPED_TRACE(referenceName(scene, m).toStdString());
            const auto error = renderer.renderOffscreen(inputsAt(scene, m), audioAt(m), m.time);
            ASSERT_EQ(error, std::nullopt) << error->text;
            const QImage picture = renderer.offscreenImage();
            if (writeTo != nullptr) {
                ASSERT_TRUE(picture.save(QDir(writeTo).filePath(referenceName(scene, m))));
                continue;
            }
            const QImage reference(references.filePath(referenceName(scene, m)));
            ASSERT_FALSE(reference.isNull()) << "no reference picture";
            ASSERT_EQ(reference.size(), picture.size());
            const Difference d = compare(picture, reference);
            EXPECT_LE(d.stray, kStrayShare) << "mean difference " << d.mean;
            EXPECT_LE(d.mean, kMeanTolerance) << "stray pixels " << d.stray;
        }
    }
    if (writeTo != nullptr) {
        GTEST_SKIP() << "wrote the pictures to " << writeTo << " instead of comparing";
    }
}

}  // namespace
}  // namespace tess
