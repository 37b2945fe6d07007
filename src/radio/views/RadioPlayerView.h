#pragma once

#include "library/VisualizerRandomizerGroup.h"
#include "platform/views/KeyDownMonitor.h"
#include "platform/views/PointerActivityMonitor.h"
#include "radio/views/RadioViewServices.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace tess {

class MainLoop;
class MenuTrackingMonitor;
class ProjectMPresets;
class RadioCardVisibility;
class RadioController;
class RadioLibraryView;
class RadioPlayerCard;
class RadioPresentationController;
class RadioScreenAudio;
class UpdateThrottle;

// The Radio screen: Radio's visualizer over the whole window under a translucent control card.
// The card fades out three seconds after the last sign of activity while music plays and comes
// back on pointer activity or a key press in the window, a change of playback, full screen, music
// source, visualizer group or sheet, and after the last open menu closes. The keyboard focus never
// stays on a faded card; the next key press finds it back on the control it left. Escape in a
// window (no sheet or menu open) leaves Radio as "Back to editor" does; in full screen the
// presentation takes it. The screen owns its full-screen presentation, and opens the radio sheet
// over itself.
class RadioPlayerView : public QWidget {
    Q_OBJECT
public:
    struct Sources {
        RadioController& radio;
        RadioScreenAudio& audio;
        ProjectMPresets& presets;
        MainLoop& loop;
        RadioViewServices services;
        // Monotonic seconds for the pointer throttle; the system's when empty.
        PointerActivityMonitor::Clock pointerClock;
    };

    static constexpr int kCardMargin = 20;

    // `canvas` draws Radio's visualizer; the screen owns it from then on.
    RadioPlayerView(Sources sources, QWidget* canvas, QWidget* parent = nullptr);
    ~RadioPlayerView() override;

    QWidget* canvas() const { return canvas_; }
    RadioPlayerCard* card() const { return card_; }
    RadioCardVisibility& visibility() const { return *visibility_; }
    RadioPresentationController& presentation() const { return *presentation_; }
    // Whether the card is on screen (it may still be fading).
    bool isCardShown() const;

    bool showLibrary() const { return showLibrary_; }
    void setShowLibrary(bool shown);
    RadioLibraryView* librarySheet() const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeCard();
    void learnWindow();
    void reveal();
    KeyVerdict keyPressed(const KeyPress& key);
    // An open menu or sheet, which Escape closes first.
    bool escapeTakenOver();
    void showCard(bool shown);
    // Gives the keyboard back to the control it left when the card faded, unless it has gone
    // elsewhere since.
    void returnToKeyboardPlace();
    void followAudio(bool follow);
    void sourceOrGroupChanged();

    Sources sources_;
    QWidget* canvas_;
    RadioPresentationController* presentation_ = nullptr;
    RadioCardVisibility* visibility_ = nullptr;
    RadioPlayerCard* card_ = nullptr;
    QGraphicsOpacityEffect* fade_ = nullptr;
    QPropertyAnimation* fading_ = nullptr;
    std::unique_ptr<UpdateThrottle> throttle_;
    QMetaObject::Connection audioTicks_;
    MenuTrackingMonitor* menus_ = nullptr;
    std::unique_ptr<PointerActivityMonitor> pointer_;
    std::unique_ptr<KeyDownMonitor> keys_;
    QPointer<QWidget> window_;
    // The card's control that had the keyboard when the card faded; the next key press returns
    // the keyboard to it.
    QPointer<QWidget> keyboardPlace_;
    bool showLibrary_ = false;
    QPointer<RadioLibraryView> sheet_;
    std::string seenMusicGroup_;
    std::optional<VisualizerRandomizerGroup> seenVisualizerGroup_;
};

}  // namespace tess
