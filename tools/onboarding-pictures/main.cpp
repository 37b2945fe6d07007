// onboarding-pictures: makes the onboarding's pictures from the application's own scenes, rendered
// offline at chosen moments of the built-in song, and composed with a few drawn shapes:
//
//   onboarding-pictures [--out resources/Onboarding] [--size 640]
//
// logo.png: a rounded tile of one scene with a white sound-wave mark;
// welcome.png: one scene, large; visuals.png: four scenes in a grid, one hearted;
// studio.png: a scene above a timeline of sections; share.png: a screen and a phone;
// support.png: a scene in the shape of a heart.
// Exits with 1 when a scene fails to render, with 2 for bad arguments.

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "app/PresetDrawing.h"
#include "audio/SoundtrackAnalyzer.h"
#include "library/PresetCatalogue.h"
#include "platform/Resources.h"
#include "renderer/SceneCatalogue.h"
#include "renderer/VisualizerRenderer.h"
#include "visuals/VisualPreset.h"

namespace {

using namespace tess;

// The accent fills the favourite heart in visuals.png and the playhead in studio.png; kPanel is
// the monitor's frame and stand in share.png.
const QColor kAccent = QColor::fromRgbF(0.95f, 0.68f, 0.55f);
const QColor kPanel = QColor(64, 56, 72);

// One moment of one scene.
struct Shot {
    // scene goes both into FrameInputs::scene and into VisualPreset::defaults; time is the song
    // time in seconds.
    int scene;
    double time;
};

// The scenes of each picture, chosen for colours that sit well on the onboarding's background.
constexpr Shot kLogo{64, 40.0};
constexpr Shot kWelcome{60, 42.0};
constexpr Shot kGrid[] = {{10, 40.0}, {64, 52.0}, {15, 40.0}, {101, 44.0}};
constexpr Shot kStudio{43, 40.0};
// studio cycles through these by index, so there may be fewer than five, but there must be at
// least one.
constexpr Shot kSections[] = {{10, 40.0}, {91, 40.0}, {176, 40.0}, {125, 40.0}, {28, 40.0}};
constexpr Shot kScreen{12, 40.0};
constexpr Shot kPhone{180, 40.0};
constexpr Shot kSupport{176, 44.0};

// Owns one offscreen renderer of side × side pixels, built over a PresetCatalogue made from
// std::nullopt and kMissingRoot, as render-scene does. prepare must succeed before take is called.
class SceneCamera {
public:
    SceneCamera(int side, std::shared_ptr<SoundtrackAnalyzer> analyzer)
        : side_(side),
          analyzer_(std::move(analyzer)),
          presets_({std::nullopt, PresetCatalogue::kMissingRoot}),
          renderer_(visualsCatalogue(), presetDrawing(presets_)) {}

    bool prepare() {
        if (const auto error = renderer_.prepareOffscreen(side_, side_)) {
            std::fprintf(stderr, "onboarding-pictures: %s\n", error->text.c_str());
            return false;
        }
        return true;
    }

    // Returns the frame at shot.time as a premultiplied ARGB image, or nullopt after printing the
    // error. Without an analyser the scene is drawn with silent features and no PCM.
    std::optional<QImage> take(const Shot& shot) {
        FrameInputs inputs;
        inputs.scene = shot.scene;
        inputs.look = VisualPreset::defaults(shot.scene);
        AudioFeatures features = AudioFeatures::silence();
        if (analyzer_) {
            // When the analyser returns no frame for that time, the silent features stay in place.
            if (auto frame = analyzer_->frame(shot.time, 0.0, analyzer_->duration())) {
                features = frame.value();
            }
            inputs.audioPCM = analyzer_->pcm(shot.time);
        }
        // The scenes animate over time; a few frames before the moment settle their motion.
        for (double t = shot.time - 0.5; t < shot.time; t += 1.0 / 30) {
            renderer_.renderOffscreen(inputs, features, t);
        }
        if (const auto error = renderer_.renderOffscreen(inputs, features, shot.time)) {
            std::fprintf(stderr, "onboarding-pictures: scene %d: %s\n", shot.scene,
                         error->text.c_str());
            return std::nullopt;
        }
        // The image is converted to the canvases' format, Format_ARGB32_Premultiplied.
        return renderer_.offscreenImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

private:
    int side_;
    std::shared_ptr<SoundtrackAnalyzer> analyzer_;
    // presets_ is declared before renderer_, so it is built first and presetDrawing(presets_) in
    // the initialiser list sees a finished catalogue; swapping these two members would break that.
    PresetCatalogue presets_;
    VisualizerRenderer renderer_;
};

// The canvas starts transparent, so everything outside the drawn shapes stays see-through in the
// PNGs.
QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Draws `image` cropped to fill `rect` (centre kept), clipped to `shape`.
void fill(QPainter& p, const QPainterPath& shape, const QImage& image) {
    // The image is scaled to cover rect with its aspect ratio kept, and source is the centred part
    // of the image that maps onto rect. For a 640×640 scene in a 640×360 rect, cover is 640×640
    // and source is x 0, y 140, 640×360.
    const QRectF rect = shape.boundingRect();
    const QSizeF cover = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF source((image.width() - image.width() * rect.width() / cover.width()) / 2,
                        (image.height() - image.height() * rect.height() / cover.height()) / 2,
                        image.width() * rect.width() / cover.width(),
                        image.height() * rect.height() / cover.height());
    p.save();
    p.setClipPath(shape);
    p.drawImage(rect, image, source);
    p.restore();
    // The faint outline is drawn after the clip is lifted, so the stroke, which is centred on the
    // path, is not cut in half.
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 40), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.restore();
}

// A heart inside r, made of four cubic curves. It starts at the dip at the top centre, 28% down,
// runs round the left lobe to the point at 98% of the height, and comes back up the right lobe.
// The control points mirror about the vertical centre line.
QPainterPath heart(const QRectF& r) {
    QPainterPath path;
    const double w = r.width(), h = r.height(), x = r.x(), y = r.y();
    path.moveTo(x + w / 2, y + h * 0.28);
    path.cubicTo(x + w * 0.5, y + h * 0.05, x + w * 0.02, y + h * 0.02, x + w * 0.02, y + h * 0.33);
    path.cubicTo(x + w * 0.02, y + h * 0.62, x + w * 0.38, y + h * 0.78, x + w / 2, y + h * 0.98);
    path.cubicTo(x + w * 0.62, y + h * 0.78, x + w * 0.98, y + h * 0.62, x + w * 0.98,
                 y + h * 0.33);
    path.cubicTo(x + w * 0.98, y + h * 0.02, x + w * 0.5, y + h * 0.05, x + w / 2, y + h * 0.28);
    path.closeSubpath();
    return path;
}

void begin(QPainter& p, QImage& image) {
    p.begin(&image);
    // Antialiasing smooths the shape edges, and SmoothPixmapTransform smooths the scaled scene
    // images that fill draws.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QImage logo(const QImage& scene) {
    // logo.png is always 256 px square, whatever --size says.
    QImage image = canvas(256, 256);
    QPainter p;
    begin(p, image);
    fill(p, rounded(QRectF(0, 0, 256, 256), 56), scene);
    // A sound wave of five bars, white on the scene.
    const double heights[] = {70, 130, 180, 120, 80};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    for (int i = 0; i < 5; ++i) {
        // Five bars 20 px wide and 36 px apart span x 48 to 212, each one centred vertically on y
        // 128.
        const double x = 48 + i * 36;
        p.drawRoundedRect(QRectF(x, 128 - heights[i] / 2, 20, heights[i]), 10, 10);
    }
    return image;
}

QImage welcome(int side, const QImage& scene) {
    QImage image = canvas(side, side);
    QPainter p;
    begin(p, image);
    // A 4-pixel margin is left on every side, as in the other pictures.
    fill(p, rounded(QRectF(4, 4, side - 8, side - 8), side * 0.07), scene);
    return image;
}

QImage visuals(int side, const std::vector<QImage>& scenes) {
    QImage image = canvas(side, side);
    QPainter p;
    begin(p, image);
    const double gap = side * 0.04;
    // Two tiles per row fill the side less the 8-pixel margin and one gap: for side 640, gap is
    // 25.6 and tile is 303.2.
    const double tile = (side - gap - 8) / 2;
    for (int i = 0; i < 4; ++i) {
        // i % 2 gives the column and i / 2 the row, so kGrid[1] becomes the top right tile.
        const QRectF r(4 + (i % 2) * (tile + gap), 4 + (i / 2) * (tile + gap), tile, tile);
        fill(p, rounded(r, side * 0.05), scenes[std::size_t(i)]);
    }
    // The second look is a favourite.
    const double badge = side * 0.11;
    // The grid's right edge is side − 4, so the badge sits 3% of side in from the right and from
    // the top of the top right tile.
    const QRectF spot(4 + tile * 2 + gap - badge - side * 0.03, 4 + side * 0.03, badge, badge);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 24, 34, 200));
    p.drawEllipse(spot);
    p.setBrush(kAccent);
    // The heart is inset 22% of the badge at the sides, 26% at the top and 18% at the bottom.
    p.drawPath(heart(spot.adjusted(badge * 0.22, badge * 0.26, -badge * 0.22, -badge * 0.18)));
    return image;
}

QImage studio(int side, const QImage& main, const std::vector<QImage>& sections) {
    QImage image = canvas(side, side);
    QPainter p;
    begin(p, image);
    const double top = side * 0.08;
    // The stage spans the full width at a 16:9 shape, starting 8% of side from the top.
    const QRectF stage(4, top, side - 8, (side - 8) * 9.0 / 16);
    fill(p, rounded(stage, side * 0.04), main);
    // The timeline: sections of different bar lengths, a playhead in the accent.
    const double trackTop = stage.bottom() + side * 0.07;
    const double trackHeight = side * 0.16;
    const double weights[] = {2, 1, 3, 2, 1.5};
    double total = 0;
    for (double w : weights) {
        total += w;
    }
    const double gap = side * 0.015;
    // The five sections share the width left after four gaps in proportion to weights, whose sum
    // is 9.5. At side 640, width is 593.6 and the first section is 593.6 × 2 / 9.5 ≈ 125.
    const double width = side - 8 - gap * 4;
    double x = 4;
    for (int i = 0; i < 5; ++i) {
        const double w = width * weights[i] / total;
        fill(p, rounded(QRectF(x, trackTop, w, trackHeight), side * 0.02),
             sections[std::size_t(i) % sections.size()]);
        x += w + gap;
    }
    // The playhead stands at 42% of the section width, gaps not counted, measured from the left
    // margin, with a round knob above it.
    const double playhead = 4 + width * 0.42;
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(playhead - 3, trackTop - side * 0.03, 6, trackHeight + side * 0.06), 3,
                      3);
    p.drawEllipse(QPointF(playhead, trackTop - side * 0.035), side * 0.018, side * 0.018);
    return image;
}

QImage share(int side, const QImage& screen, const QImage& phone) {
    QImage image = canvas(side, side);
    QPainter p;
    begin(p, image);
    // A screen on a stand.
    const QRectF monitor(4, side * 0.12, side * 0.84, side * 0.84 * 10 / 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(monitor, side * 0.03, side * 0.03);
    fill(p,
         rounded(monitor.adjusted(side * 0.018, side * 0.018, -side * 0.018, -side * 0.018),
                 side * 0.018),
         screen);
    p.setBrush(kPanel);
    // The stand is a neck below the monitor and then a wide, flat base.
    p.drawRoundedRect(
        QRectF(monitor.center().x() - side * 0.05, monitor.bottom(), side * 0.1, side * 0.08), 4,
        4);
    p.drawRoundedRect(QRectF(monitor.center().x() - side * 0.16, monitor.bottom() + side * 0.075,
                             side * 0.32, side * 0.025),
                      6, 6);
    // A phone in front, in the 9:16 shape.
    const double phoneHeight = side * 0.6;
    // The body is a 9:16 screen plus 2% of side for the bezel, placed in the bottom right corner 4
    // px from the edges. It overlaps the monitor and is drawn after it, so the phone sits in
    // front.
    const QRectF body(side - 4 - phoneHeight * 9 / 16 - side * 0.02, side - 4 - phoneHeight,
                      phoneHeight * 9 / 16 + side * 0.02, phoneHeight);
    p.setBrush(QColor(24, 20, 28));
    p.drawRoundedRect(body, side * 0.05, side * 0.05);
    fill(p,
         rounded(body.adjusted(side * 0.015, side * 0.015, -side * 0.015, -side * 0.015),
                 side * 0.04),
         phone);
    return image;
}

QImage support(int side, const QImage& scene) {
    QImage image = canvas(side, side);
    QPainter p;
    begin(p, image);
    // The heart fills 92% of the width and 88% of the height, so the scene is visible only inside
    // the heart's outline.
    const QPainterPath shape = heart(QRectF(side * 0.04, side * 0.06, side * 0.92, side * 0.88));
    fill(p, shape, scene);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Makes the onboarding's pictures from the application's scenes.");
    parser.addHelpOption();
    parser.addOption({"out", "Output folder.", "dir", "resources/Onboarding"});
    parser.addOption({"size", "Side of the square pictures in pixels.", "n", "640"});
    parser.process(app);
    // toInt yields 0 for text that is not a number, which the range check then rejects with exit
    // 2.
    const int side = parser.value("size").toInt();
    if (side < 64 || side > 2048) {
        std::fprintf(stderr, "onboarding-pictures: size must be between 64 and 2048\n");
        return 2;
    }

    std::shared_ptr<SoundtrackAnalyzer> analyzer;
    // Without the song, analyzer stays null and every shot renders with silent features; this is
    // reported but not fatal.
    if (const auto song = Resources::find("Audio/Tessaluvine.mp3")) {
        if (auto opened = SoundtrackAnalyzer::open(*song)) {
            analyzer = opened.value();
        }
    }
    if (!analyzer) {
        std::fprintf(stderr, "onboarding-pictures: no built-in song; the scenes render silent\n");
    }
    SceneCamera camera(side, analyzer);
    if (!camera.prepare()) {
        return 1;
    }
    // take ends the process with 1 at the first failed shot. Pictures saved before it stay
    // written, and none after it are made.
    auto take = [&camera](Shot shot) {
        auto image = camera.take(shot);
        if (!image) {
            std::exit(1);
        }
        return *image;
    };

    const QDir out(parser.value("out"));
    QDir().mkpath(out.path());
    auto save = [&out](const QImage& image, const char* name) {
        const QString file = out.filePath(QString::fromLatin1(name) + ".png");
        // For PNG, quality 0 asks for the strongest compression; the pixels are the same at any
        // level.
        if (!image.save(file, "PNG", 0)) {
            std::fprintf(stderr, "onboarding-pictures: cannot write %s\n", qPrintable(file));
            std::exit(1);
        }
        std::printf("%s\n", qPrintable(file));
    };

    // Shots are rendered in the order of these calls through the one camera, and each picture is
    // saved as soon as it is composed.
    save(logo(take(kLogo)), "logo");
    save(welcome(side, take(kWelcome)), "welcome");
    std::vector<QImage> grid;
    for (const Shot& shot : kGrid) {
        grid.push_back(take(shot));
    }
    save(visuals(side, grid), "visuals");
    std::vector<QImage> sections;
    for (const Shot& shot : kSections) {
        sections.push_back(take(shot));
    }
    save(studio(side, take(kStudio), sections), "studio");
    save(share(side, take(kScreen), take(kPhone)), "share");
    save(support(side, take(kSupport)), "support");
    return 0;
}
