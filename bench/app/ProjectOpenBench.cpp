// Opening a project of 500 sections over a 5-minute soundtrack: the time from the open until the
// render parameters show the first section's visualizer with its look, against analysing the
// soundtrack alone (the work opening cannot avoid), both measured in the same run. Prints medians
// of three runs, the ratio and the target (at most 1.2 x).
//
//   build/release/bin/app_project_open_bench

#include "app/AppControllers.h"
#include "app/MainShell.h"
#include "app/ProjectDocuments.h"
#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "audio/PreparedSoundtrack.h"
#include "library/ProjectMPresets.h"
#include "platform/FilePanels.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"
#include "studio/StudioStore.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>

#include "Samples.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

using namespace tess;
using bench::median;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The soundtrack lasts 300 s, so at 44100 Hz it holds 13,230,000 frames, and each of the 500
// sections spans 0.6 s.
constexpr double kSeconds = 300;
constexpr int kSections = 500;
constexpr int kRate = 44100;

// Panels that are never answered: the soundtrack is where the project says.
class NoPanels final : public FilePanels {
public:
    std::optional<fs::path> openFile(const OpenPanelRequest&) override { return std::nullopt; }
    std::optional<fs::path> saveFile(const SavePanelRequest&) override { return std::nullopt; }
};

// Writes the value's raw bytes in host byte order. The WAV header fields are little-endian, so the
// file matches them on a little-endian host.
template <typename T>
void put(std::ofstream& out, T value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

// A stereo 16-bit WAV: a chord with a kick on every beat at 120 BPM.
void writeSong(const fs::path& file) {
    const auto frames = static_cast<std::uint32_t>(kSeconds * kRate);
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts the 36 header bytes after this field plus the data at 4 bytes per frame
    // (2 channels × 2 bytes): 13,230,000 × 4 + 36 = 52,920,036, which fits in 32 bits.
    put<std::uint32_t>(out, 36 + frames * 4);
    out.write("WAVEfmt ", 8);
    // The fmt chunk: its size is 16, format 1 is PCM, 2 channels at kRate, a byte rate of 176,400,
    // a block align of 4 and 16 bits per sample.
    put<std::uint32_t>(out, 16);
    put<std::uint16_t>(out, 1);
    put<std::uint16_t>(out, 2);
    put<std::uint32_t>(out, kRate);
    put<std::uint32_t>(out, kRate * 4);
    put<std::uint16_t>(out, 4);
    put<std::uint16_t>(out, 16);
    out.write("data", 4);
    put<std::uint32_t>(out, frames * 4);
    std::vector<std::int16_t> block;
    // Samples collect in up to one second of stereo (88,200 values) before each write, which keeps
    // memory bounded for the long file.
    block.reserve(2 * kRate);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        // The time within a 0.5 s beat. The kick decays as exp(-30·beat), so at 0.1 s into a beat
        // it is down to about 0.05.
        const double beat = std::fmod(t, 0.5);
        const double kick = std::exp(-beat * 30) * std::sin(2 * M_PI * 60 * beat);
        const double chord = 0.2 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277 * t));
        // The kick and the chord stay within 1 and 0.4, so the sample peaks at 12000 × (0.6 + 0.4)
        // = 12000, well inside int16.
        const auto sample = static_cast<std::int16_t>(std::lround(12000 * (0.6 * kick + chord)));
        block.push_back(sample);
        block.push_back(sample);
        // The last frame also flushes, so a partial final block is written.
        if (block.size() >= 2 * kRate || i + 1 == frames) {
            out.write(reinterpret_cast<const char*>(block.data()),
                      static_cast<std::streamsize>(block.size() * sizeof(std::int16_t)));
            block.clear();
        }
    }
}

// 500 equal sections cycling through the native scenes, in Studio mode.
void writeProject(const fs::path& file, const fs::path& song) {
    nlohmann::json timeline = nlohmann::json::array();
    for (int i = 0; i < kSections; ++i) {
        // Each bound is computed from i rather than summed, so sections meet exactly. For example,
        // i = 1 spans 0.6 s to 1.2 s.
        const double start = kSeconds * i / kSections;
        const double end = kSeconds * (i + 1) / kSections;
        timeline.push_back({{"start", start},
                            {"end", end},
                            {"scene", (i * 7) % NativeEffects::count},
                            {"bars", 1}});
    }
    const nlohmann::json document = {
        {"version", 1},
        {"soundtrack", QUrl::fromLocalFile(QString::fromStdString(song.string()))
                           .toString(QUrl::FullyEncoded)
                           .toStdString()},
        {"scene", 3},
        {"appearance", VisualPreset::defaults(3)},
        {"aspect", "16:9 \u00B7 Wide"},
        {"resolution", 1080},
        {"fps", 30},
        {"timeline", timeline},
        {"studioEnabled", true},
        {"barsPerSection", 1}};
    // The temporary stream is flushed and closed at the end of this statement, before any run
    // opens the project.
    std::ofstream(file) << document.dump(2);
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const fs::path song = fs::path(dir.path().toStdString()) / "five minutes.wav";
    const fs::path project = fs::path(dir.path().toStdString()) / "long.tessaluvine";
    writeSong(song);
    writeProject(project, song);

    // Settings live in memory and the preset library is built once, shared by every run and kept
    // out of the timed spans.
    auto settings = SettingsStore::inMemory();
    ProjectMPresets::Options options;
    options.defaults = settings.get();
    ProjectMPresets library(options);

    std::vector<double> analysis;
    std::vector<double> opening;
    for (int run = 0; run < 3; ++run) {
        auto start = Clock::now();
        // The reference: reading and analysing the soundtrack alone. Its failure is checked only
        // after the time is taken.
        const auto prepared = PreparedSoundtrack::open(song);
        analysis.push_back(seconds(Clock::now() - start));
        if (!prepared) {
            std::fprintf(stderr, "%s\n", prepared.error().message.c_str());
            return 1;
        }

        // Every controller is fresh in each run, so no run starts with the previous one's
        // soundtrack or sections. Building them is not timed.
        RenderState render;
        ManualMainLoop loop;
        AudioController audio(loop, std::make_unique<ManualAudioOutput>());
        StudioStore studio(*settings, library);
        MainShell shell(AppControllers{render, audio, library, studio});
        NoPanels panels;
        ProjectDocuments documents(shell, panels);
        start = Clock::now();
        documents.openProjectFile(project);
        opening.push_back(seconds(Clock::now() - start));
        // The open counts only when all 500 sections are in the studio and the render shows the
        // first section's scene. Otherwise the shell's message is printed.
        if (studio.segments().size() != kSections || render.scene() != studio.segments()[0].scene) {
            std::fprintf(stderr, "the project did not open: %s\n",
                         shell.message().toUtf8().constData());
            return 1;
        }
    }
    const double reference = median(analysis);
    const double open = median(opening);
    std::printf("project of %d sections over a %.0f s soundtrack (median of 3)\n", kSections,
                kSeconds);
    std::printf("analysing the soundtrack (reference) %8.3f s\n", reference);
    // For example, a 1.8 s open against a 1.6 s analysis gives 1.125 x, within the target.
    std::printf(
        "opening to the first section         %8.3f s  (%.3f x reference, target <= 1.2 x)\n", open,
        open / reference);
    return 0;
}
