// render-scene: renders scenes at given times of a song (the built-in song by default) with the
// features the export computes, into one PNG per frame and a labelled contact sheet.
//
//   render-scene --scenes 101,391 --times 12,40.5,75 [--size 480x270] [--looks
//   default,still,random3]
//                [--song FILE] [--out DIR] [--columns N]
//
// Looks: "default" (the scene's catalogue look), "still" (that look at music response 0),
// "randomN" (N seeded random looks, the same on every run).
//
// Exits with 1 when any frame failed (each failure is printed and drawn as its tile), with 2 for
// bad arguments.

#include <QCommandLineParser>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PresetDrawing.h"
#include "audio/SoundtrackAnalyzer.h"
#include "library/PresetCatalogue.h"
#include "platform/Resources.h"
#include "renderer/FrameMemory.h"
#include "renderer/SceneCatalogue.h"
#include "renderer/VisualizerRenderer.h"
#include "visuals/NativeEffects.h"
#include "visuals/RandomSource.h"
#include "visuals/VisualPreset.h"

namespace {

using namespace tess;

// A deterministic generator: each call advances the state by a fixed step and mixes it with
// xor-shifts and multiplications, so a given seed always yields the same sequence.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t uniform(std::uint64_t upperInclusive) override {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        // upperInclusive + 1 would wrap to 0 at UINT64_MAX, so that bound returns the mixed value
        // whole instead of taking a modulo by zero.
        return upperInclusive == UINT64_MAX ? z : z % (upperInclusive + 1);
    }

private:
    std::uint64_t state_;
};

struct NamedLook {
    QString label;
    VisualPreset look;
};

// Builds the looks named in --looks for one scene, in the given order. Unknown names are dropped
// without a message, so a list of only unknown names renders nothing for the scene.
std::vector<NamedLook> looksFor(int scene, const QStringList& names) {
    std::vector<NamedLook> looks;
    for (const QString& name : names) {
        if (name == "default") {
            looks.push_back({"default", VisualPreset::defaults(scene)});
        } else if (name == "still") {
            VisualPreset still = VisualPreset::defaults(scene);
            // Setting chaos to 0 is what the label and the verbose line call response 0.
            still.chaos = 0.0F;
            looks.push_back({"response 0", still});
        } else if (name.startsWith("random")) {
            // mid(6) is the text after "random": "random" alone or "randomx" gives 0 and so one
            // look, while "random3" gives three.
            const int count = std::max(1, name.mid(6).toInt());
            // The seed depends only on the scene, so its random looks are the same on every run.
            // Each randomN entry restarts the sequence from that seed.
            SeededRandom random(0x5EED0000ULL + static_cast<std::uint64_t>(scene));
            for (int i = 0; i < count; ++i) {
                looks.push_back({QString("random %1").arg(i + 1),
                                 VisualPreset::randomizedFor(scene, false, random)});
            }
        }
    }
    return looks;
}

// Falls back to "Scene N" when NativeEffects has no effect for the index.
std::string sceneName(int scene) {
    const auto effect = NativeEffects::effect(scene);
    return effect ? std::string(effect->name) : "Scene " + std::to_string(scene);
}

}  // namespace

int main(int argc, char** argv) {
    retainFreedFrameMemory();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Renders scenes at moments of a song for review.");
    parser.addHelpOption();
    parser.addOption({"scenes", "Scene indices, comma-separated.", "list", "101"});
    parser.addOption(
        {"file", "Every scene of this native shader file (adds to --scenes).", "name"});
    parser.addOption({"times", "Song times in seconds, comma-separated.", "list", "10,30,60"});
    parser.addOption({"size", "Frame size WxH.", "size", "480x270"});
    parser.addOption({"looks", "default, still, randomN; comma-separated.", "list", "default"});
    parser.addOption({"song", "Soundtrack file (default: the built-in song).", "file"});
    parser.addOption({"out", "Output folder.", "dir", "scene-review"});
    parser.addOption({"columns", "Contact sheet columns (default: one per time).", "n"});
    parser.addOption({"verbose", "Print the audio features of each time."});
    parser.process(app);

    const QStringList sizeParts = parser.value("size").split('x');
    const int width = sizeParts.value(0).toInt();
    const int height = sizeParts.value(1).toInt();
    if (width < 16 || height < 16 || width > 4096 || height > 4096) {
        std::fprintf(stderr, "render-scene: size must be WxH between 16 and 4096\n");
        return 2;
    }
    std::vector<int> scenes;
    // --scenes is skipped when only --file is given, because its default "101" would otherwise be
    // added. When both are given, the listed scenes come first.
    if (!parser.isSet("file") || parser.isSet("scenes")) {
        for (const QString& s : parser.value("scenes").split(',', Qt::SkipEmptyParts)) {
            // An entry that is not a number becomes scene 0.
            scenes.push_back(s.toInt());
        }
    }
    if (parser.isSet("file")) {
        const std::string file = parser.value("file").toStdString();
        // Scenes of --file are added in libraryOrder, keeping those whose effect names exactly
        // that file.
        for (const int scene : NativeEffects::libraryOrder()) {
            const auto effect = NativeEffects::effect(scene);
            if (effect && effect->file && *effect->file == file) {
                scenes.push_back(scene);
            }
        }
    }
    std::vector<double> times;
    for (const QString& t : parser.value("times").split(',', Qt::SkipEmptyParts)) {
        // A time that is not a number becomes 0.
        times.push_back(t.toDouble());
    }
    const QStringList lookNames = parser.value("looks").split(',', Qt::SkipEmptyParts);

    std::optional<std::filesystem::path> song;
    if (parser.isSet("song")) {
        song = parser.value("song").toStdString();
    } else {
        song = Resources::find("Audio/Tessaluvine.mp3");
    }
    std::shared_ptr<SoundtrackAnalyzer> analyzer;
    if (song) {
        auto opened = SoundtrackAnalyzer::open(*song);
        if (!opened) {
            std::fprintf(stderr, "render-scene: cannot analyse %s; rendering in silence\n",
                         song->c_str());
        } else {
            analyzer = opened.value();
        }
    } else {
        std::fprintf(stderr, "render-scene: no song found; rendering in silence\n");
    }

    // The bundled presets only, so that a review renders the same on every machine.
    const PresetCatalogue presets({std::nullopt, PresetCatalogue::kMissingRoot});
    VisualizerRenderer renderer(visualsCatalogue(), presetDrawing(presets));
    if (const auto error = renderer.prepareOffscreen(width, height)) {
        std::fprintf(stderr, "render-scene: %s\n", error->text.c_str());
        return 1;
    }
    const QDir out(parser.value("out"));
    QDir().mkpath(out.path());
    // Failures do not stop the run: each one becomes a dark red tile with its message, and only
    // the exit code reports them.
    bool failed = false;

    struct Tile {
        QImage image;
        QString label;
    };
    std::vector<Tile> tiles;
    for (const int scene : scenes) {
        for (const NamedLook& named : looksFor(scene, lookNames)) {
            for (const double time : times) {
                FrameInputs inputs;
                inputs.scene = scene;
                inputs.look = named.look;
                AudioFeatures features = AudioFeatures::silence();
                if (analyzer) {
                    auto frame = analyzer->frame(time, 0.0, analyzer->duration());
                    if (frame) {
                        features = frame.value();
                    }
                    inputs.audioPCM = analyzer->pcm(time);
                }
                if (parser.isSet("verbose")) {
                    std::printf(
                        "t %.2f pulse %.2f momentum %.2f swell %.2f beat %.2f env %.2f %.2f %.2f "
                        "%.2f treble %.2f\n",
                        time, features.pulse, features.momentum, features.swell,
                        features.beatMotionTime, features.envelopes[0], features.envelopes[1],
                        features.envelopes[2], features.envelopes[3], features.treblePulse);
                    const VisualPreset& look = named.look;
                    std::printf(
                        "  %s: speed %.2f brightness %.2f size %.2f fog %.2f zoom %.2f rotation "
                        "%.2f response %.2f detail %.2f palette %d\n",
                        qPrintable(named.label), look.speed, look.brightness, look.particleSize,
                        look.fog, look.zoom, look.rotation, look.chaos, look.liquidDetail,
                        look.palette);
                }
                QImage image;
                RenderStatus error;
                // Indices outside presets.sceneCount() become an error here instead of being
                // passed to the renderer.
                if (scene < 0 || scene >= presets.sceneCount()) {
                    error = RenderError("Scene " + std::to_string(scene) +
                                        " is outside the catalogue (0 to " +
                                        std::to_string(presets.sceneCount() - 1) + ")");
                } else {
                    error = renderer.renderOffscreen(inputs, features, time);
                }
                if (error) {
                    failed = true;
                    std::fprintf(stderr, "render-scene: scene %d: %s\n", scene,
                                 error->text.c_str());
                    image = QImage(width, height, QImage::Format_RGB32);
                    image.fill(QColor(40, 0, 0));
                    QPainter painter(&image);
                    painter.setPen(Qt::white);
                    painter.drawText(image.rect().adjusted(8, 8, -8, -8), Qt::TextWordWrap,
                                     QString::fromStdString(error->text));
                } else {
                    image = renderer.offscreenImage();
                }
                // Scene 101 at 40.5 s with look "random 1" gives "101, the scene's name, · 40.5 s
                // · random 1".
                const QString label = QString("%1 %2 · %3 s · %4")
                                          .arg(scene)
                                          .arg(QString::fromStdString(sceneName(scene)))
                                          .arg(time, 0, 'f', 1)
                                          .arg(named.label);
                // replace works on a copy, so the label keeps its spaces while the file name gets
                // hyphens: "scene-101-random-1-t40.50.png".
                const QString file = out.filePath(QString("scene-%1-%2-t%3.png")
                                                      .arg(scene)
                                                      .arg(QString(named.label).replace(' ', '-'))
                                                      .arg(time, 0, 'f', 2));
                image.save(file);
                tiles.push_back({image, label});
            }
        }
    }

    // Tiles are ordered scene, then look, then time, so by default each row of the sheet is one
    // scene and look across all times.
    const int columns = parser.isSet("columns") ? std::max(1, parser.value("columns").toInt())
                                                : std::max<int>(1, static_cast<int>(times.size()));
    // Rows are found by rounding up: 7 tiles in 3 columns give 3 rows.
    const int rows = static_cast<int>((tiles.size() + columns - 1) / columns);
    const int labelHeight = 22;
    // Each cell is the frame plus a 22-pixel label strip, with 4-pixel gutters. Three columns of
    // 480×270 make a sheet 1456 wide and rows × 296 + 4 high.
    QImage sheet(columns * (width + 4) + 4, rows * (height + labelHeight + 4) + 4,
                 QImage::Format_RGB32);
    sheet.fill(QColor(18, 18, 22));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const int x = 4 + static_cast<int>(i % columns) * (width + 4);
        const int y = 4 + static_cast<int>(i / columns) * (height + labelHeight + 4);
        painter.drawImage(x, y, tiles[i].image);
        painter.setPen(QColor(230, 230, 235));
        // The label is drawn in the strip just below its frame, vertically centred.
        painter.drawText(QRect(x, y + height, width, labelHeight), Qt::AlignVCenter,
                         tiles[i].label);
    }
    // The painter is ended before the sheet is saved, so all drawing is finished in the image.
    painter.end();
    const QString sheetFile = out.filePath("contact-sheet.png");
    sheet.save(sheetFile);
    std::printf("%s\n", sheetFile.toStdString().c_str());
    // Any failed frame makes the exit code 1, even though the sheet and all the PNGs were still
    // written.
    return failed ? 1 : 0;
}
