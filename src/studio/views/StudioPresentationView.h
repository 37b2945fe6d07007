#pragma once

#include "platform/views/KeyDownMonitor.h"
#include "studio/ExportShape.h"
#include "studio/StudioPresentationController.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;

namespace tess {

class AudioController;
class MainLoop;
class PresentationControls;
class RenderState;
class SettingsStore;
class StudioButton;
class StudioStore;

// What fills the main window while a presentation runs: the live canvas on black, letterboxed
// to the project's shape when the stored "match aspect" choice says so, under a control bar that
// fades away while the music plays and the pointer and keys rest. The keyboard focus never stays
// on the faded bar.
class StudioPresentationView : public QWidget {
    Q_OBJECT

public:
    struct Sources {
        RenderState& render;
        AudioController& audio;
        StudioStore& studio;
        SettingsStore& settings;
        MainLoop& loop;
        const std::vector<std::string>& sceneNames;
    };

    // `canvas` is the live picture; the view owns it from then on.
    StudioPresentationView(Sources sources, StudioPresentationController::Mode mode,
                           SocialAspect aspect, QWidget* canvas, QWidget* parent = nullptr);
    ~StudioPresentationView() override;

    bool matchAspectRatio() const;
    void setMatchAspectRatio(bool match);
    QWidget* canvas() const { return canvas_; }
    QWidget* controlBar() const { return bar_; }
    PresentationControls& controls() const { return *controls_; }

Q_SIGNALS:
    void exitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildBar();
    void placeChildren();
    void refreshTexts();
    void showBar(bool shown);
    void watchPointer(QWidget* widget);

    Sources sources_;
    StudioPresentationController::Mode mode_;
    SocialAspect aspect_;
    QWidget* canvas_;
    QWidget* bar_ = nullptr;
    QLabel* sceneName_ = nullptr;
    QLabel* caption_ = nullptr;
    QCheckBox* matchAspect_ = nullptr;
    StudioButton* playPause_ = nullptr;
    QGraphicsOpacityEffect* fade_ = nullptr;
    QPropertyAnimation* fading_ = nullptr;
    PresentationControls* controls_ = nullptr;
    std::unique_ptr<KeyDownMonitor> keys_;
};

}  // namespace tess
