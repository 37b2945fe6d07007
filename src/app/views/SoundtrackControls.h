#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QVBoxLayout;

namespace tess {

class AudioController;
class MainLoop;
class SpectrumMeter;
class StudioButton;
class StudioSwitch;
class UpdateThrottle;
class ValueSlider;

// The soundtrack panel: the soundtrack's title and length, adding, replacing and removing it,
// play/pause, the position with its time read-outs, the live spectrum, looping and the preview
// volume. It reads the shared audio controller and calls its operations. The played time, the
// position and the spectrum are not announced by the controller; the panel reads them again on
// its per-tick update, at most once every 33 ms, so it refreshes about 30 times a second while
// playing and not at all while paused. Everything is disabled while a video exports; controls
// that need a soundtrack are disabled without one, the volume is not.
class SoundtrackControls : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRefreshMilliseconds = 33;

    SoundtrackControls(AudioController& audio, MainLoop& loop, QWidget* parent = nullptr);
    ~SoundtrackControls() override;

    // The two ways of adding music; a menu entry without its action is disabled.
    void setSelectSoundtrack(std::function<void()> action);
    void setChooseMusic(std::function<void()> action);
    void setExporting(bool exporting);
    // 0 for the roomiest layout, 1 for the tightest; spaces the two rows 14 to 8 px apart.
    void setCompactness(double compactness);

    // How many times the unannounced values were read again.
    int playbackRevision() const { return playbackRevision_; }

private:
    QWidget* buildHeader();
    QWidget* buildTransport();
    void refresh();
    void refreshPlayback();

    AudioController& audio_;
    std::unique_ptr<UpdateThrottle> throttle_;
    std::function<void()> selectSoundtrack_;
    std::function<void()> chooseMusic_;
    int playbackRevision_ = 0;

    QVBoxLayout* column_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    StudioButton* addMenuButton_ = nullptr;
    QMenu* addMenu_ = nullptr;
    StudioButton* remove_ = nullptr;
    StudioButton* playPause_ = nullptr;
    QLabel* played_ = nullptr;
    QLabel* length_ = nullptr;
    ValueSlider* position_ = nullptr;
    SpectrumMeter* meter_ = nullptr;
    StudioSwitch* loop_ = nullptr;
    ValueSlider* volume_ = nullptr;
};

}  // namespace tess
