#include "radio/views/TessaluvineLibraryView.h"

#include "controls/StudioButton.h"
#include "radio/RadioController.h"
#include "radio/views/FavoriteSongsView.h"
#include "radio/views/RadioViewStrings.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tess {
namespace {

namespace s = radio_view_strings;
using s::qs;
using Treatment = StudioButtonStyle::Treatment;

// The favorite songs' pane: as tall as kPaneHeight where the window has the room, and lower, down
// to its list's least height, in a low window, so "Done" stays inside the sheet.
class FavoritesPane : public QWidget {
public:
    // The list's own height plus the pane's insets.
    static constexpr int kPaneHeight = 560 + 2 * 18;

    QSize sizeHint() const override { return {QWidget::sizeHint().width(), kPaneHeight}; }
    // Its own height, not its content's: a layout asks a widget's layout for the height at a
    // width, past any override of heightForWidth.
    bool hasHeightForWidth() const override { return false; }
};

}  // namespace

TessaluvineLibraryView::TessaluvineLibraryView(RadioController* radio, ProjectMPresets& presets,
                                               int selected, Actions actions, QWidget* parent)
    : QWidget(parent), radio_(radio), dismiss_(std::move(actions.dismiss)) {
    setObjectName(QStringLiteral("librarySheet"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(18, 18, 18, 0);
    tabs->setSpacing(8);
    visualizersTab_ = new StudioButton(qs(s::kVisualizersTab), {Treatment::accent, true, false});
    visualizersTab_->setSymbol("square.grid.2x2");
    visualizersTab_->setObjectName(QStringLiteral("libraryVisualizersTab"));
    visualizersTab_->setAccessibleName(qs(s::kVisualizersTab));
    favoriteSongsTab_ =
        new StudioButton(qs(s::kFavoriteSongs), {Treatment::secondary, true, false});
    favoriteSongsTab_->setSymbol("heart");
    favoriteSongsTab_->setObjectName(QStringLiteral("libraryFavoriteSongsTab"));
    favoriteSongsTab_->setAccessibleName(qs(s::kFavoriteSongs));
    favoriteSongsTab_->setEnabled(radio_ != nullptr);
    connect(visualizersTab_, &QAbstractButton::clicked, this,
            [this] { setFavoriteSongsSelected(false); });
    connect(favoriteSongsTab_, &QAbstractButton::clicked, this,
            [this] { setFavoriteSongsSelected(true); });
    tabs->addWidget(visualizersTab_);
    tabs->addWidget(favoriteSongsTab_);
    tabs->addStretch(1);
    column->addLayout(tabs);

    browser_ = new VisualizerBrowser(presets, selected, qs(s::kVisualizersHeading),
                                     std::move(actions.appearance), std::move(actions.choose));
    browser_->setObjectName(QStringLiteral("libraryBrowser"));
    column->addWidget(browser_);
    // Opened, the sheet is ready for a search.
    setFocusProxy(browser_);

    if (radio_ != nullptr) {
        favoritesPane_ = new FavoritesPane;
        auto* pane = new QVBoxLayout(favoritesPane_);
        pane->setContentsMargins(18, 18, 18, 18);
        favorites_ = new FavoriteSongsView(*radio_, [this](const FavoriteRadioSong& song) {
            radio_->playFavoriteSong(song);
            if (radio_->isActive()) {
                dismissSheet();
            }
        });
        pane->addWidget(favorites_);
        favoritesPane_->setVisible(false);
        column->addWidget(favoritesPane_);
        connect(radio_, &RadioController::isActiveChanged, this,
                &TessaluvineLibraryView::activeChanged);
    }

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(18, 18, 18, 18);
    bottom->addStretch(1);
    done_ = new StudioButton(qs(s::kDone), {Treatment::secondary, true, false});
    done_->setObjectName(QStringLiteral("libraryDone"));
    done_->setAccessibleName(qs(s::kDone));
    connect(done_, &QAbstractButton::clicked, this, &TessaluvineLibraryView::dismissSheet);
    bottom->addWidget(done_);
    column->addLayout(bottom);
}

void TessaluvineLibraryView::setFavoriteSongsSelected(bool selected) {
    if (radio_ == nullptr || selected == favoriteSongsSelected_) {
        return;
    }
    favoriteSongsSelected_ = selected;
    visualizersTab_->setTreatment(selected ? Treatment::secondary : Treatment::accent);
    favoriteSongsTab_->setTreatment(selected ? Treatment::accent : Treatment::secondary);
    browser_->setVisible(!selected);
    // Showing the list brings its songs up to date, each time the tab is chosen.
    favoritesPane_->setVisible(selected);
    // The sheet's frame sizes it anew; a size of its own, past the frame's room, would cut it.
    updateGeometry();
}

void TessaluvineLibraryView::activeChanged(bool active) {
    if (active && favoriteSongsSelected_) {
        dismissSheet();
    }
}

void TessaluvineLibraryView::dismissSheet() {
    if (dismiss_) {
        dismiss_();
    }
}

}  // namespace tess
