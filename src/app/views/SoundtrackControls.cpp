/*
 * Builds the soundtrack panel: a header with the waveform badge, title, subtitle, add menu and
 * remove button, over a transport row with play/pause, times above a position slider, a spectrum
 * meter, a loop switch and a volume slider. Two paths keep it in step with the AudioController.
 * refresh runs on six change signals and when a callback is set; it sets texts, enabled states,
 * loop and volume. refreshPlayback runs through an UpdateThrottle on visualization updates; it
 * sets the played time, position and meter bands. The user's edits call the controller directly.
 */
#include "app/views/SoundtrackControls.h"
#include "app/views/PanelLabel.h"
#include "app/views/ShellText.h"

#include "app/AppStrings.h"
#include "app/views/BandMeter.h"
#include "audio/AudioController.h"
#include "audio/PlaybackTimeText.h"
#include "controls/RoundedFill.h"
#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "controls/StudioTheme.h"
#include "controls/ValueSlider.h"
#include "platform/UpdateThrottle.h"
#include "platform/views/IconProvider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tess {
namespace {

using Treatment = StudioButtonStyle::Treatment;

// The volume the audio controller starts with; a double-click on the volume slider returns to it.
constexpr double kStartVolume = 0.7;

// The waveform badge: the symbol in the accent colour on a faint accent tile.
class WaveformTile : public QWidget {
public:
    WaveformTile() { setFixedSize(44, 44); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        fillRounded(painter, rect(), 10, StudioTheme::peach(0.1f));
        const QPixmap symbol = IconProvider::pixmap("waveform", StudioTheme::peach(), 18);
        const QSizeF size = symbol.deviceIndependentSize();
        // The pixmap is centred by its device-independent size, so a symbol 18 px wide sits 13 px
        // in from each side of the 44 px tile at any pixel ratio.
        painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2),
                           symbol);
    }
};

QString timeText(double seconds) {
    return QString::fromStdString(playbackTimeText(seconds));
}

}  // namespace

SoundtrackControls::SoundtrackControls(AudioController& audio, MainLoop& loop, QWidget* parent)
    : QWidget(parent), audio_(audio) {
    setObjectName(QStringLiteral("soundtrackControls"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(buildHeader());
    column_->addWidget(buildTransport());
    // Compactness 0 gives the roomiest spacing, 14 px, until a caller sets another value.
    setCompactness(0);

    // Visualization updates go through the throttle instead of straight to refreshPlayback, so the
    // frequent updates are held to the kRefreshMilliseconds interval.
    throttle_ = std::make_unique<UpdateThrottle>(
        loop, std::chrono::milliseconds(kRefreshMilliseconds), [this] { refreshPlayback(); });
    connect(&audio_, &AudioController::visualizationUpdated, this,
            [this] { throttle_->trigger(); });
    // Each of these six signals runs the whole refresh; the playback time and the meter are left
    // to the throttled path.
    for (auto changed : {&AudioController::selectedURLChanged, &AudioController::titleChanged,
                         &AudioController::durationChanged, &AudioController::isPlayingChanged,
                         &AudioController::loopEnabledChanged, &AudioController::volumeChanged}) {
        connect(&audio_, changed, this, &SoundtrackControls::refresh);
    }
    // Both refreshes run once so the panel shows the controller's state before any signal comes.
    refresh();
    refreshPlayback();
}

// Defined here, where UpdateThrottle's header is included, so the throttle_ member is destroyed
// with its complete type.
SoundtrackControls::~SoundtrackControls() = default;

QWidget* SoundtrackControls::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new WaveformTile);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Title and subtitle start empty; refresh fills them.
    title_ = panelLabel({}, 14, QFont::DemiBold, false);
    title_->setObjectName(QStringLiteral("soundtrackTitle"));
    texts->addWidget(title_);
    subtitle_ = panelLabel({}, 12, QFont::Normal, true);
    subtitle_->setObjectName(QStringLiteral("soundtrackSubtitle"));
    texts->addWidget(subtitle_);
    row->addLayout(texts);
    row->addStretch(1);

    // Action order matters: refresh enables actions 0 and 1 by index, music first and file second.
    addMenu_ = new QMenu(this);
    QAction* music = addMenu_->addAction(shellText(app_strings::kChooseMusic));
    music->setObjectName(QStringLiteral("chooseMusic"));
    // The callbacks may be unset. In that case the action does nothing, and refresh disables it.
    connect(music, &QAction::triggered, this, [this] {
        if (chooseMusic_) {
            chooseMusic_();
        }
    });
    QAction* file = addMenu_->addAction(shellText(app_strings::kChooseAudioFile));
    file->setObjectName(QStringLiteral("chooseAudioFile"));
    connect(file, &QAction::triggered, this, [this] {
        if (selectSoundtrack_) {
            selectSoundtrack_();
        }
    });
    addMenuButton_ = new StudioButton({}, {Treatment::quiet, true});
    addMenuButton_->setObjectName(QStringLiteral("soundtrackMenu"));
    addMenuButton_->setSymbol("waveform.badge.plus");
    addMenuButton_->setMenu(addMenu_);
    row->addWidget(addMenuButton_);

    remove_ = new StudioButton({}, {Treatment::quiet, true});
    remove_->setObjectName(QStringLiteral("removeSoundtrack"));
    remove_->setSymbol("xmark");
    remove_->setToolTip(shellText(app_strings::kRemoveSoundtrack));
    remove_->setAccessibleName(shellText(app_strings::kRemoveSoundtrack));
    // Remove is shown only while a soundtrack is chosen.
    connect(remove_, &QAbstractButton::clicked, this, [this] { audio_.clear(); });
    row->addWidget(remove_);
    return header;
}

QWidget* SoundtrackControls::buildTransport() {
    auto* transport = new QWidget;
    auto* row = new QHBoxLayout(transport);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);

    playPause_ = new StudioButton({}, {Treatment::primary, true});
    playPause_->setObjectName(QStringLiteral("playPause"));
    playPause_->setLabelFont(StudioTheme::font(17, QFont::DemiBold));
    playPause_->setToolTip(shellText(app_strings::kPlayPauseHelp));
    connect(playPause_, &QAbstractButton::clicked, this, [this] { audio_.playPause(); });
    row->addWidget(playPause_);

    auto* position = new QVBoxLayout;
    position->setSpacing(4);
    auto* times = new QHBoxLayout;
    played_ = panelLabel({}, 12, QFont::Medium, false);
    played_->setObjectName(QStringLiteral("playedTime"));
    times->addWidget(played_);
    times->addStretch(1);
    length_ = panelLabel({}, 12, QFont::Medium, true);
    length_->setObjectName(QStringLiteral("soundtrackLength"));
    times->addWidget(length_);
    position->addLayout(times);
    // The slider runs from 0 to 1, and an edit seeks to that fraction.
    position_ = new ValueSlider(0, 1);
    position_->setObjectName(QStringLiteral("soundtrackPosition"));
    position_->setAccessibleName(shellText(app_strings::kSoundtrackPosition));
    connect(position_, &ValueSlider::edited, this,
            [this](double fraction) { audio_.seek(fraction); });
    position->addWidget(position_);
    row->addLayout(position, 1);

    meter_ = new SpectrumMeter;
    meter_->setObjectName(QStringLiteral("spectrumMeter"));
    meter_->setFixedSize(78, 28);
    meter_->setAccessibleName({});
    row->addWidget(meter_);

    loop_ = new StudioSwitch(shellText(app_strings::kLoop), {"repeat"});
    loop_->setObjectName(QStringLiteral("loopSwitch"));
    loop_->setToolTip(shellText(app_strings::kLoopHelp));
    // The controller is told only on a real change. refresh sets the switch under a blocker, so
    // its updates never reach this handler.
    connect(loop_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on != audio_.loopEnabled()) {
            audio_.setLoopEnabled(on);
        }
    });
    row->addWidget(loop_);

    auto* volumeRow = new QHBoxLayout;
    volumeRow->setSpacing(8);
    auto* speaker = new QLabel;
    speaker->setPixmap(IconProvider::pixmap("speaker.wave.2", StudioTheme::secondaryText(), 13));
    volumeRow->addWidget(speaker);
    volume_ = new ValueSlider(0, 1);
    volume_->setObjectName(QStringLiteral("previewVolume"));
    volume_->setAccessibleName(shellText(app_strings::kPreviewVolume));
    volume_->setFixedWidth(70);
    volume_->setDefaultValue([] { return kStartVolume; });
    connect(volume_, &ValueSlider::edited, this,
            [this](double value) { audio_.setVolume(static_cast<float>(value)); });
    volumeRow->addWidget(volume_);
    row->addLayout(volumeRow);
    return transport;
}

void SoundtrackControls::setSelectSoundtrack(std::function<void()> action) {
    selectSoundtrack_ = std::move(action);
    // Refreshing at once enables or disables the matching menu item; both setters do this.
    refresh();
}

void SoundtrackControls::setChooseMusic(std::function<void()> action) {
    chooseMusic_ = std::move(action);
    refresh();
}

void SoundtrackControls::setExporting(bool exporting) {
    // Disabling the whole panel disables every child control while an export runs.
    setEnabled(!exporting);
}

void SoundtrackControls::setCompactness(double compactness) {
    // NaN counts as 0 and other values are clamped, so spacing runs from 14 px at 0 to 8 px at 1.
    // For example, 0.5 gives 11 and 2 gives 8.
    const double c = std::isnan(compactness) ? 0.0 : std::clamp(compactness, 0.0, 1.0);
    column_->setSpacing(static_cast<int>(std::lround(14 - 6 * c)));
}

void SoundtrackControls::refresh() {
    // Whether a soundtrack is chosen decides the subtitle, the add button's text, the remove
    // button, and whether the transport controls are enabled.
    const bool chosen = audio_.selectedURL().has_value();
    title_->setText(audio_.title());
    subtitle_->setText(
        chosen ? shellText(app_strings::kSoundtrackLength).arg(timeText(audio_.duration()))
               : shellText(app_strings::kAddMusicHint));
    addMenuButton_->setText(
        shellText(chosen ? app_strings::kReplaceAudio : app_strings::kAddSoundtrack));
    const auto actions = addMenu_->actions();
    // A menu item is enabled only while its callback is set.
    actions.at(0)->setEnabled(static_cast<bool>(chooseMusic_));
    actions.at(1)->setEnabled(static_cast<bool>(selectSoundtrack_));
    remove_->setVisible(chosen);

    const bool playing = audio_.isPlaying();
    // The symbol and accessible name follow the playing state, so the one button reads as play or
    // as pause.
    playPause_->setSymbol(playing ? "pause.fill" : "play.fill");
    playPause_->setAccessibleName(
        shellText(playing ? app_strings::kPauseSoundtrack : app_strings::kPlaySoundtrack));
    playPause_->setEnabled(chosen);
    position_->setEnabled(chosen);
    loop_->setEnabled(chosen);
    {
        // The blocker keeps this programmatic change from reaching the toggled handler.
        const QSignalBlocker quiet(loop_);
        loop_->setChecked(audio_.loopEnabled());
    }
    // Volume and length are read from the controller on each refresh, so a change made elsewhere
    // shows here.
    volume_->showValue(audio_.volume());
    length_->setText(timeText(audio_.duration()));
}

void SoundtrackControls::refreshPlayback() {
    ++playbackRevision_;
    // Time, position and bands are read from the controller at each throttled run; the signal
    // passes nothing in.
    played_->setText(timeText(audio_.playbackSeconds));
    position_->showValue(audio_.progress);
    meter_->setBands(audio_.features().bands);
}

}  // namespace tess
