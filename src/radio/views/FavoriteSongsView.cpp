/*
 * Builds the favorites panel: a header with the song count, a play-all button, a hint, then either
 * a placeholder or a lazily filled list, then a footer for loading and playback errors. A change
 * of favorites rebuilds the sorted copy in shown_ and resets the list. Loading, status and error
 * changes only refresh the footer and the play-all button. Each row holds its own copy of its song
 * or track, so its clicks act on that copy rather than on shown_.
 */
#include "radio/views/FavoriteSongsView.h"

#include "controls/ActivitySpinner.h"
#include "controls/RoundedFill.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "controls/WidgetLine.h"
#include "library/views/SecondaryLabel.h"
#include "platform/views/IconProvider.h"
#include "radio/RadioController.h"
#include "radio/views/EmptyStateView.h"
#include "radio/views/FontLabel.h"
#include "radio/views/LazyRowList.h"
#include "radio/views/RadioViewStrings.h"
#include "radio/views/RowButton.h"
#include "radiolibrary/LocalizedText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace tess {
namespace {

namespace s = radio_view_strings;
using s::qs;
using Treatment = StudioButtonStyle::Treatment;

// The desktop's orange, for the favorite marks.
const QColor kOrange(255, 159, 10);

// A row's card: white at 4 % in a rounded rectangle.
class FavoriteRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        paintRoundedSurface(*this, StudioTheme::white(0.04f), Qt::transparent, 10);
    }
};

}  // namespace

FavoriteSongsView::FavoriteSongsView(RadioController& radio, Play play, QWidget* parent)
    : QWidget(parent), radio_(radio), play_(std::move(play)) {
    setObjectName(QStringLiteral("favoriteSongs"));
    setMinimumHeight(220);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(fontLabel(qs(s::kFavoriteSongs), StudioTheme::font(13, QFont::DemiBold)));
    header->addStretch(1);
    count_ = secondaryLabel(QString(), 10);
    count_->setObjectName(QStringLiteral("favoriteSongsCount"));
    header->addWidget(count_);
    column->addLayout(header);

    playAll_ = new StudioButton(qs(s::kPlayFavoriteSongs), {Treatment::primary, false, false});
    playAll_->setObjectName(QStringLiteral("playFavoriteSongs"));
    playAll_->setAccessibleName(qs(s::kPlayFavoriteSongs));
    playAll_->setSymbol("shuffle");
    // Play-all goes through the controller's favorite station, not through this view's play
    // callback.
    connect(playAll_, &QAbstractButton::clicked, this, [this] { radio_.playFavoriteStation(); });
    column->addWidget(playAll_, 0, Qt::AlignLeft);

    column->addWidget(secondaryLabel(qs(s::kFavoritesHint), 12));

    empty_ = new EmptyStateView(qs(s::kNoFavoritesTitle), "heart", qs(s::kNoFavoritesDetail));
    empty_->setObjectName(QStringLiteral("noFavoriteSongs"));
    // The placeholder and the list share the stretch. Only one of them is visible, so the visible
    // one takes the spare height.
    column->addWidget(empty_, 1);
    list_ = new LazyRowList(6);
    list_->setObjectName(QStringLiteral("favoriteSongsList"));
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(list_, 1);

    // The spinner and status text sit in one footer widget, so refreshState can show or hide them
    // together.
    loadingFooter_ = new QWidget;
    auto* loading = new QHBoxLayout(loadingFooter_);
    loading->setContentsMargins(0, 0, 0, 0);
    spinner_ = new ActivitySpinner(ActivitySpinner::Size::small, StudioTheme::white(0.8f));
    loading->addWidget(spinner_);
    status_ = fontLabel(QString(), StudioTheme::font(10));
    status_->setObjectName(QStringLiteral("favoriteSongsStatus"));
    loading->addWidget(status_, 1);
    column->addWidget(loadingFooter_);
    error_ = secondaryLabel(QString(), 10);
    error_->setObjectName(QStringLiteral("favoriteSongsError"));
    error_->setWordWrap(true);
    column->addWidget(error_);

    // A change of favorites needs new rows. The other signals change only state, so they go to the
    // cheaper refreshState.
    connect(&radio_, &RadioController::favoriteSongsChanged, this, &FavoriteSongsView::rebuild);
    for (auto signal :
         {&RadioController::isCatalogLoadingChanged, &RadioController::isLoadingChanged,
          &RadioController::statusChanged, &RadioController::favoritePlaybackErrorChanged}) {
        connect(&radio_, signal, this, &FavoriteSongsView::refreshState);
    }
    // Fills the view once at construction, so it shows the controller's current favorites before
    // any signal arrives.
    rebuild();
}

std::vector<std::size_t> FavoriteSongsView::displayOrder(
    const std::vector<FavoriteRadioSong>& songs) {
    // File managers' order, as the library folders use it.
    const LocalizedText text;
    // Positions 0..n-1 are sorted instead of the songs, so the stored list is untouched. Stable
    // sorting keeps equal titles in stored order. Example: titles "B", "a", "B" give order 1, 0,
    // 2.
    std::vector<std::size_t> order(songs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return text.less(songs[a].track.title, songs[b].track.title);
    });
    return order;
}

void FavoriteSongsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the list comes into view its songs are brought up to date with their libraries.
    radio_.refreshFavoriteSongs();
}

void FavoriteSongsView::rebuild() {
    const auto& songs = radio_.favoriteSongs();
    // The list's maker reads shown_ by index when it builds a row, so shown_ is refilled before
    // setRows installs the new count and maker.
    shown_.clear();
    shown_.reserve(songs.size());
    for (std::size_t position : displayOrder(songs)) {
        shown_.push_back(songs[position]);
    }
    const int count = static_cast<int>(shown_.size());
    // The singular string is used for exactly one song; zero and every other count take the plural
    // one.
    count_->setText(qs(count == 1 ? s::kSongCountOne : s::kSongCountMany).arg(count));
    list_->setRows(count, [this](int index) { return makeRow(shown_[std::size_t(index)]); });
    // Exactly one of the placeholder and the list is visible.
    empty_->setVisible(shown_.empty());
    list_->setVisible(!shown_.empty());
    refreshState();
}

void FavoriteSongsView::refreshState() {
    const bool loading = radio_.isCatalogLoading() || radio_.isLoading();
    // Play-all needs at least one favorite and no catalogue or song load in progress.
    playAll_->setEnabled(!shown_.empty() && !loading);
    loadingFooter_->setVisible(loading);
    status_->setText(radio_.status());
    const auto& error = radio_.favoritePlaybackError();
    error_->setText(error.value_or(QString()));
    // While loading, the error stays hidden even when one is set, so the footer shows either
    // progress or the error, never both.
    error_->setVisible(!loading && error.has_value());
}

QWidget* FavoriteSongsView::makeRow(const FavoriteRadioSong& song) {
    const QString title = QString::fromStdString(song.track.title);
    auto* row = new FavoriteRow;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);

    auto* playButton = new RowButton;
    playButton->setAccessibleName(qs(s::kPlayInRadio).arg(title));
    playButton->setMinimumHeight(56);
    playButton->content()->setContentsMargins(12, 12, 12, 12);
    playButton->content()->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(IconProvider::pixmap("play.circle.fill", kOrange, 22, devicePixelRatioF()));
    playButton->addContent(icon);
    playButton->addContent(
        widgetColumn({fontLabel(title, StudioTheme::font(13, QFont::Medium)),
                      secondaryLabel(QString::fromStdString(song.track.genre), 10)},
                     4),
        1);
    playButton->content()->addSpacing(8);
    // The song is captured by value, so the click plays the row's own copy even after shown_ is
    // rebuilt. With no play callback set, the click does nothing.
    connect(playButton, &QAbstractButton::clicked, this, [this, song] {
        if (play_) {
            play_(song);
        }
    });
    line->addWidget(playButton, 1);

    auto* heart = new QToolButton;
    heart->setAutoRaise(true);
    heart->setFixedSize(44, 56);
    heart->setIcon(IconProvider::icon("heart.fill", kOrange, 18));
    heart->setIconSize(QSize(18, 18));
    heart->setCursor(Qt::PointingHandCursor);
    heart->setAccessibleName(qs(s::kUnfavoriteSongNamed).arg(title));
    // Only the track is copied for the heart. If the toggle leads to favoriteSongsChanged, rebuild
    // replaces every row. LazyRowList defers deleting the row whose heart was clicked.
    const RadioTrack track = song.track;
    connect(heart, &QAbstractButton::clicked, this,
            [this, track] { radio_.toggleFavoriteSong(track); });
    line->addWidget(heart);
    return row;
}

}  // namespace tess
