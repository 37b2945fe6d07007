/*
 * Test doubles for the radio, export and presentation ports that the shell talks to. Each keeps
 * its state in public fields that a test sets directly and reads back, and its setters emit the
 * port's change signals. The onFollow, onPause and onExport hooks let a test run its own code in
 * the middle of a call. FakeRadio also logs each call by name in order, so a test can count what
 * ran.
 */
#pragma once

#include "app/ExportPort.h"
#include "app/PresentationPort.h"
#include "app/RadioPort.h"
#include "visuals/RenderState.h"

// Only pointers to QWidget are used below, so a forward declaration is enough.
class QWidget;

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tess::testing {

// Stand-ins for the controllers that join the shell through its ports. Each records the calls it
// gets, so tests can check what ran.
class FakeRadio : public RadioPort {
    Q_OBJECT
public:
    bool isActive() const override { return active; }
    RenderState& visualizer() override { return ownRender; }
    QString status() const override { return statusText; }
    void attach(AudioController& audio) override {
        attachedAudio = &audio;
        note("radio.attach");
    }
    void follow(double time) override {
        followedTimes.push_back(time);
        note("radio.follow");
        // The hook runs after the time and call name are recorded, so it already sees them.
        if (onFollow) {
            onFollow(time);
        }
    }
    void togglePlayback() override { note("radio.togglePlayback"); }
    void next() override { note("radio.next"); }
    void randomizeCurrentVisualizer() override { note("radio.randomize"); }
    void pause() override {
        note("radio.pause");
        if (onPause) {
            onPause();
        }
    }
    // The call is logged before setActive, which emits isActiveChanged(false) only if the radio
    // was active.
    void leave() override {
        note("radio.leave");
        setActive(false);
    }
    void shutdown() override { note("radio.shutdown"); }
    void refreshFavoriteSongs() override { note("radio.refreshFavoriteSongs"); }

    // A signal is emitted only on a real change, so setting true twice emits once.
    void setActive(bool value) {
        if (active != value) {
            active = value;
            Q_EMIT isActiveChanged(value);
        }
    }
    // Counts exact matches in the log. After follow(1.0) and follow(2.0), count("radio.follow") is
    // 2, and an unknown name gives 0.
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& entry : calls) {
            n += entry == call ? 1 : 0;
        }
        return n;
    }

    bool active = false;
    QString statusText = QStringLiteral("Choose a radio library to begin");
    RenderState ownRender;
    AudioController* attachedAudio = nullptr;
    std::vector<double> followedTimes;
    std::function<void(double)> onFollow;
    std::function<void()> onPause;
    std::vector<std::string> calls;

private:
    // Appends to the public log in call order; duplicates are kept so count can tally them.
    void note(const std::string& call) { calls.push_back(call); }
};

class FakeExport : public ExportPort {
    Q_OBJECT
public:
    bool isExporting() const override { return exporting; }
    QString status() const override { return statusText; }
    SocialAspect aspect() const override { return shape; }
    // The format setters emit formatChanged on every call, even when the value is unchanged.
    void setAspect(SocialAspect value) override {
        shape = value;
        Q_EMIT formatChanged();
    }
    int resolution() const override { return shortEdge; }
    void setResolution(int value) override {
        shortEdge = value;
        Q_EMIT formatChanged();
    }
    int fps() const override { return frameRate; }
    void setFps(int value) override {
        frameRate = value;
        Q_EMIT formatChanged();
    }
    std::optional<std::filesystem::path> exportedURL() const override { return saved; }
    // Records the request with what the other controllers looked like at that moment.
    void exportVideo(std::optional<std::filesystem::path> audioURL, const RenderState& render,
                     std::filesystem::path to, std::vector<StudioSegment> segments,
                     std::map<int, VisualPreset> appearances,
                     std::shared_ptr<SoundtrackAnalyzer> analysis) override {
        // Only the render state's scene number is kept, so later changes to that state leave the
        // recorded request as it was.
        requests.push_back({std::move(audioURL), render.scene(), std::move(to), std::move(segments),
                            std::move(appearances), std::move(analysis)});
        // onExport runs after the request is stored, so a hook can inspect requests.back().
        if (onExport) {
            onExport();
        }
    }
    // Unlike FakeRadio::setActive, this emits on every call, changed or not.
    void setExporting(bool value) {
        exporting = value;
        Q_EMIT isExportingChanged(value);
    }
    void setSaved(std::optional<std::filesystem::path> file) {
        saved = std::move(file);
        Q_EMIT exportedURLChanged();
    }
    // One Request is appended for each exportVideo call, in order.
    struct Request {
        std::optional<std::filesystem::path> audioURL;
        int scene = 0;
        std::filesystem::path destination;
        std::vector<StudioSegment> segments;
        std::map<int, VisualPreset> appearances;
        std::shared_ptr<SoundtrackAnalyzer> analysis;
    };
    bool exporting = false;
    QString statusText;
    SocialAspect shape = SocialAspect::wide;
    int shortEdge = 1080;
    int frameRate = 30;
    std::optional<std::filesystem::path> saved;
    std::vector<Request> requests;
    std::function<void()> onExport;
};

class FakePresentation : public PresentationPort {
    Q_OBJECT
public:
    bool isPresented() const override { return presented; }
    // This is true whenever nothing is presented, and while presenting only in studio mode.
    bool followsStudioTimeline() const override { return !presented || mode == Mode::studio; }
    void attach(QWidget* window) override { attached = window; }
    // Every attempt is counted, refused ones too. Two calls in a row leave presentCalls at 2, and
    // the second returns false with mode left as it was.
    bool present(AudioController&, Mode requested) override {
        ++presentCalls;
        if (presented || !canPresent) {
            return false;
        }
        mode = requested;
        setPresented(true);
        return true;
    }
    // Going through setPresented means isPresentedChanged is emitted only if something was
    // presented.
    void dismiss() override { setPresented(false); }
    bool canPresentEditorSheet() const override { return windowCanTakeSheet; }
    void holdKeys(bool held) override { keysHeld = held; }
    void setPresented(bool value) {
        if (presented != value) {
            presented = value;
            Q_EMIT isPresentedChanged(value);
        }
    }
    bool presented = false;
    bool canPresent = true;
    bool windowCanTakeSheet = true;
    bool keysHeld = false;
    Mode mode = Mode::studio;
    int presentCalls = 0;
    QWidget* attached = nullptr;
};

}  // namespace tess::testing
