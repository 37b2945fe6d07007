/*
 * Builds the Studio timeline band: a header row with the count, the tempo and three buttons, above
 * a strip of section cards. It turns card requests into edits of the Studio store and the audio
 * controller. Signals from the store, the audio controller and the preset library lead to
 * refreshHeader, refreshTimeline, refreshCards or selectionChanged, and the strip pulls what each
 * card shows from cardState. Card actions look their index up again through segmentAt, so a stale
 * card does nothing; then they close pickers, move the audio section and have the store follow a
 * playback position. The only state kept here is choosingSegment_ and favoritesSegment_: their
 * setters store the value, then syncScenePicker or syncFavoritesPopover dismisses or builds the
 * matching sheet or popover.
 */
#include "studio/views/StudioTimelineView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

#include "audio/AudioController.h"
#include "audio/PlaybackTimeText.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "platform/UpdateThrottle.h"
#include "platform/views/Popover.h"
#include "platform/views/SheetHost.h"
#include "studio/StudioStore.h"
#include "studio/StudioTimeline.h"
#include "studio/views/ScenePickerSheet.h"
#include "studio/views/SectionProgress.h"
#include "studio/views/StudioFavoritesPicker.h"
#include "studio/views/StudioViewStrings.h"
#include "studio/views/SymbolButton.h"
#include "studio/views/TimelineStrip.h"
#include "visuals/RenderState.h"

namespace tess {

namespace vs = studio_view_strings;
using vs::qs;
using Treatment = StudioButtonStyle::Treatment;

namespace {

// A small label in the secondary text colour, used for the header's count and tempo.
QLabel* headerLabel() {
    auto* label = new QLabel;
    label->setFont(StudioTheme::font(11));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, StudioTheme::secondaryText());
    label->setPalette(palette);
    // The counts give way before the buttons when the row is narrow.
    label->setMinimumWidth(1);
    // Preferred horizontally, so it can shrink toward its one-pixel minimum; Fixed vertically, so
    // its height stays at the size hint.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

// Builds a header StudioButton. The title and help are UTF-8 constants turned into QString by qs,
// the name becomes the object name, and symbol names the glyph set on the button.
StudioButton* headerButton(const char* name, const char* title, const char* symbol,
                           Treatment treatment, const char* help) {
    auto* button = new StudioButton(qs(title), {treatment, true, false});
    button->setObjectName(QString::fromLatin1(name));
    button->setSymbol(symbol);
    button->setToolTip(qs(help));
    return button;
}

// Negatives are rejected before the cast, because -1 cast to std::size_t would wrap to the largest
// value and pass the size test.
bool inside(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// The segment a card at `index` stands for; none when the timeline no longer has it.
std::optional<StudioSegment> segmentAt(const StudioStore& studio, int index) {
    const auto& segments = studio.segments();
    if (!inside(index, segments.size())) {
        return std::nullopt;
    }
    // A copy, not a reference, so callers keep the bounds even after the store rewrites its
    // segments.
    return segments[static_cast<std::size_t>(index)];
}

}  // namespace

// Order matters here: every widget refreshTimeline touches, and the throttle the visualization
// handler triggers, exist before the signals are connected and the first refresh runs.
StudioTimelineView::StudioTimelineView(Sources sources, std::function<void()> present,
                                       QWidget* parent)
    : QWidget(parent), sources_(sources), presentAction_(std::move(present)) {
    setObjectName(QStringLiteral("studioTimeline"));
    column_ = new QVBoxLayout(this);
    column_->setAlignment(Qt::AlignTop);
    column_->addWidget(buildHeader());

    hint_ = new QLabel(qs(vs::kEmptyTimeline));
    hint_->setObjectName(QStringLiteral("studioTimelineHint"));
    hint_->setFont(StudioTheme::font(12));
    QPalette hintPalette = hint_->palette();
    hintPalette.setColor(QPalette::WindowText, StudioTheme::secondaryText());
    hint_->setPalette(hintPalette);
    column_->addWidget(hint_);

    // The strip asks this view for each card's state through cardState, and reports new cards and
    // step requests back through the two signals below.
    strip_ = new TimelineStrip(sources_.audio, [this](int index) { return cardState(index); });
    connect(strip_, &TimelineStrip::cardCreated, this, &StudioTimelineView::connectCard);
    connect(strip_, &TimelineStrip::stepRequested, this, &StudioTimelineView::step);
    column_->addWidget(strip_);
    // Starts roomy: vertical margins 12, side margins 20 and spacing 10.
    setCompactness(0);

    // Limits progress redraws to one per kProgressInterval, however often visualization updates
    // arrive.
    progressThrottle_ = std::make_unique<UpdateThrottle>(sources_.loop, kProgressInterval,
                                                         [this] { progressTick(); });

    StudioStore& studio = sources_.studio;
    connect(&studio, &StudioStore::segmentsChanged, this, &StudioTimelineView::refreshTimeline);
    connect(&studio, &StudioStore::selectedSegmentChanged, this,
            &StudioTimelineView::selectionChanged);
    connect(&studio, &StudioStore::detectedBPMChanged, this, &StudioTimelineView::refreshHeader);
    connect(&studio, &StudioStore::presetsChanged, this, &StudioTimelineView::refreshCards);
    AudioController& audio = sources_.audio;
    connect(&audio, &AudioController::isPlayingChanged, this, &StudioTimelineView::refreshCards);
    connect(&audio, &AudioController::previewSectionStartChanged, this,
            &StudioTimelineView::refreshCards);
    connect(&audio, &AudioController::selectedURLChanged, this, &StudioTimelineView::refreshHeader);
    connect(&audio, &AudioController::visualizationUpdated, this, [this] {
        // A hidden editor skips the redraw entirely.
        if (isVisible()) {
            progressThrottle_->trigger();
        }
    });
    connect(&sources_.library, &ProjectMPresets::poolChanged, this,
            &StudioTimelineView::refreshCards);
    connect(&sources_.library, &ProjectMPresets::favoriteIDsChanged, this,
            &StudioTimelineView::refreshCards);
    // The first sync of hint, strip, header and cards with the store as it stands.
    refreshTimeline();
}

StudioTimelineView::~StudioTimelineView() {
    // The popover goes while the editor is whole; its closing needs no answer any more.
    if (favoritesPopover_) {
        disconnect(favoritesPopover_, nullptr, this, nullptr);
        delete favoritesPopover_.data();
    }
    // Sheets live in the window's host, not under the editor.
    if (scenePicker_) {
        SheetHost::of(this)->forgetAndDismiss(scenePicker_);
    }
}

QWidget* StudioTimelineView::buildHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("studioTimelineHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    count_ = headerLabel();
    count_->setObjectName(QStringLiteral("studioSectionCount"));
    row->addWidget(count_);
    tempo_ = headerLabel();
    tempo_->setObjectName(QStringLiteral("studioTempo"));
    row->addWidget(tempo_);
    row->addStretch(1);

    randomizeTimeline_ = headerButton("randomizeTimeline", vs::kRandomizeTimeline, "shuffle",
                                      Treatment::accent, vs::kRandomizeTimelineHelp);
    // The two sheet buttons only re-emit as this view's signals; opening the sheets is up to
    // whoever listens.
    connect(randomizeTimeline_, &QAbstractButton::clicked, this,
            &StudioTimelineView::randomizeTimelineRequested);
    row->addWidget(randomizeTimeline_);
    applyToAll_ = headerButton("applyToAll", vs::kApplyToAll, "slider.horizontal.3",
                               Treatment::accent, vs::kApplyToAllHelp);
    connect(applyToAll_, &QAbstractButton::clicked, this, &StudioTimelineView::applyToAllRequested);
    row->addWidget(applyToAll_);
    present_ = headerButton("presentStudio", vs::kPresent, "play.rectangle.fill",
                            Treatment::primary, vs::kPresentHelp);
    present_->setAccessibleName(qs(vs::kPresentAccessible));
    connect(present_, &QAbstractButton::clicked, this, [this] {
        // An empty present callback makes the button do nothing rather than throw
        // std::bad_function_call.
        if (presentAction_) {
            presentAction_();
        }
    });
    row->addWidget(present_);
    return header;
}

ScenePickerSheet* StudioTimelineView::scenePicker() const {
    return scenePicker_.data();
}

StudioFavoritesPicker* StudioTimelineView::favoritesPicker() const {
    return favoritesPicker_.data();
}

Popover* StudioTimelineView::favoritesPopover() const {
    return favoritesPopover_.data();
}

QString StudioTimelineView::time(double seconds) {
    return QString::fromStdString(playbackTimeText(seconds));
}

void StudioTimelineView::setExporting(bool exporting) {
    // Setting the same value again neither touches the controls nor emits exportingChanged.
    if (exporting == exporting_) {
        return;
    }
    exporting_ = exporting;
    // The picker sheet and the popover get the same flag directly, and refreshHeader reapplies the
    // button rules, which also test exporting_.
    setEnabled(!exporting_);
    if (scenePicker_) {
        scenePicker_->setEnabled(!exporting_);
    }
    if (favoritesPopover_) {
        favoritesPopover_->setEnabled(!exporting_);
    }
    refreshHeader();
    Q_EMIT exportingChanged(exporting_);
}

void StudioTimelineView::setCompactness(double compactness) {
    // NaN or infinite input counts as 0 before the clamp to 0...1. At 0.5 the vertical margins are
    // lround(12 - 2) = 10 and the spacing is lround(10 - 2) = 8; at 1 they reach 8 and 6.
    compactness_ = std::clamp(std::isfinite(compactness) ? compactness : 0.0, 0.0, 1.0);
    const int vertical = static_cast<int>(std::lround(12 - 4 * compactness_));
    column_->setContentsMargins(20, vertical, 20, vertical);
    column_->setSpacing(static_cast<int>(std::lround(10 - 4 * compactness_)));
}

// An index outside the segments yields a state with only index set; every other field keeps its
// default.
SectionCardState StudioTimelineView::cardState(int index) const {
    SectionCardState state;
    state.index = index;
    const auto& segments = sources_.studio.segments();
    if (!inside(index, segments.size())) {
        return state;
    }
    const StudioSegment& segment = segments[static_cast<std::size_t>(index)];
    state.segment = segment;
    state.selected = index == sources_.studio.selectedSegment();
    const auto& looks = sources_.studio.presets();
    const auto look = looks.find(segment.scene);
    // A scene with no stored preset uses raw palette 0, and any raw value fromRawValue rejects
    // falls back to ultraviolet.
    const int palette = look != looks.end() ? look->second.palette : 0;
    state.palette = VisualPalette::fromRawValue(palette).value_or(VisualPalette::ultraviolet);
    const PresetCatalogue& catalogue = sources_.library.catalogue();
    // Name and icon are filled only for scenes inside the catalogue; otherwise they keep their
    // defaults.
    if (segment.scene >= 0 && segment.scene < catalogue.sceneCount()) {
        state.name =
            QString::fromStdString(catalogue.sceneNames()[static_cast<std::size_t>(segment.scene)]);
        state.icon = catalogue.icon(segment.scene);
    }
    state.bars = sources_.studio.barCount(segment);
    const AudioController& audio = sources_.audio;
    // Looping needs playback running and a preview starting exactly at this section's start; a
    // paused player or another section's preview does not count.
    state.looping = audio.isPlaying() && audio.previewSectionStart() == segment.start;
    // Lets the card mark its favorites button while the popover is open for it.
    state.favoritesOpen = favoritesSegment_ == index;
    return state;
}

// Runs for each card the strip creates. The two random requests differ only in lookOnly, and the
// bars handler swaps its arguments into changeBars(bars, index).
void StudioTimelineView::connectCard(SectionCard* card) {
    connect(card, &SectionCard::selectRequested, this, &StudioTimelineView::select);
    connect(card, &SectionCard::loopRequested, this, &StudioTimelineView::loop);
    connect(card, &SectionCard::chooseRequested, this, &StudioTimelineView::chooseVisualizer);
    connect(card, &SectionCard::randomSceneRequested, this,
            [this](int index) { randomizeSection(index, false); });
    connect(card, &SectionCard::randomLookRequested, this,
            [this](int index) { randomizeSection(index, true); });
    connect(card, &SectionCard::favoritesRequested, this, &StudioTimelineView::toggleFavorites);
    connect(card, &SectionCard::barsRequested, this,
            [this](int index, qint64 bars) { changeBars(bars, index); });
}

void StudioTimelineView::refreshHeader() {
    // With no sections the count and tempo hide and "Randomize timeline" and "Present" disable,
    // while "Apply to all" depends only on exporting.
    const bool hasSections = !sources_.studio.segments().empty();
    count_->setVisible(hasSections);
    // The suffix is never made singular, so a single section reads "1 sections".
    count_->setText(QString::number(static_cast<qlonglong>(sources_.studio.segments().size())) +
                    qs(vs::kSectionsSuffix));
    const std::optional<double>& bpm = sources_.studio.detectedBPM();
    // Tempo needs sections and a finite detected BPM: 127.5 shows as "128 BPM" and 119.4 as "119
    // BPM".
    const bool showTempo = hasSections && bpm && std::isfinite(*bpm);
    tempo_->setVisible(showTempo);
    // std::round takes halves away from zero.
    tempo_->setText(showTempo ? QString::number(std::round(*bpm), 'f', 0) + qs(vs::kBPMSuffix)
                              : QString());
    randomizeTimeline_->setEnabled(hasSections && !exporting_);
    applyToAll_->setEnabled(!exporting_);
    // Present also needs a soundtrack URL selected in the audio controller.
    present_->setEnabled(sources_.audio.selectedURL().has_value() && hasSections && !exporting_);
}

void StudioTimelineView::refreshTimeline() {
    const auto count = static_cast<int>(sources_.studio.segments().size());
    // Read before the visibility changes below, to tell a strip that is just appearing from one
    // already on screen.
    const bool wasShown = !strip_->isHidden();
    hint_->setVisible(count == 0);
    strip_->setVisible(count > 0);
    strip_->setCount(count);
    refreshHeader();
    // Only the change from empty to filled recentres here; edits to a timeline already on screen
    // do not.
    if (!wasShown && count > 0) {
        centreSelection();
    }
}

void StudioTimelineView::refreshCards() {
    strip_->refreshCards();
}

void StudioTimelineView::selectionChanged() {
    // A picker stays open only if it belongs to the newly selected section, while the favorites
    // popover always closes.
    const int selected = sources_.studio.selectedSegment();
    if (choosingSegment_ && *choosingSegment_ != selected) {
        setChoosingSegment(std::nullopt);
    }
    setFavoritesSegment(std::nullopt);
    refreshCards();
    strip_->centre(selected);
}

void StudioTimelineView::centreSelection() {
    strip_->centre(sources_.studio.selectedSegment());
    // A strip that has just appeared gets its width from the next layout pass.
    QTimer::singleShot(0, this, [this] { strip_->centre(sources_.studio.selectedSegment()); });
}

void StudioTimelineView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Recentres each time the editor is shown, after the base class has handled the event.
    centreSelection();
}

void StudioTimelineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A black wash at 12% alpha over the whole view.
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.12));
}

void StudioTimelineView::progressTick() {
    // When the strip has no card for the selected index, the tick is dropped.
    if (SectionCard* card = strip_->cardAt(sources_.studio.selectedSegment())) {
        card->progress()->playbackTick();
    }
}

// --- Card actions -------------------------------------------------------------------------------

void StudioTimelineView::select(int index) {
    // A stale index does nothing. A valid one closes the scene picker, moves the audio to the
    // section, then has the store follow the section's start into the render state.
    const std::optional<StudioSegment> segment = segmentAt(sources_.studio, index);
    if (!segment) {
        return;
    }
    setChoosingSegment(std::nullopt);
    sources_.audio.selectSection(segment->start, segment->end);
    sources_.studio.follow(segment->start, sources_.render);
}

void StudioTimelineView::step(int step) {
    // With no sections there is nothing to step to.
    const auto count = static_cast<int>(sources_.studio.segments().size());
    if (count == 0) {
        return;
    }
    const int selected = sources_.studio.selectedSegment();
    // Summing in 64 bits keeps selected + step from overflowing int before the clamp. With 5
    // sections and 4 selected, a step of +1 clamps back to 4 and only recentres, and a step of -10
    // lands on 0.
    const int target = static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{selected} + step, 0, std::int64_t{count} - 1));
    if (target == selected) {
        strip_->centre(selected);
        return;
    }
    select(target);
}

void StudioTimelineView::loop(int index) {
    // Unlike select, this starts playback over the section, and the store follows the current
    // playback time rather than the section start.
    const std::optional<StudioSegment> segment = segmentAt(sources_.studio, index);
    if (!segment) {
        return;
    }
    setChoosingSegment(std::nullopt);
    sources_.audio.playSection(segment->start, segment->end, false);
    sources_.studio.follow(sources_.audio.playbackSeconds, sources_.render);
}

void StudioTimelineView::chooseVisualizer(int index) {
    // The favorites popover closes first, so the two are not left open together by this request.
    const std::optional<StudioSegment> segment = segmentAt(sources_.studio, index);
    if (!segment) {
        return;
    }
    setFavoritesSegment(std::nullopt);
    sources_.audio.selectSection(segment->start, segment->end);
    sources_.studio.follow(segment->start, sources_.render);
    // A second request for the same section closes its picker; a request for any other section
    // opens one for it.
    setChoosingSegment(choosingSegment_ == index ? std::nullopt : std::optional<int>(index));
}

void StudioTimelineView::randomizeSection(int index, bool lookOnly) {
    // The bounds the card showed; a new visualizer leaves them as they are.
    const std::optional<StudioSegment> segment = segmentAt(sources_.studio, index);
    if (!segment) {
        return;
    }
    setChoosingSegment(std::nullopt);
    // The look request arrives with lookOnly set and goes to randomizeVisuals; the scene request
    // goes to randomizeSegment.
    if (lookOnly) {
        sources_.studio.randomizeVisuals(index, sources_.render);
    } else {
        sources_.studio.randomizeSegment(index, sources_.render);
    }
    // Replays the section with the bounds captured before the edit. The store then follows
    // playback and is asked to reveal the visualizer.
    sources_.audio.playSection(segment->start, segment->end, true);
    sources_.studio.follow(sources_.audio.playbackSeconds, sources_.render);
    sources_.studio.requestVisualizerReveal();
}

void StudioTimelineView::toggleFavorites(int index) {
    setChoosingSegment(std::nullopt);
    setFavoritesSegment(favoritesSegment_ == index ? std::nullopt : std::optional<int>(index));
}

void StudioTimelineView::changeBars(std::int64_t bars, std::optional<int> index) {
    // Requests below 1 become 1 and those above StudioTimeline::kMaxBars become that maximum, so 0
    // asks for one bar.
    const std::int64_t clamped = std::clamp<std::int64_t>(bars, 1, StudioTimeline::kMaxBars);
    const auto& segments = sources_.studio.segments();
    // True for a whole-timeline change (no index) or for an index still in range; a stale index
    // makes it false.
    const bool known = !index || inside(*index, segments.size());
    // Asking a section for the length it already has returns before anything pauses or any notice
    // goes out.
    if (index && known &&
        clamped == sources_.studio.barCount(segments[static_cast<std::size_t>(*index)])) {
        return;
    }
    AudioController& audio = sources_.audio;
    // The plan is cut at kBeatsPerBar beats per bar. Without one the change is refused with a
    // notice, and playback is untouched.
    const std::optional<SongSegmentation> grid = audio.segmentPlan(StudioStore::kBeatsPerBar);
    if (!grid) {
        Q_EMIT notice(qs(vs::kBarsNeedBeatGrid));
        return;
    }
    // Playback pauses before the re-cut, and with a section preview active the audio is also
    // sought to its current progress.
    audio.pause();
    if (audio.previewSectionStart()) {
        audio.seek(audio.progress);
    }
    // Both pickers close, since their indexes may no longer match the re-cut sections.
    setChoosingSegment(std::nullopt);
    setFavoritesSegment(std::nullopt);
    // setBars reports whether anything changed, and the store follows playback either way.
    const bool changed = sources_.studio.setBars(clamped, index, *grid, sources_.render);
    sources_.studio.follow(audio.playbackSeconds, sources_.render);
    // A section that no longer exists is the store's to refuse quietly.
    if (!changed && known) {
        Q_EMIT notice(qs(vs::kBarsUnchanged));
    }
}

// --- Pickers ------------------------------------------------------------------------------------

void StudioTimelineView::setChoosingSegment(std::optional<int> index) {
    // Equal values, including two empty ones, return without resyncing or signalling.
    if (index == choosingSegment_) {
        return;
    }
    choosingSegment_ = index;
    // The sync runs after the value is stored, because syncScenePicker reads choosingSegment_.
    syncScenePicker();
    Q_EMIT choosingSegmentChanged();
}

void StudioTimelineView::setFavoritesSegment(std::optional<int> index) {
    if (index == favoritesSegment_) {
        return;
    }
    favoritesSegment_ = index;
    syncFavoritesPopover();
    // Cards show favoritesOpen, so they redraw here; a change of choosingSegment_ needs no card
    // refresh.
    refreshCards();
    Q_EMIT favoritesSegmentChanged();
}

void StudioTimelineView::syncScenePicker() {
    // An open sheet goes when no section is chosen or when it shows a different section.
    if (scenePicker_ && (!choosingSegment_ || scenePicker_->index() != *choosingSegment_)) {
        // Forgotten first, so that its going is not taken for a dismissal of the next one.
        SheetHost::of(this)->forgetAndDismiss(scenePicker_);
    }
    const auto& segments = sources_.studio.segments();
    // A new sheet is built only for a chosen, in-range section with no sheet already open.
    if (!choosingSegment_ || scenePicker_ || !inside(*choosingSegment_, segments.size())) {
        return;
    }
    const int index = *choosingSegment_;
    const auto cancel = [this] { setChoosingSegment(std::nullopt); };
    // The look the sheet previews for a scene: the store's preset, or that scene's defaults when
    // none is stored.
    const auto appearance = [this](int scene) {
        const auto& looks = sources_.studio.presets();
        const auto look = looks.find(scene);
        return look != looks.end() ? look->second : VisualPreset::defaults(scene);
    };
    // The sheet starts at the section's current scene, and a pick calls chooseScene with the index
    // captured here.
    auto* picker = new ScenePickerSheet(
        sources_.library, index, segments[static_cast<std::size_t>(index)].scene, appearance,
        [this, index](int scene) { chooseScene(scene, index); }, cancel);
    picker->setEnabled(!exporting_);
    // Closed by other means than the editor's own state: the state follows.
    SheetHost::of(this)->present(this, scenePicker_, picker, cancel, cancel);
}

void StudioTimelineView::chooseScene(int scene, int index) {
    StudioStore& studio = sources_.studio;
    // A stale index skips the assignment, but the picker still closes below.
    if (inside(index, studio.segments().size())) {
        studio.assignScene(scene, index, sources_.render);
        // Copied after assignScene, so the bounds read are the ones after the store's edit.
        const StudioSegment segment = studio.segments()[static_cast<std::size_t>(index)];
        sources_.audio.selectSection(segment.start, segment.end);
        studio.follow(segment.start, sources_.render);
    }
    setChoosingSegment(std::nullopt);
}

void StudioTimelineView::syncFavoritesPopover() {
    // The popover remembers its section in the "section" property. One open for another section is
    // closed, and so is any popover when favoritesSegment_ is empty, since -1 matches no valid
    // index.
    if (favoritesPopover_ &&
        favoritesPopover_->property("section").toInt() != favoritesSegment_.value_or(-1)) {
        Popover* old = favoritesPopover_;
        // Cleared before close(), so the closed handler no longer finds this popover in
        // favoritesPopover_, and favoritesSegment_ has already moved on, so the handler changes
        // nothing. With a popover open for section 2 and favorites set to 3, the old one closes
        // quietly and a new one opens for 3.
        favoritesPopover_ = nullptr;
        old->close();
    }
    const auto& segments = sources_.studio.segments();
    if (!favoritesSegment_ || favoritesPopover_ || !inside(*favoritesSegment_, segments.size())) {
        return;
    }
    const int index = *favoritesSegment_;
    auto* popover = new Popover(this);
    popover->setObjectName(QStringLiteral("favoritesPopover"));
    // close() deletes the popover, and the QPointer members read null once it is gone.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setProperty("section", index);
    popover->setTint(StudioTheme::peach());
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    favoritesPicker_ =
        new StudioFavoritesPicker(sources_.library, segments[static_cast<std::size_t>(index)].scene,
                                  [this, index](int scene) { chooseFavorite(scene, index); });
    layout->addWidget(favoritesPicker_);
    popover->setEnabled(!exporting_);
    // This also covers closes this view did not ask for; the index check keeps a late signal from
    // an old popover from clearing a newer popover's state.
    connect(popover, &Popover::closed, this, [this, popover, index] {
        if (favoritesPopover_ == popover) {
            favoritesPopover_ = nullptr;
        }
        // Closed by a click outside or Escape: the state follows.
        if (favoritesSegment_ == index) {
            setFavoritesSegment(std::nullopt);
        }
    });
    favoritesPopover_ = popover;
    SectionCard* card = strip_->cardAt(index);
    // Anchored under the card's favorites button, or under the strip when the strip has no card
    // for that index.
    popover->showBelow(card != nullptr ? static_cast<QWidget*>(card->favoritesButton()) : strip_);
}

void StudioTimelineView::chooseFavorite(int scene, int index) {
    // A stale index only closes the popover. Otherwise the scene is assigned and the popover
    // closes before the section is selected and followed.
    StudioStore& studio = sources_.studio;
    if (!inside(index, studio.segments().size())) {
        setFavoritesSegment(std::nullopt);
        return;
    }
    studio.assignScene(scene, index, sources_.render);
    setFavoritesSegment(std::nullopt);
    const StudioSegment segment = studio.segments()[static_cast<std::size_t>(index)];
    sources_.audio.selectSection(segment.start, segment.end);
    studio.follow(segment.start, sources_.render);
}

}  // namespace tess
