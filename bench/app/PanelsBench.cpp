// The main window's panels on the main thread: one 60 Hz audio tick of the soundtrack panel (its
// throttled read-outs, the position slider and the spectrum meter, refreshed and painted) and one
// step of a look slider drag (the render parameters written and the look stored). Prints medians,
// each against a reference measured in the same run, and the targets (under 0.3 ms per tick,
// under 1 ms per drag step). Run the release build:
//
//   QT_QPA_PLATFORM=offscreen build/release/bin/app_panels_bench

#include "app/MainShell.h"
#include "app/views/LookPanel.h"
#include "app/views/SoundtrackControls.h"
#include "controls/ValueSlider.h"
#include "platform/views/FileViewer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "BuiltInSongRig.h"
#include "Samples.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace tess;
using bench::median;
using bench::micros;
using Clock = std::chrono::steady_clock;

class NoFileViewer : public FileViewer {
public:
    void reveal(const std::filesystem::path&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::BuiltInSongRig rig;
    if (!rig.loadSong()) {
        return 1;
    }
    AudioController& audio = rig.audio;
    RenderState& render = rig.render;

    // --- One audio tick of the soundtrack panel ------------------------------------------------
    // The panel's throttle runs on a loop of its own, so advancing it fires no audio tick.
    ManualMainLoop panelLoop;
    SoundtrackControls panel(audio, panelLoop);
    panel.resize(700, 110);
    panel.show();
    // What a tick repaints: the meter, the position slider and the played time. The reference
    // paints plain widgets of the same sizes.
    std::vector<QWidget*> repainted;
    for (const char* name : {"spectrumMeter", "soundtrackPosition", "playedTime"}) {
        repainted.push_back(panel.findChild<QWidget*>(QString::fromUtf8(name)));
    }
    std::vector<std::unique_ptr<QWidget>> plain;
    std::vector<QImage> images;
    for (QWidget* widget : repainted) {
        plain.push_back(std::make_unique<QWidget>());
        plain.back()->resize(widget->size());
        images.emplace_back(widget->size(), QImage::Format_ARGB32_Premultiplied);
    }
    audio.playPause();
    const auto framesPerTick = static_cast<std::int64_t>(std::llround(44100.0 / 60.0));
    const auto tick = std::chrono::microseconds(16'667);
    std::vector<double> panelCosts;
    std::vector<double> referenceCosts;
    for (int i = 0; i < 600; ++i) {
        rig.output.advance(framesPerTick);
        audio.updateProgress(true);  // sends the tick's update, which the panel hears
        auto start = Clock::now();
        panelLoop.advance(tick);
        QApplication::sendPostedEvents();
        for (std::size_t w = 0; w < repainted.size(); ++w) {
            repainted[w]->render(&images[w]);
        }
        panelCosts.push_back(micros(Clock::now() - start));

        start = Clock::now();
        for (std::size_t w = 0; w < plain.size(); ++w) {
            plain[w]->render(&images[w]);
        }
        referenceCosts.push_back(micros(Clock::now() - start));
    }
    const double panelTick = median(panelCosts);
    const double plainPaint = median(referenceCosts);
    std::printf("soundtrack panel per 60 Hz tick (%zu ticks)\n", panelCosts.size());
    std::printf("plain widgets, same sizes (reference) %8.2f us\n", plainPaint);
    std::printf(
        "meter, read-outs and position       %8.2f us  (%.2f x reference, target < 300 us)\n",
        panelTick, panelTick / plainPaint);

    // --- A look slider drag -------------------------------------------------------------------
    const AppControllers controllers{render, audio, rig.library, rig.studio};
    MainShell shell(controllers);
    NoFileViewer files;
    LookPanel lookPanel(shell, files);
    ValueSlider* speed = lookPanel.slider(LookField::speed);
    std::vector<double> stepCosts;
    std::vector<double> writeCosts;
    for (int round = 0; round < 5; ++round) {
        for (int step = 0; step < 100; ++step) {
            const int ticks = (round % 2 == 0 ? step : 100 - step) * speed->maximum() / 100;
            auto start = Clock::now();
            speed->setValue(ticks);
            stepCosts.push_back(micros(Clock::now() - start));

            start = Clock::now();
            render.setSpeed(static_cast<float>(0.05 + step * 0.0295));
            writeCosts.push_back(micros(Clock::now() - start));
        }
    }
    const double dragStep = median(stepCosts);
    const double bareWrite = median(writeCosts);
    std::printf("look slider drag, 100 steps x %d\n", 5);
    std::printf("render write alone (reference)      %8.2f us\n", bareWrite);
    std::printf(
        "drag step with the look stored      %8.2f us  (%.2f x reference, target < 1000 us)\n",
        dragStep, dragStep / bareWrite);
    return 0;
}
