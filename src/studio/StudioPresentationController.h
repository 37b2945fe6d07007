#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QKeyEvent;

#include <functional>
#include <optional>

namespace tess {

class AudioController;
class PresentationWindow;

// The full-screen presentation on the main window, one for the whole run: it paints the window
// black, takes it into full screen unless it was there already, answers Escape and Space, and
// undoes all of it however the presentation ends, including the window leaving full screen by
// any other means.
class StudioPresentationController : public QObject {
    Q_OBJECT

public:
    enum class Mode { studio, visualizer };

    // Whether what holds the keyboard keeps a key for itself (a focused button keeps Space, an
    // open menu Escape, which closes it); the presentation leaves such a key to it.
    using FocusKeeps = std::function<bool(const QKeyEvent&)>;

    explicit StudioPresentationController(FocusKeeps focusKeeps = {}, QObject* parent = nullptr);
    ~StudioPresentationController() override;

    bool isPresented() const { return presented_; }
    // The mode of the current presentation, or of the last one.
    Mode mode() const { return mode_; }

    // Keeps the window weakly; null forgets it.
    void attach(PresentationWindow* window);
    // False, with nothing changed, without a window or while a presentation runs.
    bool present(AudioController& audio, Mode mode);
    void dismiss();

    // The timeline may move the live visualizer unless one visualizer alone is presented.
    bool followsStudioTimeline() const { return !presented_ || mode_ == Mode::studio; }
    bool canPresentEditorSheet() const;
    // While held, Escape and Space pass to the window like any other keys (something else stands
    // in for the presentation's view for a while); the presentation goes on.
    void holdKeys(bool held) { keysHeld_ = held; }

Q_SIGNALS:
    void isPresentedChanged(bool presented);
    void modeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enteredFullScreen();
    void exitedFullScreen();
    void setPresented(bool presented);
    void stopMonitoringKeyboard();
    void restoreBackground();

    FocusKeeps focusKeeps_;
    bool presented_ = false;
    bool keysHeld_ = false;
    Mode mode_ = Mode::studio;
    QPointer<PresentationWindow> window_;
    bool ownsFullScreen_ = false;
    std::optional<QColor> originalBackground_;
    bool monitoringKeyboard_ = false;
    QPointer<AudioController> audio_;
};

}  // namespace tess
