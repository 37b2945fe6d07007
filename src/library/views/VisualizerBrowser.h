#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "visuals/VisualPreset.h"

class QLabel;
class QLineEdit;
class QListView;

namespace tess {

class FavoritesBackupMenu;
class ProjectMPresets;
class StudioButton;
class VisualizerListModel;
class VisualizerPoolButton;

// The library browser: search, collection, category and folder filters, favorites only, a heart
// on every entry, a click that picks the entry, and "Surprise me". From the keyboard the list
// has a ringed current row: the arrows move it, Return picks it and kFavoriteKey toggles its
// heart. It never closes itself and
// never changes the scene in use: picking only runs the caller's action. Its search and filters
// start empty each time a browser is made.
class VisualizerBrowser : public QWidget {
    Q_OBJECT
public:
    using Appearance = std::function<VisualPreset(int)>;
    using Choose = std::function<void(int)>;
    // Draws the index for "Surprise me" from [0, count).
    using Random = std::function<int(int count)>;

    VisualizerBrowser(ProjectMPresets& library, int selected, std::optional<QString> heading,
                      Appearance appearance, Choose choose, QWidget* parent = nullptr);

    static constexpr int kWidth = 680;
    // The list's height where the window has the room, and the least it shrinks to in a low one.
    static constexpr int kListHeight = 430;
    static constexpr int kListMinimumHeight = 200;
    // The key that toggles the heart of the list's current row.
    static constexpr Qt::Key kFavoriteKey = Qt::Key_F;

    void setRandom(Random random) { random_ = std::move(random); }

    // The view state, for the hosting screens and tests.
    const QString& query() const { return query_; }
    const std::string& collection() const { return collection_; }
    const std::string& category() const { return category_; }
    const std::string& folder() const { return folder_; }
    bool favoritesOnly() const { return favoritesOnly_; }
    void setQuery(const QString& query);
    void setCollection(const std::string& collection);
    void setCategory(const std::string& category);
    void setFolder(const std::string& folder);
    void setFavoritesOnly(bool on);

    // The scenes listed now, in order.
    std::vector<int> matches() const;
    const std::vector<int>& listedScenes() const;

    // Parts, for the tests and the gallery.
    QLabel* countLabel() const { return count_; }
    QLabel* emptyLabel() const { return empty_; }
    QLineEdit* searchField() const { return search_; }
    QListView* list() const { return list_; }
    StudioButton* favoritesButton() const { return favorites_; }
    StudioButton* surpriseButton() const { return surprise_; }
    StudioButton* collectionButton() const { return collectionButton_; }
    StudioButton* categoryButton() const { return categoryButton_; }
    StudioButton* folderButton() const { return folderButton_; }
    QWidget* folderRow() const { return folderRow_; }
    VisualizerPoolButton* poolButton() const { return poolButton_; }
    FavoritesBackupMenu* backupMenu() const { return backupMenu_; }
    QLabel* statusLine() const { return status_; }

    // Picks a random entry of the matches; nothing when there are none.
    void surpriseMe();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSearchRow();
    QWidget* filterControl(const QString& title, StudioButton** button);
    void fillFilterMenu(StudioButton* button, const std::string& selection,
                        const std::vector<std::string>& options, const QString& emptyTitle,
                        const std::string& prefix, const std::function<void(std::string)>& set);
    void refresh();
    void refreshFilters();
    void pick(int scene);
    void toggleHeart(int scene);
    void refreshStatus();

    ProjectMPresets& library_;
    int selected_;
    Appearance appearance_;
    Choose choose_;
    Random random_;

    QString query_;
    std::string collection_;
    std::string category_;
    std::string folder_;
    bool favoritesOnly_ = false;

    VisualizerPoolButton* poolButton_ = nullptr;
    QLabel* count_ = nullptr;
    QLineEdit* search_ = nullptr;
    QWidget* searchBox_ = nullptr;
    StudioButton* favorites_ = nullptr;
    StudioButton* collectionButton_ = nullptr;
    StudioButton* categoryButton_ = nullptr;
    StudioButton* folderButton_ = nullptr;
    QWidget* folderRow_ = nullptr;
    QListView* list_ = nullptr;
    VisualizerListModel* model_ = nullptr;
    QLabel* empty_ = nullptr;
    StudioButton* surprise_ = nullptr;
    FavoritesBackupMenu* backupMenu_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace tess
