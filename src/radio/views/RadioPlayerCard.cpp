/*
 * Builds the Radio screen's control card and keeps it in step with several controllers. The
 * constructor stacks four parts from top to bottom: the visualizer row, a wrapping group message
 * with a divider, the song row and the transport. Signals from the radio controller, its
 * visualizer, the presets, the screen audio and the presentation controller all lead to refresh.
 * refresh re-reads every value and rewrites each label, symbol, tooltip and enabled flag, then
 * updates volume and position. A volume change alone goes only to refreshVolume. Buttons call the
 * controllers directly, and most also emit revealRequested; the card keeps no playback state of
 * its own.
 */
#include "radio/views/RadioPlayerCard.h"

#include "audio/PlaybackTimeText.h"
#include "controls/ElidedLabel.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "controls/ValueSlider.h"
#include "controls/WidgetLine.h"
#include "library/ProjectMPresets.h"
#include "library/views/SecondaryLabel.h"
#include "library/views/VisualizerRandomizerPicker.h"
#include "platform/views/IconProvider.h"
#include "radio/RadioController.h"
#include "radio/RadioScreenAudio.h"
#include "radio/views/FontLabel.h"
#include "radio/views/RadioMusicGroupPicker.h"
#include "radio/views/RadioPresentationController.h"
#include "radio/views/RadioViewStrings.h"
#include "radio/views/RadioVisualizerRow.h"
#include "visuals/RenderState.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tess {
namespace {

namespace s = radio_view_strings;
using s::qs;
using Treatment = StudioButtonStyle::Treatment;

// Makes a secondary-style card button whose accessible name is its title; a null symbol leaves the
// button without one.
StudioButton* cardButton(const char* title, const char* symbol, const char* name) {
    auto* button = new StudioButton(qs(title), {Treatment::secondary, true, false});
    if (symbol != nullptr) {
        button->setSymbol(symbol);
    }
    button->setObjectName(QString::fromUtf8(name));
    button->setAccessibleName(qs(title));
    return button;
}

// A slider over 0…1 in thousandths.
ValueSlider* cardSlider(const char* name, const char* accessible) {
    auto* slider = new ValueSlider(0, 1);
    slider->setObjectName(QString::fromUtf8(name));
    slider->setAccessibleName(qs(accessible));
    return slider;
}

QString barsText(int bars) {
    // Picks the singular string only for exactly one bar: 1 gives kOneBar, while 4 gives kManyBars
    // with 4 filled in.
    return qs(bars == 1 ? s::kOneBar : s::kManyBars).arg(bars);
}

}  // namespace

RadioPlayerCard::RadioPlayerCard(Sources sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)) {
    setObjectName(QStringLiteral("radioCard"));
    // Qt's styled background is turned off because paintEvent draws the card's own rounded
    // translucent shape.
    setAttribute(Qt::WA_StyledBackground, false);
    // White window text in the card's palette lets child labels that use the palette draw light on
    // the dark card.
    QPalette light = palette();
    light.setColor(QPalette::WindowText, Qt::white);
    setPalette(light);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(buildVisualizerRow());
    // Holds the controller's visualizer-group message; refresh hides it whenever the controller
    // offers none.
    groupMessage_ = secondaryLabel(QString(), 10);
    groupMessage_->setObjectName(QStringLiteral("radioCardGroupMessage"));
    groupMessage_->setWordWrap(true);
    column->addWidget(groupMessage_);
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 31); border: none;"));
    column->addWidget(divider);
    column->addWidget(buildSongRow());
    column->addWidget(buildTransport());

    RadioController& radio = sources_.radio;
    for (auto signal :
         {&RadioController::isLoadingChanged, &RadioController::statusChanged,
          &RadioController::currentIndexChanged, &RadioController::sceneTitleChanged,
          &RadioController::visualizerChoicesChanged, &RadioController::favoriteSongsChanged,
          &RadioController::isPersonalMusicChanged, &RadioController::barsPerVisualizerChanged,
          &RadioController::catalogChanged, &RadioController::isCatalogLoadingChanged}) {
        connect(&radio, signal, this, &RadioPlayerCard::refresh);
    }
    connect(&radio, &RadioController::isActiveChanged, this, &RadioPlayerCard::refresh);
    // A volume step moves the slider and nothing else: dragging it must not lay the card out anew.
    connect(&radio, &RadioController::volumeChanged, this, &RadioPlayerCard::refreshVolume);
    // The visualizer's own scene changes refresh the card too, so the heart and the scene title
    // follow a new scene.
    connect(&radio.visualizer(), &RenderState::sceneChanged, this, &RadioPlayerCard::refresh);
    connect(&sources_.presets, &ProjectMPresets::favoriteIDsChanged, this,
            &RadioPlayerCard::refresh);
    connect(&sources_.presets, &ProjectMPresets::poolChanged, this, &RadioPlayerCard::refresh);
    connect(&sources_.audio, &RadioScreenAudio::isPlayingChanged, this, &RadioPlayerCard::refresh);
    connect(&sources_.presentation, &RadioPresentationController::isFullScreenChanged, this,
            &RadioPlayerCard::refresh);
    refresh();
}

QWidget* RadioPlayerCard::buildVisualizerRow() {
    auto* radioIcon = new QLabel;
    radioIcon->setPixmap(
        IconProvider::pixmap("dot.radiowaves.left.and.right", Qt::white, 16, devicePixelRatioF()));
    QWidget* radioLabel =
        widgetRow({radioIcon, fontLabel(qs(s::kRadio), StudioTheme::font(13, QFont::DemiBold))}, 6);

    // Holds only a heart symbol, set in refresh, and toggles the favorite for the current scene
    // and look.
    favoriteVisualizer_ = new StudioButton(QString(), {Treatment::secondary, true, true});
    favoriteVisualizer_->setObjectName(QStringLiteral("radioFavoriteVisualizer"));
    connect(favoriteVisualizer_, &QAbstractButton::clicked, this, [this] {
        RenderState& render = sources_.radio.visualizer();
        sources_.presets.toggleFavorite(render.scene(), render.look());
        Q_EMIT revealRequested();
    });
    // Cut with "…" to the room the row leaves it, which in two rows may be less than its maximum.
    sceneTitle_ = new ElidedLabel;
    sceneTitle_->setFont(StudioTheme::font(12, QFont::Medium));
    sceneTitle_->setObjectName(QStringLiteral("radioSceneTitle"));
    // Subtracts 44 and the 8-pixel spacing of current_'s row from the row's widest current part.
    sceneTitle_->setMaximumWidth(RadioVisualizerRow::kMaximumCurrentWidth - 44 - 8);
    QWidget* names = widgetColumn({secondaryLabel(qs(s::kVisualizer), 10), sceneTitle_}, 2);
    current_ = widgetRow({favoriteVisualizer_, names}, 8);
    current_->setObjectName(QStringLiteral("radioCurrentVisualizer"));

    randomize_ = cardButton(s::kRandomize, "shuffle", "radioRandomize");
    randomize_->setToolTip(qs(s::kRandomizeHelp));
    connect(randomize_, &QAbstractButton::clicked, this, [this] {
        sources_.radio.randomizeCurrentVisualizer();
        Q_EMIT revealRequested();
    });
    auto* group = new VisualizerRandomizerPicker(sources_.presets, true, false);
    bars_ = new StudioButton(QString(), {Treatment::secondary, false, false});
    bars_->setObjectName(QStringLiteral("radioBars"));
    bars_->setAccessibleName(qs(s::kBarsTitle));
    bars_->setToolTip(qs(s::kBarsHelp));
    bars_->setTrailingSymbol("chevron.down", 10);
    bars_->setFixedWidth(96);
    auto* barsMenu = new QMenu(bars_);
    // The menu is rebuilt on opening, so its check mark always sits on the controller's present
    // bar count.
    connect(barsMenu, &QMenu::aboutToShow, this, &RadioPlayerCard::rebuildBarsMenu);
    bars_->setMenu(barsMenu);
    rebuildBarsMenu();
    QWidget* controls = widgetRow({randomize_, group, bars_}, 12);
    controls->setObjectName(QStringLiteral("radioVisualizerControls"));

    present_ = cardButton(s::kPresent, "arrow.up.left.and.arrow.down.right", "radioPresent");
    connect(present_, &QAbstractButton::clicked, this, [this] {
        sources_.presentation.toggle();
        Q_EMIT revealRequested();
    });
    StudioButton* back = cardButton(s::kBackToEditor, nullptr, "radioBackToEditor");
    // Leaving Radio emits no revealRequested, unlike the other card actions.
    connect(back, &QAbstractButton::clicked, this, [this] { sources_.radio.leave(); });
    QWidget* presentation = widgetRow({present_, back}, 12);
    presentation->setObjectName(QStringLiteral("radioPresentationControls"));

    // The row receives its four parts already built; refresh calls relayout after changing their
    // text or visibility.
    visualizerRow_ = new RadioVisualizerRow(radioLabel, current_, controls, presentation);
    return visualizerRow_;
}

QWidget* RadioPlayerCard::buildSongRow() {
    favoriteSong_ = new StudioButton(QString(), {Treatment::secondary, true, true});
    favoriteSong_->setObjectName(QStringLiteral("radioFavoriteSong"));
    favoriteSong_->setToolTip(qs(s::kFavoriteSongHelp));
    connect(favoriteSong_, &QAbstractButton::clicked, this, [this] {
        // With no current track the click only reveals the card; revealRequested is emitted either
        // way.
        if (const auto track = sources_.radio.currentTrack()) {
            sources_.radio.toggleFavoriteSong(*track);
        }
        Q_EMIT revealRequested();
    });
    title_ = fontLabel(QString(), StudioTheme::font(15, QFont::DemiBold));
    title_->setObjectName(QStringLiteral("radioSongTitle"));
    auto* titleRow = widgetRow({favoriteSong_, title_}, 8);
    titleRow->setMinimumHeight(44);
    secondLine_ = secondaryLabel(QString(), 12);
    secondLine_->setObjectName(QStringLiteral("radioSecondLine"));
    // A fixed height keeps the song row from shrinking when the second line is empty.
    secondLine_->setFixedHeight(17);

    QWidget* words = widgetColumn({titleRow, secondLine_}, 4);

    source_ = new RadioMusicGroupPicker(sources_.radio, sources_.services);
    source_->setFixedWidth(240);
    source_->setFillsWidth(true);
    StudioButton* library = cardButton(s::kLibrary, "music.note.list", "radioLibraryButton");
    connect(library, &QAbstractButton::clicked, this, [this] {
        Q_EMIT libraryRequested();
        Q_EMIT revealRequested();
    });

    // The words column takes stretch 1, so it absorbs the width left over beside the fixed-width
    // source picker and the library button.
    return widgetRow({{words, 1}, source_, library}, 16);
}

QWidget* RadioPlayerCard::buildTransport() {
    playPause_ = new StudioButton(QString(), {Treatment::primary, true, false});
    playPause_->setObjectName(QStringLiteral("radioPlayPause"));
    // At least 96 pixels wide (68 + 2 × 14), so switching between the Play and Pause labels does
    // not change the button's minimum width.
    playPause_->setMinimumWidth(68 + 2 * 14);
    connect(playPause_, &QAbstractButton::clicked, this,
            [this] { sources_.radio.togglePlayback(); });
    skip_ = cardButton(s::kSkip, "forward.end.fill", "radioSkip");
    connect(skip_, &QAbstractButton::clicked, this, [this] { sources_.radio.next(); });

    // Steps, clicks on the groove and drags as the soundtrack panel's position slider has them.
    position_ = cardSlider("radioPosition", s::kPositionAccessible);
    // Only user edits seek; refreshPosition moves the thumb without emitting edited, so refreshing
    // causes no seek.
    connect(position_, &ValueSlider::edited, this,
            [this](double fraction) { sources_.radio.seek(fraction); });

    time_ = secondaryLabel(QString(), 10);
    time_->setObjectName(QStringLiteral("radioTime"));
    // Monospaced digits in a fixed 112-pixel, right-aligned label keep the readout from shifting
    // as the seconds tick.
    QFont digits = time_->font();
    digits.setFamily(QStringLiteral("monospace"));
    digits.setStyleHint(QFont::Monospace);
    time_->setFont(digits);
    time_->setFixedWidth(112);
    time_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* speaker = new QLabel;
    speaker->setPixmap(
        IconProvider::pixmap("speaker.wave.2", StudioTheme::white(0.8f), 16, devicePixelRatioF()));
    // The volume moves a thousandth an arrow step and a hundredth a page.
    volume_ = cardSlider("radioVolume", s::kVolumeAccessible);
    volume_->setSingleStep(1);
    volume_->setPageStep(10);
    volume_->setFixedWidth(80);
    connect(volume_, &ValueSlider::edited, this,
            [this](double volume) { sources_.radio.setVolume(static_cast<float>(volume)); });

    return widgetRow({playPause_, skip_, {position_, 1}, time_, speaker, volume_}, 18);
}

void RadioPlayerCard::rebuildBarsMenu() {
    QMenu* menu = bars_->menu();
    menu->clear();
    // One checkable action per controller choice, checked when it equals the current bars per
    // visualizer.
    for (int bars : RadioController::barChoices()) {
        QAction* choice = menu->addAction(barsText(bars));
        choice->setCheckable(true);
        choice->setChecked(bars == sources_.radio.barsPerVisualizer());
        connect(choice, &QAction::triggered, this,
                [this, bars] { sources_.radio.setBarsPerVisualizer(bars); });
    }
}

void RadioPlayerCard::refresh() {
    RadioController& radio = sources_.radio;
    const RenderState& render = radio.visualizer();

    // The visualizer row.
    const QString scene = radio.sceneTitle();
    // With no scene title the whole current-visualizer block is hidden, not just its text.
    current_->setVisible(!scene.isEmpty());
    const bool favoriteScene = sources_.presets.isFavorite(render.scene());
    favoriteVisualizer_->setSymbol(favoriteScene ? "heart.fill" : "heart");
    favoriteVisualizer_->setAccessibleName(
        qs(favoriteScene ? s::kUnfavoriteVisualizer : s::kFavoriteVisualizer));
    favoriteVisualizer_->setToolTip(
        qs(favoriteScene ? s::kRemoveFromFavorites : s::kAddToFavorites).arg(scene));
    sceneTitle_->setFullText(scene);
    current_->setToolTip(scene);
    current_->setAccessibleName(qs(s::kVisualizer) + QStringLiteral(" ") + scene);
    randomize_->setEnabled(radio.canRandomizeVisualizer());
    bars_->setText(barsText(radio.barsPerVisualizer()));
    const bool fullScreen = sources_.presentation.isFullScreen();
    present_->setText(qs(fullScreen ? s::kExitFullScreen : s::kPresent));
    present_->setAccessibleName(present_->text());
    present_->setSymbol(fullScreen ? "arrow.down.right.and.arrow.up.left"
                                   : "arrow.up.left.and.arrow.down.right");
    // An empty optional both clears and hides the message, so no blank line remains under the
    // visualizer row.
    const auto message = radio.visualizerGroupMessage();
    groupMessage_->setText(message.value_or(QString()));
    groupMessage_->setVisible(message.has_value());
    // Relayout is needed after the visibility and text changes above, since the row may rearrange
    // its parts for the new widths.
    visualizerRow_->relayout();

    // The song row.
    const auto track = radio.currentTrack();
    // The song heart shows only for a current track the controller lets be favorited; it is
    // disabled while a song is loading.
    favoriteSong_->setVisible(track.has_value() && radio.canFavoriteCurrentSong());
    const bool favoriteSong = track && radio.isFavoriteSong(*track);
    favoriteSong_->setSymbol(favoriteSong ? "heart.fill" : "heart");
    favoriteSong_->setAccessibleName(qs(favoriteSong ? s::kUnfavoriteSong : s::kFavoriteSong));
    favoriteSong_->setEnabled(!radio.isLoading());
    // While loading, the title reads "preparing"; otherwise it shows the track title, or "Radio"
    // when there is no track.
    if (radio.isLoading()) {
        title_->setText(qs(s::kPreparingNextSong));
    } else {
        title_->setText(track ? QString::fromStdString(track->title) : qs(s::kRadio));
    }
    // The controller's status replaces the genre whenever a song is loading or the screen audio is
    // not playing.
    if (radio.isLoading() || !sources_.audio.isPlaying()) {
        secondLine_->setText(radio.status());
    } else {
        secondLine_->setText(track ? QString::fromStdString(track->genre) : QString());
    }

    // The transport.
    const bool requested = radio.isPlaybackRequested();
    playPause_->setText(qs(requested ? s::kPause : s::kPlay));
    playPause_->setAccessibleName(playPause_->text());
    playPause_->setSymbol(requested ? "pause.fill" : "play.fill");
    // Skipping is allowed exactly when the controller could start playback.
    skip_->setEnabled(radio.canStart());
    // Ending with volume and position means a full refresh also brings both sliders and the time
    // readout up to date.
    refreshVolume();
    refreshPosition();
}

void RadioPlayerCard::refreshVolume() {
    volume_->showValue(sources_.radio.volume());
}

// Called by the screen on its own timer as well as from refresh.
void RadioPlayerCard::refreshPosition() {
    const bool seekable = sources_.radio.canSeek();
    position_->setEnabled(seekable);
    // A thumb the user holds stays where the user put it.
    position_->showValue(seekable ? sources_.audio.progress() : 0);
    // While no radio song is installed (Radio starting, a song being prepared), the audio
    // controller still holds the user's soundtrack or the song before: its time is not Radio's.
    if (!seekable) {
        time_->clear();
        return;
    }
    // Fills the readout with elapsed and total time, both formatted by playbackTimeText from the
    // screen audio's seconds.
    time_->setText(
        qs(s::kTimeReadout)
            .arg(QString::fromStdString(playbackTimeText(sources_.audio.playbackSeconds())),
                 QString::fromStdString(playbackTimeText(sources_.audio.duration()))));
}

// Draws a rounded rectangle of radius 16 covering the whole widget: a translucent dark fill, then
// a 1-pixel outline at 8% white.
void RadioPlayerCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    // A dark translucent layer in place of a blurred material.
    painter.fillPath(shape, QColor(24, 22, 28, 170));
    painter.setPen(QPen(StudioTheme::white(0.08f), 1));
    painter.drawPath(shape);
}

}  // namespace tess
