/*
 * Runs the music-choosing sheet: a header with Cancel, an All songs / Favorites toggle, a search
 * field, a stack of content pages, and status lines for a song being prepared or a failed
 * addition. A StudioMusicCatalog built from the given sources loads the tracks the first time the
 * sheet is shown. One row is made per track, and refresh() decides which rows, which page and
 * which status lines show from the catalog state, the search text and the filter. Clicking a row
 * starts an addition: the catalog fetches the song's audio, sources_.install installs it, and
 * success closes the sheet. A generation counter makes stale callbacks ignore themselves.
 */
#include "studio/views/StudioMusicPicker.h"

#include "controls/ActivitySpinner.h"
#include "controls/RoundedFill.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "platform/views/IconProvider.h"
#include "radiolibrary/RadioFailure.h"
#include "radiolibrary/StudioMusicCatalog.h"
#include "studio/views/SheetBuilding.h"
#include "studio/views/StudioMusicRow.h"
#include "studio/views/StudioViewStrings.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tess {
namespace {

namespace s = studio_view_strings;
using Treatment = StudioButtonStyle::Treatment;

// Outer margin of the sheet on all four sides.
constexpr int kPadding = 24;
// How long the loading page shows at least after "Try again".
constexpr int kRetryShownMs = 1000;

// The content pages, in the order of Content.
enum Page { kLoadingPage, kFailurePage, kNoMatchPage, kListPage };

// Stretches above and below the widgets centre them vertically on the page.
QWidget* centred(std::initializer_list<QWidget*> widgets) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setSpacing(10);
    column->addStretch(1);
    for (QWidget* widget : widgets) {
        // A text that wraps takes the whole width (its lines centred), so it is never cut to the
        // one line its preferred size would give it.
        const auto* label = qobject_cast<QLabel*>(widget);
        const bool wraps = label != nullptr && label->wordWrap();
        column->addWidget(widget, 0, wraps ? Qt::Alignment() : Qt::AlignHCenter);
    }
    column->addStretch(1);
    return page;
}

QLabel* centredLabel(const QString& text, qreal size, QFont::Weight weight, const QColor& color) {
    QLabel* label = sheetLabel(text, size, weight, color);
    // Each wrapped line is centred, not only the label's box.
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

}  // namespace

StudioMusicPicker::StudioMusicPicker(Sources sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)) {
    setObjectName(QStringLiteral("studioMusicPicker"));
    // The sheet has a fixed size, so the content stack takes whatever height the other rows leave.
    setFixedSize(kWidth, kHeight);
    catalog_ = std::make_unique<StudioMusicCatalog>(sources_.source, sources_.folderBookmark,
                                                    sources_.library);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(16);
    column->addWidget(buildHeader());
    column->addWidget(
        sheetLabel(s::qs(s::kMusicIntro), 13, QFont::Normal, StudioTheme::secondaryText()));
    column->addWidget(buildFilter());
    column->addWidget(buildSearch());
    // Stretch factor 1 gives the content pages all the spare height.
    column->addWidget(buildContent(), 1);

    preparing_ = new QWidget;
    auto* preparing = new QHBoxLayout(preparing_);
    preparing->setContentsMargins(0, 0, 0, 0);
    preparing->setSpacing(6);
    preparing->addWidget(symbolLabel("arrow.down.circle", StudioTheme::secondaryText(), 13));
    preparing->addWidget(
        sheetLabel(s::qs(s::kPreparingSong), 13, QFont::Normal, StudioTheme::secondaryText(), true),
        1);
    preparing_->setObjectName(QStringLiteral("studioMusicPreparing"));
    column->addWidget(preparing_);
    // Starts empty; refresh() sets its text and shows it only while error_ holds a message.
    errorLabel_ = sheetLabel({}, 13, QFont::Normal, QColor(255, 69, 58));
    errorLabel_->setObjectName(QStringLiteral("studioMusicError"));
    column->addWidget(errorLabel_);

    // Loading and error changes only need the visible state redone.
    connect(catalog_.get(), &StudioMusicCatalog::loadingChanged, this, &StudioMusicPicker::refresh);
    connect(catalog_.get(), &StudioMusicCatalog::errorChanged, this, &StudioMusicPicker::refresh);
    // A new track list needs new rows, and rebuildRows ends with refresh.
    connect(catalog_.get(), &StudioMusicCatalog::tracksChanged, this,
            &StudioMusicPicker::rebuildRows);
    // Runs refresh through rebuildRows, so the toggle, pages and status lines are set before the
    // first show.
    rebuildRows();
}

StudioMusicPicker::~StudioMusicPicker() {
    // Cancels any fetch or install still running. Callbacks that arrive later find their
    // generation stale or the QPointer empty.
    stopAddition();
}

QWidget* StudioMusicPicker::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(symbolLabel("music.note.list", Qt::white, 20));
    row->addWidget(sheetLabel(s::qs(s::kChooseMusic), 22, QFont::Bold, Qt::white, true));
    row->addStretch(1);
    auto* cancel = new StudioButton(s::qs(s::kCancel));
    cancel->setObjectName(QStringLiteral("cancelStudioMusic"));
    connect(cancel, &QAbstractButton::clicked, this, &StudioMusicPicker::cancel);
    row->addWidget(cancel);
    return header;
}

QWidget* StudioMusicPicker::buildFilter() {
    auto* filter = new QWidget;
    filter->setObjectName(QStringLiteral("studioMusicFilter"));
    filter->setAccessibleName(s::qs(s::kSongsFilter));
    auto* row = new QHBoxLayout(filter);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    allSongs_ = new StudioButton(s::qs(s::kAllSongs), {Treatment::accent, true, false});
    allSongs_->setObjectName(QStringLiteral("studioMusicAllSongs"));
    favorites_ = new StudioButton(s::qs(s::kFavoriteSongs), {Treatment::secondary, true, false});
    favorites_->setSymbol("heart.fill");
    favorites_->setObjectName(QStringLiteral("studioMusicFavorites"));
    // Both segments share one handler; comparing the clicked button with favorites_ sets the
    // filter.
    for (StudioButton* segment : {allSongs_, favorites_}) {
        // refresh() resets both checked states from favoritesOnly_, so clicking the active segment
        // again leaves it checked.
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(segment, 1);
        connect(segment, &QAbstractButton::clicked, this, [this, segment] {
            favoritesOnly_ = segment == favorites_;
            refresh();
        });
    }
    return filter;
}

QWidget* StudioMusicPicker::buildSearch() {
    auto* field = new RoundedSurface(StudioTheme::white(0.07f), Qt::transparent, 12);
    field->setMinimumHeight(48);
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(14, 0, 4, 0);
    row->setSpacing(10);
    row->addWidget(symbolLabel("magnifyingglass", StudioTheme::secondaryText(), 15));
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("studioMusicSearch"));
    search_->setPlaceholderText(s::qs(s::kSearchSongs));
    search_->setAccessibleName(s::qs(s::kSearchSongs));
    search_->setFrame(false);
    search_->setFont(StudioTheme::font(14));
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // Return only ends the typing; the list already follows every keystroke.
    connect(search_, &QLineEdit::returnPressed, search_, &QWidget::clearFocus);
    // Each keystroke filters the rows again.
    connect(search_, &QLineEdit::textChanged, this, &StudioMusicPicker::refresh);
    row->addWidget(search_, 1);
    clearSearch_ = new StudioButton({}, {Treatment::quiet, false, true});
    clearSearch_->setSymbol("xmark.circle.fill");
    clearSearch_->setObjectName(QStringLiteral("clearStudioMusicSearch"));
    clearSearch_->setAccessibleName(s::qs(s::kClearSearch));
    connect(clearSearch_, &QAbstractButton::clicked, this, [this] {
        // Clearing the text emits textChanged, and that refresh hides this clear button again.
        search_->clearFocus();
        search_->clear();
    });
    row->addWidget(clearSearch_);
    return field;
}

QWidget* StudioMusicPicker::buildContent() {
    pages_ = new QStackedWidget;
    pages_->setObjectName(QStringLiteral("studioMusicContent"));
    // Each page is inserted at its Page value, so stack index and Page stay equal.
    pages_->insertWidget(kLoadingPage, buildLoading());
    pages_->insertWidget(kFailurePage, buildFailure());
    pages_->insertWidget(kNoMatchPage, buildNoMatch());

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("studioMusicList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An always-visible vertical bar keeps the rows' width the same whether or not the list
    // overflows.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The rows sit on the sheet's own background.
    scroll->setStyleSheet(StudioTheme::scrollBarStyleSheet() +
                          QStringLiteral("QScrollArea, QWidget#studioMusicRows"
                                         " { background: transparent; }"));
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("studioMusicRows"));
    rows_ = new QVBoxLayout(list);
    // The 8-pixel right margin keeps the rows clear of the scroll bar.
    rows_->setContentsMargins(0, 0, 8, 0);
    rows_->setSpacing(8);
    // rebuildRows inserts rows at indexes 0 to n−1, so this stretch always stays last and short
    // lists sit at the top.
    rows_->addStretch(1);
    scroll->setWidget(list);
    pages_->insertWidget(kListPage, scroll);
    return pages_;
}

QWidget* StudioMusicPicker::buildLoading() {
    auto* spinner = new ActivitySpinner(ActivitySpinner::Size::regular, StudioTheme::white(0.8f));
    auto* label =
        centredLabel(s::qs(s::kLoadingMusic), 13, QFont::Normal, StudioTheme::secondaryText());
    QWidget* page = centred({spinner, label});
    page->setObjectName(QStringLiteral("studioMusicLoading"));
    page->setAccessibleName(s::qs(s::kLoadingMusic));
    return page;
}

QWidget* StudioMusicPicker::buildFailure() {
    failure_ = centredLabel({}, 13, QFont::Normal, StudioTheme::secondaryText());
    failure_->setObjectName(QStringLiteral("studioMusicFailure"));
    // The failure text can be selected with the mouse, so it can be copied.
    failure_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* retry = new StudioButton(s::qs(s::kTryAgain), {Treatment::accent, false, false});
    retry->setObjectName(QStringLiteral("studioMusicTryAgain"));
    connect(retry, &QAbstractButton::clicked, this, &StudioMusicPicker::retry);
    return centred({symbolLabel("wifi.exclamationmark", StudioTheme::secondaryText(), 40),
                    centredLabel(s::qs(s::kMusicFailed), 17, QFont::Bold, Qt::white), failure_,
                    retry});
}

QWidget* StudioMusicPicker::buildNoMatch() {
    noMatchSymbol_ = symbolLabel("music.note", StudioTheme::secondaryText(), 40);
    noMatchTitle_ = centredLabel({}, 17, QFont::Bold, Qt::white);
    noMatchTitle_->setObjectName(QStringLiteral("studioMusicNoMatchTitle"));
    noMatchHelp_ = centredLabel({}, 13, QFont::Normal, StudioTheme::secondaryText());
    noMatchHelp_->setObjectName(QStringLiteral("studioMusicNoMatchHelp"));
    return centred({noMatchSymbol_, noMatchTitle_, noMatchHelp_});
}

StudioMusicPicker::Content StudioMusicPicker::content() const {
    // Relies on the pages having been inserted in Page order.
    return static_cast<Content>(pages_->currentIndex());
}

StudioMusicRow* StudioMusicPicker::row(const std::string& id) const {
    const auto found = rowsById_.find(id);
    // nullptr for a track id that has no row.
    return found == rowsById_.end() ? nullptr : found->second;
}

void StudioMusicPicker::rebuildRows() {
    for (const auto& [id, row] : rowsById_) {
        // The rows are deleted at once, and with them their click connections; the emptied map is
        // filled again below.
        delete row;
    }
    rowsById_.clear();
    // Rows are made once per list and only shown or hidden as the filter changes.
    int index = 0;
    for (const RadioTrack& track : catalog_->tracks()) {
        // Each row's favorite mark comes from sources_.favoriteIDs when the row is made.
        auto* row = new StudioMusicRow(track, sources_.favoriteIDs.count(track.id) > 0);
        // The row pointer is safe here because the connection dies with the row.
        connect(row, &QAbstractButton::clicked, this, [this, row] { add(row->track()); });
        // Rows go in catalog order, ahead of the trailing stretch.
        rows_->insertWidget(index++, row);
        rowsById_[track.id] = row;
    }
    refresh();
}

void StudioMusicPicker::refresh() {
    // Example: with favoritesOnly_ true, Favorites is checked with the accent treatment and All
    // songs is unchecked with the secondary one.
    allSongs_->setChecked(!favoritesOnly_);
    favorites_->setChecked(favoritesOnly_);
    allSongs_->setTreatment(favoritesOnly_ ? Treatment::secondary : Treatment::accent);
    favorites_->setTreatment(favoritesOnly_ ? Treatment::accent : Treatment::secondary);
    clearSearch_->setVisible(!search_->text().isEmpty());

    // matching only decides which rows are visible; the rows keep their catalog order in the
    // layout.
    const auto matching =
        catalog_->matching(search_->text().toStdString(), favoritesOnly_, sources_.favoriteIDs);
    std::set<std::string> shown;
    for (const RadioTrack& track : matching) {
        shown.insert(track.id);
    }
    for (const auto& [id, row] : rowsById_) {
        row->setVisible(shown.count(id) > 0);
        // Only the row of the track being added shows its adding state.
        row->setAdding(adding_ == id);
    }
    noMatchTitle_->setText(s::qs(favoritesOnly_ ? s::kNoFavoriteSongs : s::kNoSongs));
    noMatchHelp_->setText(s::qs(favoritesOnly_ ? s::kNoFavoriteSongsHelp : s::kNoSongsHelp));
    noMatchSymbol_->setPixmap(IconProvider::pixmap(favoritesOnly_ ? "heart" : "music.note",
                                                   StudioTheme::secondaryText(), 40,
                                                   devicePixelRatioF()));
    // The failure text changes only while there is an error; otherwise it keeps the last message.
    if (catalog_->error()) {
        failure_->setText(QString::fromStdString(*catalog_->error()));
    }
    // Page priority: loading or retrying, then error, then no match, then the list. Example: a
    // retry whose load fails at once stays on the loading page until the timer clears retrying_.
    const Page page = catalog_->loading() || retrying_ ? kLoadingPage
                      : catalog_->error()              ? kFailurePage
                      : matching.empty()               ? kNoMatchPage
                                                       : kListPage;
    pages_->setCurrentIndex(page);
    // The preparing line shows for the whole addition, through both the fetch and the install.
    preparing_->setVisible(adding_.has_value());
    errorLabel_->setVisible(error_.has_value());
    errorLabel_->setText(error_.value_or(QString()));
}

void StudioMusicPicker::retry() {
    // Keeps the loading page up for at least kRetryShownMs (one second), even when the load ends
    // sooner.
    retrying_ = true;
    // The timer takes this as its context, so it does not fire after the picker is destroyed.
    QTimer::singleShot(kRetryShownMs, this, [this] {
        retrying_ = false;
        refresh();
    });
    catalog_->load();
    refresh();
}

void StudioMusicPicker::add(const RadioTrack& track) {
    // One addition at a time: clicks on other rows are ignored until this one ends.
    if (adding_) {
        return;
    }
    search_->clearFocus();
    // Focus leaves the search field first, so keystrokes can no longer change the list during the
    // addition.
    adding_ = track.id;
    error_.reset();
    // This number tags every callback of this addition; stopAddition and newer additions move
    // generation_ past it.
    const int generation = ++generation_;
    refresh();
    QPointer<StudioMusicPicker> self(this);
    // fetch_ keeps the request's handle so stopAddition can cancel it.
    fetch_ = catalog_->audio(track, [self, generation, track](RadioResult<QUrl> file) {
        if (self) {
            self->fetched(generation, track, std::move(file));
        }
    });
}

void StudioMusicPicker::fetched(int generation, const RadioTrack& track, RadioResult<QUrl> file) {
    // Ignores reports from an addition that was stopped or replaced.
    if (generation != generation_ || !adding_) {
        return;
    }
    fetch_ = {};
    if (!file) {
        // A cancellation ends quietly with no message; any other failure is described in the error
        // line.
        finishAddition(isCancellation(file.error()) ? std::nullopt
                                                    : std::optional<QString>(QString::fromStdString(
                                                          describe(file.error()))));
        return;
    }
    // Without an installer the addition ends with no error and the sheet stays open.
    if (!sources_.install) {
        finishAddition(std::nullopt);
        return;
    }
    // Marks the install stage, so stopAddition knows to call cancelInstall.
    installing_ = true;
    QPointer<StudioMusicPicker> self(this);
    sources_.install(file->toLocalFile().toStdString(), QString::fromStdString(track.title),
                     [self, generation](std::optional<QString> error) {
                         // The same stale check as in fetched(), behind the QPointer because the
                         // picker may be gone by then.
                         if (!self || generation != self->generation_ || !self->adding_) {
                             return;
                         }
                         self->installing_ = false;
                         if (!error) {
                             // Closing first: the sheet goes with the song installed.
                             self->adding_.reset();
                             if (self->sources_.close) {
                                 self->sources_.close();
                             }
                             // close() may have destroyed the picker, so the pointer is checked
                             // again before refreshing.
                             if (self) {
                                 self->refresh();
                             }
                             return;
                         }
                         // An install failure shows its message and lets the user pick again.
                         self->finishAddition(std::move(error));
                     });
}

void StudioMusicPicker::finishAddition(std::optional<QString> error) {
    // Clearing adding_ re-enables row clicks and hides the preparing line on the refresh.
    adding_.reset();
    error_ = std::move(error);
    refresh();
}

void StudioMusicPicker::stopAddition() {
    if (!adding_) {
        return;
    }
    // Later reports of this addition are stale from here on.
    ++generation_;
    // The handle is cancelled and then replaced with an empty one, so nothing holds the old
    // request.
    fetch_.cancel();
    fetch_ = {};
    if (installing_ && sources_.cancelInstall) {
        sources_.cancelInstall();
    }
    installing_ = false;
    // No refresh here; callers that stay visible refresh themselves.
    adding_.reset();
}

void StudioMusicPicker::cancel() {
    stopAddition();
    // Cancel closes the sheet even while an addition is running, after stopping it.
    if (sources_.close) {
        sources_.close();
    }
}

void StudioMusicPicker::dismissFromOutside() {
    // Dismissal from outside is ignored while a song is being added; only Cancel stops an
    // addition.
    if (!adding_) {
        cancel();
    }
}

void StudioMusicPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The catalog loads on the first show only; later shows reuse the loaded list.
    if (!loadedOnce_) {
        loadedOnce_ = true;
        catalog_->load();
    }
}

void StudioMusicPicker::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The window being minimised hides the sheet too, but the sheet is still there.
    if (event->spontaneous()) {
        return;
    }
    // A real hide ends any addition and resets the view to match.
    stopAddition();
    refresh();
}

void StudioMusicPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Paints the sheet's rounded panel with an 11-pixel radius behind all its children.
    fillRounded(painter, rect(), 11, QColor::fromRgbF(0.12f, 0.10f, 0.14f));
}

}  // namespace tess
