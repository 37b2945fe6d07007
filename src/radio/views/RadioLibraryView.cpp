/*
 * Builds the Radio sheet: a header with Done, developer-only source controls, a loading panel, a
 * source area, and a bottom status row with captions. The source area holds the start button,
 * group picker, station text, placeholders and song list. refresh() recomputes almost every part's
 * visibility and text from the controller and runs on most of its signals. A new catalogue
 * rebuilds the song list instead. A narrower set of signals only updates the song rows already
 * made, through handles kept in songRows_ by catalogue index. The first show runs appear(), which
 * fills the address field and asks for the saved catalogue.
 */
#include "radio/views/RadioLibraryView.h"

#include "audio/PlaybackTimeText.h"
#include "audio/SecurityScopedAccess.h"
#include "controls/ActivitySpinner.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "controls/WidgetLine.h"
#include "library/views/SecondaryLabel.h"
#include "library/views/VisualizerRandomizerPicker.h"
#include "platform/views/IconProvider.h"
#include "radio/RadioController.h"
#include "radio/views/EmptyStateView.h"
#include "radio/views/FavoriteSongsView.h"
#include "radio/views/FontLabel.h"
#include "radio/views/LazyRowList.h"
#include "radio/views/RadioMusicGroupPicker.h"
#include "radio/views/RadioViewStrings.h"
#include "radio/views/RowButton.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <system_error>

namespace tess {
namespace {

namespace s = radio_view_strings;
using s::qs;
using Treatment = StudioButtonStyle::Treatment;

// A one-pixel horizontal rule in translucent white, with no border.
QWidget* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 30); border: none;"));
    return line;
}

// The application's compact secondary button, whose peach ring shows the keyboard's focus.
StudioButton* sheetButton(const char* title, const char* name) {
    auto* button = new StudioButton(qs(title), {Treatment::secondary, true, false});
    button->setObjectName(QString::fromUtf8(name));
    button->setAccessibleName(qs(title));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

RadioLibraryView::RadioLibraryView(RadioController& radio, ProjectMPresets& presets,
                                   RadioViewServices services, std::function<void()> dismiss,
                                   QWidget* parent)
    : QWidget(parent),
      radio_(radio),
      presets_(presets),
      services_(std::move(services)),
      dismiss_(std::move(dismiss)) {
    setObjectName(QStringLiteral("radioLibrary"));
    setAccessibleName(qs(s::kSheetTitle));
    // The size is fixed, so the loading panel and the source area share the leftover height with
    // stretch 1 each; refresh shows only one of them.
    setFixedSize(kSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addWidget(buildHeader());
    // The sheet opens with the focus inside it, on "Done": Return and Space close the sheet, Tab
    // walks on from there.
    setFocusProxy(done_);
    QLabel* intro = secondaryLabel(qs(s::kSheetIntro), 13);
    column->addWidget(intro);
    // Added here but shown only when refresh finds developer mode on.
    developer_ = buildDeveloperControls();
    column->addWidget(developer_);
    column->addWidget(divider());
    loading_ = buildLoadingPanel();
    column->addWidget(loading_, 1);
    area_ = buildSourceArea();
    column->addWidget(area_, 1);
    column->addWidget(buildBottomRow());
    notice_ = secondaryLabel(QString(), 10);
    notice_->setObjectName(QStringLiteral("radioImportNotice"));
    notice_->setWordWrap(true);
    column->addWidget(notice_);
    caption_ = secondaryLabel(QString(), 10);
    caption_->setObjectName(QStringLiteral("radioCaption"));
    caption_->setWordWrap(true);
    column->addWidget(caption_);

    // Any of these changes can alter what refresh shows, so each one reruns it in full.
    for (auto signal :
         {&RadioController::isLoadingChanged, &RadioController::isCatalogLoadingChanged,
          &RadioController::statusChanged, &RadioController::stationsChanged,
          &RadioController::stationIDChanged, &RadioController::favoriteSongsOnlyChanged,
          &RadioController::isPersonalMusicChanged, &RadioController::folderImportNoticeChanged,
          &RadioController::visualizerChoicesChanged, &RadioController::favoriteSongsChanged,
          &RadioController::catalogErrorChanged}) {
        connect(&radio_, signal, this, &RadioLibraryView::refresh);
    }
    // A new catalogue means new rows, not just new text. rebuildSongs calls refresh itself.
    connect(&radio_, &RadioController::catalogChanged, this, &RadioLibraryView::rebuildSongs);
    // The rows show only which song plays, the hearts and whether songs can be hearted: they
    // follow these changes alone, not every status line.
    for (auto signal :
         {&RadioController::currentIndexChanged, &RadioController::favoriteSongsChanged,
          &RadioController::isPersonalMusicChanged}) {
        // favoriteSongsChanged and isPersonalMusicChanged reach both refresh and this per-row
        // update.
        connect(&radio_, signal, this, &RadioLibraryView::refreshSongRows);
    }
    // activeChanged refreshes the sheet and its rows, and may also close the sheet.
    connect(&radio_, &RadioController::isActiveChanged, this, &RadioLibraryView::activeChanged);
    // Watches focus across the whole application, so keyboardMoved can bring the keyboard back
    // into the sheet.
    connect(qApp, &QApplication::focusChanged, this, &RadioLibraryView::keyboardMoved);
    // Builds rows for whatever catalogue the controller already holds, and runs the first refresh.
    rebuildSongs();
}

bool RadioLibraryView::acceptsCatalogueAddress(const QString& source) {
    // Qt lower-cases schemes and forgives spaces; the text itself must start with the scheme.
    if (!source.startsWith(QLatin1String("https:"))) {
        return false;
    }
    const QUrl url(source, QUrl::StrictMode);
    // Strict parsing rejects malformed text instead of repairing it. The scheme is then checked
    // again on the parsed address.
    return url.isValid() && url.scheme() == QLatin1String("https");
}

// Prefers stations.json in the folder and otherwise falls back to catalog.json without checking
// that it exists. A failed existence check sets the error code, counts as absent and is not
// reported.
std::filesystem::path RadioLibraryView::libraryFile(const std::filesystem::path& folder) {
    const std::filesystem::path stations = folder / "stations.json";
    std::error_code error;
    if (std::filesystem::exists(stations, error)) {
        return stations;
    }
    return folder / "catalog.json";
}

QWidget* RadioLibraryView::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* icon = new QLabel;
    icon->setPixmap(
        IconProvider::pixmap("dot.radiowaves.left.and.right", Qt::white, 20, devicePixelRatioF()));
    row->addWidget(icon);
    row->addWidget(fontLabel(qs(s::kSheetTitle), StudioTheme::font(17, QFont::DemiBold)));
    row->addStretch(1);
    done_ = sheetButton(s::kDone, "radioDone");
    // Done only calls the dismiss callback; it changes nothing in the controller.
    connect(done_, &QAbstractButton::clicked, this, &RadioLibraryView::dismissSheet);
    row->addWidget(done_);
    return header;
}

QWidget* RadioLibraryView::buildDeveloperControls() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // A checkable disclosure: toggling it flips its arrow and shows or hides the address row under
    // it.
    disclosure_ = new QToolButton;
    disclosure_->setObjectName(QStringLiteral("radioLibrarySource"));
    disclosure_->setText(qs(s::kLibrarySource));
    disclosure_->setAccessibleName(qs(s::kLibrarySource));
    disclosure_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure_->setArrowType(Qt::RightArrow);
    disclosure_->setCheckable(true);
    disclosure_->setAutoRaise(true);
    column->addWidget(disclosure_);

    sourceRow_ = new QWidget;
    auto* sourceLine = new QHBoxLayout(sourceRow_);
    sourceLine->setContentsMargins(0, 0, 0, 0);
    source_ = new QLineEdit;
    source_->setObjectName(QStringLiteral("radioCatalogURL"));
    source_->setPlaceholderText(qs(s::kCataloguePlaceholder));
    source_->setAccessibleName(qs(s::kCatalogueFieldAccessible));
    sourceLine->addWidget(source_, 1);
    load_ = sheetButton(s::kLoadLibrary, "radioLoadLibrary");
    sourceLine->addWidget(load_);
    // The address row starts closed; only the disclosure opens it.
    sourceRow_->setVisible(false);
    column->addWidget(sourceRow_);
    connect(disclosure_, &QToolButton::toggled, this, [this](bool open) {
        disclosure_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        sourceRow_->setVisible(open);
    });
    // Each edit rechecks whether the text is an address that Load may take.
    connect(source_, &QLineEdit::textChanged, this, &RadioLibraryView::refreshLoadButton);
    connect(load_, &QAbstractButton::clicked, this, &RadioLibraryView::loadTypedLibrary);

    auto* localRow = new QHBoxLayout;
    StudioButton* openLocal = sheetButton(s::kOpenLocalLibrary, "radioOpenLocalLibrary");
    // The panel opens after the click has finished, so it never runs inside a button's event.
    connect(openLocal, &QAbstractButton::clicked, this, &RadioLibraryView::openLocal,
            Qt::QueuedConnection);
    localRow->addWidget(openLocal);
    QLabel* hint = secondaryLabel(qs(s::kOpenLocalLibraryHint), 10);
    localRow->addWidget(hint, 1);
    column->addLayout(localRow);
    return box;
}

// Shown instead of the source area while the sheet is still opening or a catalogue is loading.
QWidget* RadioLibraryView::buildLoadingPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("radioLoading"));
    // One element for assistive technology.
    panel->setAccessibleName(qs(s::kLoadingTitle));
    panel->setAccessibleDescription(qs(s::kLoadingDetail));
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(16);
    column->addStretch(1);
    auto* spinner = new ActivitySpinner(ActivitySpinner::Size::large, StudioTheme::peach());
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    QLabel* title = fontLabel(qs(s::kLoadingTitle), StudioTheme::font(13, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* detail = secondaryLabel(qs(s::kLoadingDetail), 12);
    detail->setAlignment(Qt::AlignCenter);
    column->addWidget(detail);
    column->addStretch(1);
    return panel;
}

QWidget* RadioLibraryView::buildSourceArea() {
    auto* area = new QWidget;
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* headingRow = new QHBoxLayout;
    heading_ = fontLabel(QString(), StudioTheme::font(13, QFont::DemiBold));
    heading_->setObjectName(QStringLiteral("radioHeading"));
    headingRow->addWidget(heading_);
    headingRow->addStretch(1);
    start_ = new StudioButton(QString(), {Treatment::primary, false, false});
    start_->setObjectName(QStringLiteral("radioStart"));
    start_->setMinimumWidth(104);
    // One button for both actions; startOrSkip decides from whether the radio is active.
    connect(start_, &QAbstractButton::clicked, this, &RadioLibraryView::startOrSkip);
    headingRow->addWidget(start_);
    column->addLayout(headingRow);

    picker_ = new RadioMusicGroupPicker(radio_, services_);
    column->addWidget(picker_, 0, Qt::AlignLeft);

    groupRow_ = new QWidget;
    auto* group = new QHBoxLayout(groupRow_);
    group->setContentsMargins(0, 0, 0, 0);
    groupMessage_ = secondaryLabel(QString(), 10);
    groupMessage_->setObjectName(QStringLiteral("radioGroupMessage"));
    groupMessage_->setWordWrap(true);
    group->addWidget(groupMessage_, 1);
    // The visualizer picker shares the group row, so it appears only when there is a group
    // message.
    group->addWidget(new VisualizerRandomizerPicker(presets_, true, false));
    column->addWidget(groupRow_);

    description_ = secondaryLabel(QString(), 10);
    description_->setObjectName(QStringLiteral("radioStationDescription"));
    description_->setWordWrap(true);
    column->addWidget(description_);

    // Both placeholders have a fixed height. refresh shows at most one of them: noLibrary_ with no
    // catalogue and no error, loadFailed_ after a failed load.
    noLibrary_ =
        new EmptyStateView(qs(s::kNoLibraryTitle), "music.note.list", qs(s::kNoLibraryDetail));
    noLibrary_->setObjectName(QStringLiteral("radioNoLibrary"));
    noLibrary_->setFixedHeight(220);
    column->addWidget(noLibrary_);
    // The description starts empty; refresh fills it with the controller's error text.
    loadFailed_ = new EmptyStateView(qs(s::kLoadFailedTitle), "wifi.exclamationmark", QString());
    loadFailed_->setObjectName(QStringLiteral("radioLoadFailed"));
    loadFailed_->setFixedHeight(220);
    auto* retry = new StudioButton(qs(s::kTryAgain), {Treatment::secondary, true, false});
    retry->setObjectName(QStringLiteral("radioTryAgain"));
    retry->setSymbol("arrow.triangle.2.circlepath");
    connect(retry, &QAbstractButton::clicked, this, &RadioLibraryView::retryLoad);
    // Retry sits centred under the failure text, inside the placeholder.
    loadFailed_->setAction(retry);
    column->addWidget(loadFailed_);
    songs_ = new LazyRowList(8);
    songs_->setObjectName(QStringLiteral("radioSongs"));
    // Its rows and hearts are the Tab stops; the list itself would be one that shows nothing.
    songs_->setFocusPolicy(Qt::NoFocus);
    songs_->setMinimumHeight(160);
    column->addWidget(songs_, 1);
    return area;
}

QWidget* RadioLibraryView::buildBottomRow() {
    auto* bottom = new QWidget;
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    songSpinner_ = new ActivitySpinner(ActivitySpinner::Size::small, StudioTheme::white(0.8f));
    songSpinner_->setObjectName(QStringLiteral("radioSongSpinner"));
    row->addWidget(songSpinner_);
    status_ = secondaryLabel(QString(), 12);
    status_->setObjectName(QStringLiteral("radioStatus"));
    status_->setWordWrap(true);
    // Caps the status at two lines plus two pixels, so long text is cut off instead of growing the
    // bottom row.
    status_->setMaximumHeight(2 * status_->fontMetrics().lineSpacing() + 2);
    row->addWidget(status_, 1);
    leave_ = sheetButton(s::kLeaveRadio, "radioLeave");
    // Leaves the radio through the controller first, then closes the sheet.
    connect(leave_, &QAbstractButton::clicked, this, [this] {
        radio_.leave();
        dismissSheet();
    });
    row->addWidget(leave_);
    return bottom;
}

void RadioLibraryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // appear() clears opening_, so later shows of the same sheet skip it.
    if (opening_) {
        appear();
    }
}

void RadioLibraryView::appear() {
    source_->setText(radio_.sourceText());
    // Passes true only while the radio is not active.
    radio_.loadSavedCatalogIfNeeded(!radio_.isActive());
    // Cleared before refresh, so the loading panel stays only if the controller really is loading
    // a catalogue.
    opening_ = false;
    refresh();
}

void RadioLibraryView::refresh() {
    // A missing developerMode service counts as off.
    const bool developer = services_.developerMode && services_.developerMode();
    developer_->setVisible(developer);
    refreshLoadButton();

    // Example: while the sheet opens, loading is true even with no catalogue request, so the
    // loading panel covers the area.
    const bool loading = opening_ || radio_.isCatalogLoading();
    loading_->setVisible(loading);
    area_->setVisible(!loading);

    const bool favorites = radio_.favoriteSongsOnly();
    heading_->setText(favorites ? qs(s::kFavoriteSongs) : radio_.stationTitle());
    const bool active = radio_.isActive();
    start_->setText(qs(active ? s::kNextSong : s::kPlayRadio));
    start_->setAccessibleName(start_->text());
    start_->setSymbol(active ? "forward.end.fill" : "play.fill");
    // Enabling follows the controller's canStart, whatever the button's label says.
    start_->setEnabled(radio_.canStart());

    const auto message = radio_.visualizerGroupMessage();
    groupMessage_->setText(message.value_or(QString()));
    groupRow_->setVisible(message.has_value());

    // No station description in favorites mode or for personal music; otherwise the selected
    // station's, when there is one.
    const auto station =
        favorites || radio_.isPersonalMusic() ? std::nullopt : radio_.selectedStation();
    description_->setText(station ? QString::fromStdString(station->description) : QString());
    description_->setVisible(station.has_value());

    // The favorites view is made the first time favorites mode is shown, then kept and only hidden
    // or shown. It is appended after the song list in the source area.
    if (favorites && favorites_ == nullptr) {
        favorites_ = new FavoriteSongsView(radio_, [this](const FavoriteRadioSong& song) {
            radio_.playFavoriteSong(song);
            // Closes the sheet only if the radio became active, so a start that fails leaves the
            // sheet open, where the favorites view can show the error.
            if (radio_.isActive()) {
                dismissSheet();
            }
        });
        static_cast<QVBoxLayout*>(area_->layout())->addWidget(favorites_, 1);
    }
    if (favorites_ != nullptr) {
        favorites_->setVisible(favorites);
    }
    // Once a load has failed, the empty space says so (and offers another try) rather than
    // promising a library that is not coming.
    const auto& failure = radio_.catalogError();
    // Example: with no catalogue and an error text, loadFailed_ shows that text; with no error,
    // noLibrary_ shows. In favorites mode neither shows.
    const bool empty = !favorites && !radio_.catalog();
    loadFailed_->setDescription(failure.value_or(QString()));
    loadFailed_->setVisible(empty && failure.has_value());
    noLibrary_->setVisible(empty && !failure.has_value());
    songs_->setVisible(!favorites && radio_.catalog());

    songSpinner_->setVisible(radio_.isLoading());
    // Blank while the catalogue loads, since the loading panel already says so.
    status_->setText(radio_.isCatalogLoading() ? QString() : radio_.status());
    leave_->setVisible(active);
    const auto& notice = radio_.folderImportNotice();
    notice_->setText(notice.value_or(QString()));
    // The import notice applies only to personal music, even when one is set.
    notice_->setVisible(radio_.isPersonalMusic() && notice.has_value());
    caption_->setText(qs(radio_.isPersonalMusic() ? s::kPersonalCaption : s::kDownloadCaption));
}

void RadioLibraryView::rebuildSongs() {
    // Old handles go before setRows replaces the rows. songRows_ is then sized to the track count,
    // so each lazily made row fills its own slot, and slots of unmade rows stay empty.
    songRows_.clear();
    const int count = radio_.catalog() ? static_cast<int>(radio_.catalog()->tracks.size()) : 0;
    songRows_.resize(std::size_t(count));
    songs_->setRows(count, [this](int index) { return makeSongRow(index); });
    refresh();
}

QWidget* RadioLibraryView::makeSongRow(int index) {
    // Reads the catalogue without checks: the list asks only for indices below the count
    // rebuildSongs gave it, and a new catalogue rebuilds the list.
    const RadioTrack& track = radio_.catalog()->tracks[std::size_t(index)];
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);

    // Handles are stored in the row's slot before refreshSongRow runs, since that method reads
    // them from there.
    SongRow& handles = songRows_[std::size_t(index)];
    handles.button = new RowButton;
    handles.button->setAccessibleName(QString::fromStdString(track.title));
    handles.button->content()->setContentsMargins(4, 4, 4, 4);
    handles.button->content()->setSpacing(8);
    handles.icon = new QLabel;
    handles.icon->setFixedSize(20, 20);
    handles.button->addContent(handles.icon);
    handles.button->addContent(
        widgetColumn({fontLabel(QString::fromStdString(track.title), StudioTheme::font(13)),
                      secondaryLabel(QString::fromStdString(track.genre), 10)},
                     3),
        1);
    // A monospace face makes the durations' digits line up from row to row.
    QLabel* length = secondaryLabel(QString::fromStdString(playbackTimeText(track.duration)), 13);
    QFont digits = length->font();
    digits.setFamily(QStringLiteral("monospace"));
    digits.setStyleHint(QFont::Monospace);
    length->setFont(digits);
    length->setObjectName(QStringLiteral("radioSongLength"));
    handles.button->addContent(length);
    // Starts the radio at this catalogue index and closes the sheet.
    connect(handles.button, &QAbstractButton::clicked, this, [this, index] {
        radio_.start(index);
        dismissSheet();
    });
    line->addWidget(handles.button, 1);

    handles.heart = new QToolButton;
    handles.heart->setAutoRaise(true);
    handles.heart->setFixedSize(44, 44);
    handles.heart->setIconSize(QSize(18, 18));
    handles.heart->setCursor(Qt::PointingHandCursor);
    connect(handles.heart, &QAbstractButton::clicked, this, [this, index] {
        // The track is read again at click time, and the index is checked against the current
        // catalogue, which may differ from the one the row was made for.
        if (radio_.catalog() && std::size_t(index) < radio_.catalog()->tracks.size()) {
            radio_.toggleFavoriteSong(radio_.catalog()->tracks[std::size_t(index)]);
        }
    });
    line->addWidget(handles.heart);
    // Sets the icon and heart from the current state, so a new row matches rows already made.
    refreshSongRow(index);
    return row;
}

void RadioLibraryView::refreshSongRows() {
    ++songRowRefreshes_;
    for (int index = 0; index < static_cast<int>(songRows_.size()); ++index) {
        // Rows not yet made are skipped; they take the current state when makeSongRow builds them.
        if (songRows_[std::size_t(index)].button != nullptr) {
            refreshSongRow(index);
        }
    }
}

void RadioLibraryView::refreshSongRow(int index) {
    // Guards against an index that no longer fits the controller's catalogue.
    if (!radio_.catalog() || std::size_t(index) >= radio_.catalog()->tracks.size()) {
        return;
    }
    const RadioTrack& track = radio_.catalog()->tracks[std::size_t(index)];
    const SongRow& row = songRows_[std::size_t(index)];
    // Shows the speaker only while the radio is active and this row's index is the current one;
    // otherwise the play icon.
    const bool playing = radio_.isActive() && radio_.currentIndex() == index;
    row.icon->setPixmap(IconProvider::pixmap(playing ? "speaker.wave.2.fill" : "play.circle",
                                             Qt::white, 18, devicePixelRatioF()));
    row.icon->setAccessibleName(playing ? QStringLiteral("speaker.wave.2.fill")
                                        : QStringLiteral("play.circle"));
    const bool favorite = radio_.isFavoriteSong(track);
    const QString title = QString::fromStdString(track.title);
    row.heart->setIcon(IconProvider::icon(favorite ? "heart.fill" : "heart", Qt::white, 18));
    row.heart->setAccessibleName(
        qs(favorite ? s::kUnfavoriteSongNamed : s::kFavoriteSongNamed).arg(title));
    // Every heart follows the same controller flag, not a test of its own track.
    row.heart->setVisible(radio_.canFavoriteCurrentSong());
}

void RadioLibraryView::refreshLoadButton() {
    // Also disabled while a catalogue loads, so a second load cannot start from here meanwhile.
    load_->setEnabled(acceptsCatalogueAddress(source_->text()) && !radio_.isCatalogLoading());
}

void RadioLibraryView::retryLoad() {
    // The address in the field when it is one "Load library" takes (the one that failed, or the
    // saved one), else the saved library again.
    if (acceptsCatalogueAddress(source_->text().trimmed())) {
        loadTypedLibrary();
        return;
    }
    // Otherwise asks the controller for the saved library again.
    radio_.loadSavedCatalogIfNeeded(true);
}

void RadioLibraryView::loadTypedLibrary() {
    const QString trimmed = source_->text().trimmed();
    if (!acceptsCatalogueAddress(trimmed)) {
        return;
    }
    // The controller does the load; its loading and error signals, connected above, bring the
    // sheet up to date.
    radio_.loadCatalog(QUrl(trimmed, QUrl::StrictMode));
}

void RadioLibraryView::openLocal() {
    // With no folder chooser, or when the panel returns no folder, nothing changes.
    if (!services_.chooseFolder) {
        return;
    }
    const auto folder = services_.chooseFolder(
        window(),
        {.title = qs(s::kOpenLocalLibraryTitle), .message = qs(s::kOpenLocalLibraryPanel)});
    if (!folder) {
        return;
    }
    const std::filesystem::path file = libraryFile(*folder);
    // The folder's access object goes along as a shared pointer, so access to the folder can
    // outlast this call while the controller reads from it.
    radio_.loadCatalog(QUrl::fromLocalFile(QString::fromStdString(file.string())),
                       std::make_shared<SecurityScopedAccess>(*folder));
}

void RadioLibraryView::startOrSkip() {
    if (radio_.isActive()) {
        radio_.next();
    } else {
        radio_.start();
    }
    // Closes the sheet whether the radio started or skipped.
    dismissSheet();
}

void RadioLibraryView::activeChanged(bool active) {
    refresh();
    refreshSongRows();
    // Becoming active in favorites mode closes the sheet, as a favorite's play callback does;
    // becoming inactive leaves it open.
    if (active && radio_.favoriteSongsOnly()) {
        dismissSheet();
    }
}

void RadioLibraryView::keyboardMoved(QWidget* from, QWidget* to) {
    // A source chosen from the menu can take the keyboard away behind the sheet: the folder panel
    // closes while the menu's button is hidden for the copy, or the Radio screen comes in place of
    // the editor and takes it. The window hands it back to what holds the sheet, where no control
    // has it and Space would reach the radio behind; it goes on to the menu's button, or to "Done"
    // while that is away. A click on the sheet's own background keeps it there.
    if (to == nullptr || !isVisible() || !to->isAncestorOf(this) ||
        (from != nullptr && (from == this || isAncestorOf(from)))) {
        return;
    }
    // Reached only when focus moved from outside the sheet onto a widget that contains it, while
    // the sheet is visible. The picker is preferred when it is visible and enabled; otherwise Done
    // takes the focus.
    QWidget* control = picker_->isVisible() && picker_->isEnabled() ? picker_ : done_;
    control->setFocus(Qt::OtherFocusReason);
}

void RadioLibraryView::dismissSheet() {
    // With no dismiss callback, closing the sheet does nothing.
    if (dismiss_) {
        dismiss_();
    }
}

}  // namespace tess
