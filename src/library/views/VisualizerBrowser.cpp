/*
 * A fixed-width panel for browsing the visualizer library. A search field, collection, category
 * and folder pull-downs, and a favorites toggle narrow the library's filtered scenes, which
 * replace the list model's rows. Keys and clicks in the list end in `pick`, which calls the choose
 * callback, or in `toggleHeart`, which asks the appearance callback for the scene's look before
 * toggling the favorite. The filter setters cascade: a new collection clears category and folder,
 * and a new category clears folder. Each setter rebuilds the filter menus before refreshing;
 * library signals and the backup menu's status keep the list and status line current.
 */
#include "library/views/VisualizerBrowser.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "controls/MenuText.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "library/views/FavoritesBackupMenu.h"
#include "library/views/LibraryViewStrings.h"
#include "library/views/SecondaryLabel.h"
#include "library/views/VisualizerListModel.h"
#include "library/views/VisualizerPoolButton.h"
#include "library/views/VisualizerRowDelegate.h"
#include "platform/views/IconProvider.h"

namespace tess {

namespace vs = library_view_strings;
using vs::qs;
using Treatment = StudioButtonStyle::Treatment;

namespace {

// Every occurrence of `prefix` removed, as the folder control shows its values.
std::string displayForm(std::string value, const std::string& prefix) {
    // With an empty prefix, `find` would match at the same place forever, so the value is returned
    // unchanged.
    if (prefix.empty()) {
        return value;
    }
    // The search resumes at the erase point, so a prefix formed by the erase is removed too:
    // "a/a/b" with prefix "a/" becomes "a/b", then "b".
    for (size_t at = value.find(prefix); at != std::string::npos; at = value.find(prefix, at)) {
        value.erase(at, prefix.size());
    }
    return value;
}

// The search box: a rounded field whose border follows the search field's focus.
class SearchBox : public QWidget {
public:
    SearchBox(QLineEdit* field, QWidget* parent = nullptr) : QWidget(parent), field_(field) {
        setFixedHeight(44);
        setCursor(Qt::IBeamCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool focused = field_->hasFocus();
        // Focus doubles the border width.
        const qreal width = focused ? 2.0 : 1.0;
        QPainterPath fill;
        fill.addRoundedRect(QRectF(rect()), 11, 11);
        painter.fillPath(fill, StudioTheme::white(0.055f));
        // The edge is inset by half the pen width so the whole stroke stays inside the widget; the
        // corner radius shrinks by the same amount.
        const QRectF edge = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        painter.setPen(QPen(focused ? StudioTheme::peach() : StudioTheme::white(0.13f), width));
        painter.drawRoundedRect(edge, 11 - width / 2, 11 - width / 2);
    }
    // A press anywhere in the box, the magnifying glass included, gives the field the focus.
    void mousePressEvent(QMouseEvent* event) override {
        field_->setFocus(Qt::MouseFocusReason);
        event->accept();
    }

private:
    QLineEdit* field_;
};

// The keys the focused list keeps for its current row, ahead of any shortcut: Return and Enter
// choose it, the favorite key toggles its heart.
enum class RowKey { none, choose, heart };

RowKey rowKey(const QKeyEvent& key) {
    // The keypad modifier is ignored so keypad Enter counts. Any other modifier gives none, so a
    // combination such as Shift+Return gets the list's normal handling.
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return RowKey::none;
    }
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return RowKey::choose;
        case VisualizerBrowser::kFavoriteKey:
            return RowKey::heart;
        default:
            return RowKey::none;
    }
}

// The list of entries: as tall as kListHeight where the sheet has the room, and shorter, down to
// a few rows, in a low window, so the controls under it keep their place below the rows. From
// the keyboard it has a current row, ringed while the list has the focus, which the arrows move.
// A click picks the row, or fills its heart, under the pointer at the press, and only when the
// release comes over the same row and the same pick area or heart: nothing the press sets off may
// put another row there.
class EntryList : public QListView {
public:
    EntryList(std::function<void(int scene, RowKey)> act, std::function<int()> home)
        : act_(std::move(act)), home_(std::move(home)) {
        setMinimumHeight(VisualizerBrowser::kListMinimumHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // As the application's buttons: the keyboard comes from Tab, so a click on a heart rings
        // no row and leaves the keys with the search.
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override {
        return {QListView::sizeHint().width(), VisualizerBrowser::kListHeight};
    }
    // A current row while the list has the focus: the one it had, else `row`'s nearest.
    void keepCurrentRow(int row) {
        const int rows = model() != nullptr ? model()->rowCount() : 0;
        // Nothing changes without focus, with an empty model, or while a row is already current.
        if (!hasFocus() || rows == 0 || currentIndex().isValid()) {
            return;
        }
        // Example: a row of -1 becomes row 0; a row of 5 in a 3-row list becomes row 2.
        setCurrentIndex(model()->index(std::clamp(row, 0, rows - 1), 0));
    }

protected:
    bool event(QEvent* event) override {
        // Accepting the override makes the key arrive as a key press at the list instead of
        // triggering a shortcut bound to it. This happens only while a row is current.
        if (event->type() == QEvent::ShortcutOverride && currentIndex().isValid() &&
            rowKey(*static_cast<QKeyEvent*>(event)) != RowKey::none) {
            event->accept();
            return true;
        }
        return QListView::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const RowKey key = rowKey(*event);
        if (key == RowKey::none || !currentIndex().isValid()) {
            QListView::keyPressEvent(event);
            return;
        }
        event->accept();
        // Auto-repeats are consumed but ignored, so holding Return or the favorite key acts once.
        if (!event->isAutoRepeat()) {
            act_(currentIndex().data(VisualizerListModel::SceneRole).toInt(), key);
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        // The focus a click gives leaves the rows where they are: the press's own row becomes
        // the current one.
        if (event->reason() == Qt::MouseFocusReason) {
            QListView::focusInEvent(event);
            return;
        }
        // Before the view's own choice of its first row.
        const int rows = model() != nullptr ? model()->rowCount() : 0;
        if (!currentIndex().isValid() && rows > 0) {
            // `home_` may point past the rows, so it is clamped into range.
            setCurrentIndex(model()->index(std::clamp(home_(), 0, rows - 1), 0));
        }
        QListView::focusInEvent(event);
        if (currentIndex().isValid()) {
            scrollTo(currentIndex());
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        // A press with any other button stores an empty target, which never acts.
        pressed_ =
            event->button() == Qt::LeftButton ? targetAt(event->position().toPoint()) : Target{};
        // The pressed row becomes the current one where it is: the view would scroll a row half
        // out of sight into view once the double-click interval has passed, moving the list
        // under the pointer after a click on its heart.
        const bool scrolls = hasAutoScroll();
        setAutoScroll(false);
        QListView::mousePressEvent(event);
        setAutoScroll(scrolls);
    }
    // The second press of a double click comes as this event.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // This resets the target, so the release after a double click acts like a click of its
        // own; a double click therefore acts twice.
        pressed_ =
            event->button() == Qt::LeftButton ? targetAt(event->position().toPoint()) : Target{};
        QListView::mouseDoubleClickEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The press is cleared as it is read, so a release without a recorded press does nothing.
        const Target pressed = std::exchange(pressed_, Target{});
        const Target released =
            event->button() == Qt::LeftButton ? targetAt(event->position().toPoint()) : Target{};
        QListView::mouseReleaseEvent(event);
        // Dragging from the heart to the pick area, or onto another row, between press and release
        // cancels the action.
        if (pressed.key != RowKey::none && pressed == released) {
            act_(pressed.scene, pressed.key);
        }
    }

private:
    // What a click at a point of the viewport acts on.
    struct Target {
        int scene = -1;
        RowKey key = RowKey::none;
        bool operator==(const Target&) const = default;
    };
    Target targetAt(const QPoint& pos) const {
        const QModelIndex index = indexAt(pos);
        if (!index.isValid()) {
            return {};
        }
        // Only the delegate's row rectangle counts, so a point in the space between rows has no
        // target.
        const QRect row = VisualizerRowDelegate::rowRect(visualRect(index));
        if (!row.contains(pos)) {
            return {};
        }
        // The action carries the scene number from the model, not the row position.
        const int scene = index.data(VisualizerListModel::SceneRole).toInt();
        // Inside the row, the heart's rectangle toggles the favorite; the rest of the row chooses.
        return {scene, VisualizerRowDelegate::heartRect(row).contains(pos) ? RowKey::heart
                                                                           : RowKey::choose};
    }

    std::function<void(int, RowKey)> act_;
    std::function<int()> home_;
    Target pressed_;
};

}  // namespace

VisualizerBrowser::VisualizerBrowser(ProjectMPresets& library, int selected,
                                     std::optional<QString> heading, Appearance appearance,
                                     Choose choose, QWidget* parent)
    : QWidget(parent),
      library_(library),
      selected_(selected),
      appearance_(std::move(appearance)),
      choose_(std::move(choose)),
      random_([](int count) { return int(QRandomGenerator::global()->bounded(count)); }) {
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(heading.value_or(qs(vs::kLibrary)));
    title->setFont(StudioTheme::font(13, QFont::DemiBold));
    header->addWidget(title);
    header->addStretch(1);
    poolButton_ = new VisualizerPoolButton(library_, true);
    header->addWidget(poolButton_);
    // The count stays empty until `refresh` fills it.
    count_ = secondaryLabel(QString(), 10);
    header->addWidget(count_);
    layout->addLayout(header);

    layout->addWidget(buildSearchRow());

    auto* filters = new QHBoxLayout;
    filters->setSpacing(12);
    filters->addWidget(filterControl(qs(vs::kCollection), &collectionButton_));
    filters->addWidget(filterControl(qs(vs::kCategory), &categoryButton_));
    filters->addStretch(1);
    layout->addLayout(filters);

    // The whole folder row is kept so `refreshFilters` can hide it when there are no folders.
    folderRow_ = filterControl(qs(vs::kFolder), &folderButton_);
    layout->addWidget(folderRow_);

    model_ = new VisualizerListModel(library_, this);
    model_->setSelected(selected_);
    auto* list = new EntryList(
        [this](int scene, RowKey key) {
            if (key == RowKey::choose) {
                pick(scene);
            } else {
                toggleHeart(scene);
            }
        },
        [this] {
            // The ring starts on the visualizer in use where it is listed, else on the first row.
            const auto& scenes = model_->scenes();
            // The index of the visualizer in use among the listed scenes, or 0 when it is not
            // listed.
            const auto at = std::find(scenes.begin(), scenes.end(), selected_);
            return at != scenes.end() ? int(at - scenes.begin()) : 0;
        });
    list_ = list;
    list_->setModel(model_);
    auto* delegate = new VisualizerRowDelegate(list_);
    list_->setItemDelegate(delegate);
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are never selected; only the current row is marked.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAttribute(Qt::WA_TranslucentBackground);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }") +
                         StudioTheme::scrollBarStyleSheet());
    layout->addWidget(list_);

    empty_ = secondaryLabel(QString(), 10);
    empty_->setWordWrap(true);
    layout->addWidget(empty_);

    auto* footer = new QHBoxLayout;
    backupMenu_ = new FavoritesBackupMenu(library_);
    footer->addWidget(backupMenu_);
    footer->addStretch(1);
    surprise_ = new StudioButton(qs(vs::kSurpriseMe), {Treatment::secondary, true});
    surprise_->setSymbol("shuffle");
    surprise_->setToolTip(qs(vs::kSurpriseHelp));
    connect(surprise_, &QAbstractButton::clicked, this, &VisualizerBrowser::surpriseMe);
    footer->addWidget(surprise_);
    layout->addLayout(footer);

    status_ = new QLabel;
    status_->setWordWrap(true);
    status_->setFont(StudioTheme::font(10));
    layout->addWidget(status_);
    // The status line updates whenever the backup menu reports or the library's automatic-backup
    // error changes.
    connect(backupMenu_, &FavoritesBackupMenu::statusChanged, this,
            &VisualizerBrowser::refreshStatus);
    connect(&library_, &ProjectMPresets::favoritesBackupErrorChanged, this,
            &VisualizerBrowser::refreshStatus);
    refreshStatus();

    // A change to the pool changes what `matches` returns, so the list is refreshed.
    connect(&library_, &ProjectMPresets::poolChanged, this, &VisualizerBrowser::refresh);
    connect(&library_, &ProjectMPresets::favoriteIDsChanged, this, [this] {
        // The model's favorites are refreshed first, so hearts are up to date when Favorites-only
        // filtering drops rows.
        model_->refreshFavorites();
        refresh();
    });
    // The menus are filled and the list is built once, with every filter empty.
    refreshFilters();
    refresh();
}

QWidget* VisualizerBrowser::buildSearchRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    search_ = new QLineEdit;
    search_->setFrame(false);
    search_->setPlaceholderText(qs(vs::kSearchPlaceholder));
    search_->setAccessibleName(qs(vs::kSearchPlaceholder));
    search_->setFont(StudioTheme::font(15));
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // The filter lets the browser repaint the box's border on the field's focus changes.
    search_->installEventFilter(this);
    auto* box = new SearchBox(search_);
    searchBox_ = box;
    auto* inner = new QHBoxLayout(box);
    inner->setContentsMargins(12, 0, 12, 0);
    inner->setSpacing(10);
    auto* glass = new QLabel;
    glass->setPixmap(IconProvider::pixmap("magnifyingglass", StudioTheme::secondaryText(), 15,
                                          devicePixelRatioF()));
    inner->addWidget(glass);
    inner->addWidget(search_, 1);
    layout->addWidget(box, 1);
    // When `setQuery` sets the field's text itself, its equality check ends the echo from this
    // signal.
    connect(search_, &QLineEdit::textChanged, this, &VisualizerBrowser::setQuery);
    // Given the focus, the browser types into its search.
    setFocusProxy(search_);

    favorites_ = new StudioButton(qs(vs::kFavorites), {Treatment::secondary, true});
    connect(favorites_, &QAbstractButton::clicked, this,
            [this] { setFavoritesOnly(!favoritesOnly_); });
    layout->addWidget(favorites_);
    return row;
}

// Builds a titled pull-down, hands the button back through `button`, and returns the row
// containing both.
QWidget* VisualizerBrowser::filterControl(const QString& title, StudioButton** button) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* label = new QLabel(title);
    label->setFont(StudioTheme::font(13));
    layout->addWidget(label);
    auto* pull = new StudioButton(QString(), {Treatment::secondary, true});
    pull->setLabelFont(StudioTheme::font(14));
    pull->setTrailingSymbol("chevron.down", 11);
    pull->setFillsWidth(true);
    pull->setMinimumWidth(190);
    pull->setMaximumWidth(260);
    // For example, the title "Category" gives "Visualizer category".
    pull->setAccessibleName(qs(vs::kVisualizerPrefix) + title.toLower());
    // The menu starts empty; `fillFilterMenu` fills it.
    pull->setMenu(new QMenu(pull));
    layout->addWidget(pull);
    *button = pull;
    return row;
}

void VisualizerBrowser::fillFilterMenu(StudioButton* button, const std::string& selection,
                                       const std::vector<std::string>& options,
                                       const QString& emptyTitle, const std::string& prefix,
                                       const std::function<void(std::string)>& set) {
    QMenu* menu = button->menu();
    // Clearing drops the old actions and their connections along with them.
    menu->clear();
    const auto add = [&](const QString& text, const std::string& value) {
        QAction* action = menu->addAction(menuText(text));
        // The entry equal to the selection is checked; an empty selection checks the "all" entry.
        if (value == selection) {
            action->setIcon(IconProvider::icon("checkmark", StudioTheme::white(0.92f), 14));
        }
        // `set` and `value` are copied into the connection because it outlives this call.
        connect(action, &QAction::triggered, this, [set, value] { set(value); });
    };
    // The empty value stands for no filter.
    add(emptyTitle, std::string());
    for (const std::string& option : options) {
        // Only the shown text is shortened; the action still sets the full option.
        add(QString::fromStdString(displayForm(option, prefix)), option);
    }
    const QString shown =
        selection.empty() ? emptyTitle : QString::fromStdString(displayForm(selection, prefix));
    button->setText(shown);
    button->setAccessibleDescription(shown);
}

void VisualizerBrowser::refreshFilters() {
    fillFilterMenu(collectionButton_, collection_, library_.catalogue().collections(),
                   qs(vs::kAllCollections), {}, [this](std::string v) { setCollection(v); });
    fillFilterMenu(categoryButton_, category_, library_.catalogue().categoriesIn(collection_),
                   qs(vs::kAllCategories), {}, [this](std::string v) { setCategory(v); });
    const auto folders = library_.catalogue().folders(category_, collection_);
    fillFilterMenu(folderButton_, folder_, folders, qs(vs::kAllFolders), category_ + "/",
                   [this](std::string v) { setFolder(v); });
    // The folder row shows only when the current collection and category have folders.
    folderRow_->setVisible(!folders.empty());
}

std::vector<int> VisualizerBrowser::matches() const {
    // Every filter applies at once; the query is passed as UTF-8.
    return library_.filteredScenes(query_.toStdString(), collection_, category_, folder_,
                                   favoritesOnly_);
}

const std::vector<int>& VisualizerBrowser::listedScenes() const {
    return model_->scenes();
}

void VisualizerBrowser::refresh() {
    std::vector<int> found = matches();
    const auto n = qlonglong(found.size());
    // The count uses the locale's digit grouping; exactly 1 takes the singular.
    count_->setText(QLocale().toString(n) + u' ' + qs(n == 1 ? vs::kEffect : vs::kEffects));
    if (found.empty()) {
        // The empty text is chosen in this order: favorites only first, then an enabled pool, then
        // the generic text.
        empty_->setText(favoritesOnly_            ? qs(vs::kEmptyFavorites)
                        : library_.pool().enabled ? qs(vs::kEmptyPool)
                                                  : qs(vs::kEmptyAll));
    }
    empty_->setVisible(found.empty());
    // With nothing listed, Surprise me is disabled.
    surprise_->setEnabled(!found.empty());
    favorites_->setSymbol(favoritesOnly_ ? "heart.fill" : "heart");
    favorites_->setTreatment(favoritesOnly_ ? Treatment::accent : Treatment::secondary);
    favorites_->setAccessibleName(favoritesOnly_ ? qs(vs::kShowAllEffects)
                                                 : qs(vs::kShowFavoriteEffects));
    // The current row is read before the model takes the new scenes; `keepCurrentRow` uses it only
    // if the change left no current row.
    const int row = list_->currentIndex().row();
    model_->setScenes(std::move(found));
    // A row gone from under the ring (a heart taken off in Favorites) leaves it on its neighbour.
    static_cast<EntryList*>(list_)->keepCurrentRow(row);
}

void VisualizerBrowser::refreshStatus() {
    const QColor red(255, 69, 58);
    const auto& automatic = library_.favoritesBackupError();
    const QString own = backupMenu_->message();
    QPalette p = status_->palette();
    // With both an automatic-backup error and a message of the user's own, the two go on separate
    // rich-text lines.
    if (automatic && !own.isEmpty()) {
        // The result of what the user just did stays in sight while the automatic backup keeps
        // failing, each line in its own colour.
        const auto line = [](const QString& text, const QColor& colour) {
            return QStringLiteral("<span style=\"color:%1\">%2</span>")
                .arg(colour.name(QColor::HexArgb), text.toHtmlEscaped());
        };
        status_->setTextFormat(Qt::RichText);
        status_->setText(line(own, backupMenu_->failed() ? red : StudioTheme::secondaryText()) +
                         QStringLiteral("<br>") + line(QString::fromStdString(*automatic), red));
        p.setColor(QPalette::WindowText, red);
        status_->setPalette(p);
        status_->setVisible(true);
        return;
    }
    // With only one of the two, an automatic error wins over the user's message, and the line is
    // red if either source failed.
    const QString text = automatic ? QString::fromStdString(*automatic) : own;
    const bool failed = automatic.has_value() || backupMenu_->failed();
    status_->setTextFormat(Qt::PlainText);
    status_->setText(text);
    p.setColor(QPalette::WindowText, failed ? red : StudioTheme::secondaryText());
    status_->setPalette(p);
    // With nothing to say, the status line is hidden.
    status_->setVisible(!text.isEmpty());
}

void VisualizerBrowser::setQuery(const QString& query) {
    if (query == query_) {
        return;
    }
    query_ = query;
    // The field is set only when it differs, so calls arriving from its own `textChanged` leave it
    // untouched.
    if (search_->text() != query) {
        search_->setText(query);
    }
    refresh();
}

void VisualizerBrowser::setCollection(const std::string& collection) {
    if (collection == collection_) {
        return;
    }
    collection_ = collection;
    // Category and folder depend on the collection, so they are cleared with it.
    category_.clear();
    folder_.clear();
    refreshFilters();
    refresh();
}

void VisualizerBrowser::setCategory(const std::string& category) {
    if (category == category_) {
        return;
    }
    category_ = category;
    // Folders depend on the category, so the folder is cleared.
    folder_.clear();
    refreshFilters();
    refresh();
}

void VisualizerBrowser::setFolder(const std::string& folder) {
    if (folder == folder_) {
        return;
    }
    folder_ = folder;
    refreshFilters();
    refresh();
}

void VisualizerBrowser::setFavoritesOnly(bool on) {
    if (on == favoritesOnly_) {
        return;
    }
    favoritesOnly_ = on;
    refresh();
}

void VisualizerBrowser::surpriseMe() {
    // The matches are recomputed from the filters instead of being read from the model.
    const std::vector<int> found = matches();
    if (found.empty()) {
        return;
    }
    const int at = random_(int(found.size()));
    // `qBound` keeps the index inside `found` whatever `random_` returns.
    pick(found[size_t(qBound(0, at, int(found.size()) - 1))]);
}

void VisualizerBrowser::pick(int scene) {
    // With no choose callback, a pick does nothing.
    if (choose_) {
        choose_(scene);
    }
}

void VisualizerBrowser::toggleHeart(int scene) {
    std::optional<VisualPreset> look;
    // Without an appearance callback, the favorite is toggled with no look.
    if (appearance_) {
        look = appearance_(scene);
    }
    library_.toggleFavorite(scene, look);
}

bool VisualizerBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The repaint switches the box's border between its focused and unfocused forms.
        searchBox_->update();
    }
    // The event goes on to the field as usual.
    return QWidget::eventFilter(watched, event);
}

}  // namespace tess
