#include "radio/views/RadioPlayerView.h"

#include "library/ProjectMPresets.h"
#include "platform/UpdateThrottle.h"
#include "platform/views/MenuTrackingMonitor.h"
#include "platform/views/SheetHost.h"
#include "radio/RadioCardVisibility.h"
#include "radio/RadioController.h"
#include "radio/RadioScreenAudio.h"
#include "radio/views/RadioLibraryView.h"
#include "radio/views/RadioPlayerCard.h"
#include "radio/views/RadioPresentationController.h"
#include "studio/views/WidgetPresentationWindow.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

#include <chrono>
#include <utility>

namespace tess {
namespace {

constexpr int kFadeInMs = 200;
constexpr int kFadeOutMs = 300;
constexpr std::chrono::milliseconds kPositionInterval{100};

}  // namespace

RadioPlayerView::RadioPlayerView(Sources sources, QWidget* canvas, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)), canvas_(canvas) {
    setObjectName(QStringLiteral("radioScreen"));
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Qt::black);
    setPalette(dark);
    canvas_->setParent(this);

    RadioController& radio = sources_.radio;
    RadioScreenAudio& audio = sources_.audio;
    // An open sheet or menu closes on Escape before full screen is left.
    presentation_ = new RadioPresentationController([this] { return escapeTakenOver(); }, this);
    visibility_ = new RadioCardVisibility(
        sources_.loop,
        {.isPlaying = [&audio] { return audio.isPlaying(); },
         .isLoading = [&radio] { return radio.isLoading(); },
         .isPlaybackRequested = [&radio] { return radio.isPlaybackRequested(); }},
        this);
    card_ = new RadioPlayerCard({.radio = radio,
                                 .audio = audio,
                                 .presets = sources_.presets,
                                 .presentation = *presentation_,
                                 .services = sources_.services},
                                this);
    fade_ = new QGraphicsOpacityEffect(card_);
    fade_->setOpacity(1.0);
    card_->setGraphicsEffect(fade_);
    fading_ = new QPropertyAnimation(fade_, "opacity", card_);
    fading_->setEasingCurve(QEasingCurve::OutCubic);
    throttle_ = std::make_unique<UpdateThrottle>(sources_.loop, kPositionInterval,
                                                 [this] { card_->refreshPosition(); });

    connect(card_, &RadioPlayerCard::revealRequested, this, &RadioPlayerView::reveal);
    connect(card_, &RadioPlayerCard::libraryRequested, this, [this] { setShowLibrary(true); });
    connect(visibility_, &RadioCardVisibility::shownChanged, this, &RadioPlayerView::showCard);
    connect(presentation_, &RadioPresentationController::isFullScreenChanged, this,
            &RadioPlayerView::reveal);
    connect(&audio, &RadioScreenAudio::isPlayingChanged, this, [this] {
        visibility_->inputsChanged();
        reveal();
    });
    for (auto signal : {&RadioController::isLoadingChanged, &RadioController::statusChanged}) {
        connect(&radio, signal, visibility_, &RadioCardVisibility::inputsChanged);
    }
    seenMusicGroup_ = radio.musicGroupID();
    seenVisualizerGroup_ = radio.visualizerGroup();
    for (auto signal :
         {&RadioController::stationIDChanged, &RadioController::favoriteSongsOnlyChanged,
          &RadioController::isPersonalMusicChanged}) {
        connect(&radio, signal, this, &RadioPlayerView::sourceOrGroupChanged);
    }
    connect(&sources_.presets, &ProjectMPresets::poolChanged, this,
            &RadioPlayerView::sourceOrGroupChanged);

    // Menus anywhere in the application, the menu bar's included, hold the card.
    menus_ = new MenuTrackingMonitor(this);
    connect(menus_, &MenuTrackingMonitor::menuBegan, visibility_, &RadioCardVisibility::menuBegan);
    connect(menus_, &MenuTrackingMonitor::menuEnded, visibility_, &RadioCardVisibility::menuEnded);
    // Lives as long as the screen: Escape may end Radio, and so hide the screen, from within the
    // monitor's own call.
    keys_ =
        std::make_unique<KeyDownMonitor>([this](const KeyPress& key) { return keyPressed(key); });
    followAudio(visibility_->isShown());
}

RadioPlayerView::~RadioPlayerView() {
    keys_.reset();
    visibility_->stop();
    pointer_.reset();
    // The sheet's actions reach into this screen; it goes with it.
    if (sheet_ != nullptr) {
        SheetHost::of(sheet_)->forgetAndDismiss(sheet_);
    }
}

bool RadioPlayerView::isCardShown() const {
    return visibility_->isShown();
}

RadioLibraryView* RadioPlayerView::librarySheet() const {
    return sheet_.data();
}

void RadioPlayerView::setShowLibrary(bool shown) {
    if (shown == showLibrary_) {
        return;
    }
    showLibrary_ = shown;
    visibility_->setSheetOpen(shown);
    SheetHost* host = SheetHost::of(this);
    if (shown && sheet_ == nullptr) {
        // However the sheet goes, the flag goes false, so the Library button opens it again.
        auto close = [this] { setShowLibrary(false); };
        host->present(
            this, sheet_,
            new RadioLibraryView(sources_.radio, sources_.presets, sources_.services, close), close,
            close);
    } else if (!shown && sheet_ != nullptr) {
        host->forgetAndDismiss(sheet_);
    }
    reveal();
}

void RadioPlayerView::sourceOrGroupChanged() {
    const std::string group = sources_.radio.musicGroupID();
    const VisualizerRandomizerGroup visualizers = sources_.radio.visualizerGroup();
    if (group == seenMusicGroup_ && visualizers == seenVisualizerGroup_) {
        return;
    }
    seenMusicGroup_ = group;
    seenVisualizerGroup_ = visualizers;
    reveal();
}

void RadioPlayerView::reveal() {
    if (isVisible()) {
        visibility_->reveal();
    }
}

KeyVerdict RadioPlayerView::keyPressed(const KeyPress& key) {
    // Keys typed into another window are not this screen's.
    if (!isVisible() || QApplication::activeWindow() != window()) {
        return KeyVerdict::Pass;
    }
    reveal();
    if (keyboardPlace_ != nullptr) {
        // Once the key has done what it does on the screen (Space plays or pauses, Tab enters the
        // card at its first control), the keyboard goes back to its place.
        QTimer::singleShot(0, this, &RadioPlayerView::returnToKeyboardPlace);
    }
    // An open menu or sheet takes Escape for itself, and full screen leaves first.
    const bool leave = key.key == Qt::Key_Escape && !key.anyModifier() && !key.autoRepeat &&
                       !escapeTakenOver() && !presentation_->isFullScreen();
    if (!leave) {
        return KeyVerdict::Pass;
    }
    sources_.radio.leave();
    return KeyVerdict::Consume;
}

bool RadioPlayerView::escapeTakenOver() {
    return QApplication::activePopupWidget() != nullptr || SheetHost::of(this)->hasSheet();
}

void RadioPlayerView::showCard(bool shown) {
    fading_->stop();
    fading_->setDuration(shown ? kFadeInMs : kFadeOutMs);
    fading_->setStartValue(fade_->opacity());
    fading_->setEndValue(shown ? 1.0 : 0.0);
    fading_->start();
    // A hidden card takes no clicks and needs no position updates.
    card_->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    // Nor keys: a key would press a control nobody sees. The focus waits on the screen, where
    // Space plays and pauses; the next key press shows the card and puts the focus back where it
    // was, so a keyboard user who stopped to read goes on from there.
    if (QWidget* focused = window()->focusWidget(); !shown && card_->isAncestorOf(focused)) {
        keyboardPlace_ = focused;
        setFocus(Qt::OtherFocusReason);
    }
    followAudio(shown);
    if (shown) {
        card_->refresh();
    }
}

void RadioPlayerView::returnToKeyboardPlace() {
    const QPointer<QWidget> place = std::exchange(keyboardPlace_, nullptr);
    QWidget* focused = window()->focusWidget();
    // Not when the key took the keyboard elsewhere (a sheet, another window) or ended Radio.
    const bool onScreen = focused == this || card_->isAncestorOf(focused);
    if (place == nullptr || !onScreen || !isCardShown() || !place->isVisible() ||
        !place->isEnabled()) {
        return;
    }
    place->setFocus(Qt::OtherFocusReason);
}

void RadioPlayerView::followAudio(bool follow) {
    if (!follow) {
        disconnect(audioTicks_);
        return;
    }
    if (!audioTicks_) {
        audioTicks_ = connect(&sources_.audio, &RadioScreenAudio::visualizationUpdated, this,
                              [this] { throttle_->trigger(); });
    }
}

bool RadioPlayerView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange) {
        learnWindow();
    }
    return handled;
}

void RadioPlayerView::learnWindow() {
    QWidget* current = parentWidget() != nullptr || isWindow() ? window() : nullptr;
    if (current == window_ && pointer_ != nullptr) {
        return;
    }
    window_ = current;
    presentation_->attach(current != nullptr ? &WidgetPresentationWindow::of(*current) : nullptr);
    pointer_.reset();
    if (current != nullptr && isVisible()) {
        pointer_ = std::make_unique<PointerActivityMonitor>(
            current, [this] { reveal(); }, sources_.pointerClock);
    }
}

void RadioPlayerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCard();
}

void RadioPlayerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    learnWindow();
    placeCard();
    visibility_->reveal();
}

void RadioPlayerView::hideEvent(QHideEvent* event) {
    visibility_->stop();
    pointer_.reset();
    presentation_->restore();
    QWidget::hideEvent(event);
}

void RadioPlayerView::placeCard() {
    canvas_->setGeometry(rect());
    const int width = std::max(0, this->width() - 2 * kCardMargin);
    const int height = card_->heightForWidth(width) > 0 ? card_->heightForWidth(width)
                                                        : card_->sizeHint().height();
    card_->setGeometry(kCardMargin, this->height() - kCardMargin - height, width, height);
    card_->raise();
}

}  // namespace tess
