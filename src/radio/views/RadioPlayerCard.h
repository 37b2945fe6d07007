#pragma once

#include "radio/views/RadioViewServices.h"

#include <QWidget>

class QLabel;

namespace tess {

class ElidedLabel;
class ProjectMPresets;
class RadioController;
class RadioMusicGroupPicker;
class RadioPresentationController;
class RadioScreenAudio;
class RadioVisualizerRow;
class StudioButton;
class ValueSlider;
class VisualizerRandomizerPicker;

// The translucent control card of the Radio screen: what plays and what is on screen, with
// play, pause, skip, seeking, volume, favorite song and visualizer, the visualizer controls, the
// music source, the library, full screen and the way back to the editor. It reads everything
// from the controllers and refreshes when they announce a change; the position and time are
// refreshed by the screen (refreshPosition), at most ten times a second.
class RadioPlayerCard : public QWidget {
    Q_OBJECT
public:
    struct Sources {
        RadioController& radio;
        RadioScreenAudio& audio;
        ProjectMPresets& presets;
        RadioPresentationController& presentation;
        RadioViewServices services;
    };

    explicit RadioPlayerCard(Sources sources, QWidget* parent = nullptr);

    void refresh();
    void refreshPosition();

    RadioVisualizerRow* visualizerRow() const { return visualizerRow_; }
    ValueSlider* positionSlider() const { return position_; }
    ValueSlider* volumeSlider() const { return volume_; }
    QLabel* timeReadout() const { return time_; }
    QLabel* songTitle() const { return title_; }
    QLabel* secondLine() const { return secondLine_; }
    StudioButton* barsPicker() const { return bars_; }
    RadioMusicGroupPicker* musicSource() const { return source_; }

Q_SIGNALS:
    // An action that shows the card again ran.
    void revealRequested();
    void libraryRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildVisualizerRow();
    QWidget* buildSongRow();
    QWidget* buildTransport();
    void rebuildBarsMenu();
    void refreshVolume();

    Sources sources_;
    RadioVisualizerRow* visualizerRow_ = nullptr;
    QWidget* current_ = nullptr;
    StudioButton* favoriteVisualizer_ = nullptr;
    ElidedLabel* sceneTitle_ = nullptr;
    StudioButton* randomize_ = nullptr;
    StudioButton* bars_ = nullptr;
    StudioButton* present_ = nullptr;
    QLabel* groupMessage_ = nullptr;
    StudioButton* favoriteSong_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* secondLine_ = nullptr;
    RadioMusicGroupPicker* source_ = nullptr;
    StudioButton* playPause_ = nullptr;
    StudioButton* skip_ = nullptr;
    ValueSlider* position_ = nullptr;
    QLabel* time_ = nullptr;
    ValueSlider* volume_ = nullptr;
};

}  // namespace tess
