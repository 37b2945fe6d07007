#pragma once

#include "radio/views/RadioViewServices.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tess {

class ActivitySpinner;
class EmptyStateView;
class FavoriteSongsView;
class LazyRowList;
class ProjectMPresets;
class RadioController;
class RadioMusicGroupPicker;
class RowButton;
class StudioButton;
class VisualizerRandomizerPicker;

// The radio sheet: what Radio can play and the buttons that start it, skip to the next song and
// leave it. It shows the current music source with the menu that changes it, the songs of the
// loaded catalogue with their lengths and hearts (or the favorite songs when they are the
// source), and the controller's status. In developer builds it also points Radio at another
// catalogue address or at a library folder. It keeps no radio state: everything comes from the
// controller, and every action is a controller call, followed by closing the sheet for the
// actions that start or end playback. The keyboard stays on its controls while it is up, whatever
// comes and goes behind it.
class RadioLibraryView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{670, 650};

    RadioLibraryView(RadioController& radio, ProjectMPresets& presets, RadioViewServices services,
                     std::function<void()> dismiss, QWidget* parent = nullptr);

    // Whether "Load library" accepts `source` as typed: it parses as an address whose scheme
    // is "https" exactly as written.
    static bool acceptsCatalogueAddress(const QString& source);
    // The library file of a chosen folder: its "stations.json" when there is one, else its
    // "catalog.json", present or not.
    static std::filesystem::path libraryFile(const std::filesystem::path& folder);

    // Parts, for the tests and the screen that hosts the sheet.
    QWidget* loadingPanel() const { return loading_; }
    QWidget* developerControls() const { return developer_; }
    QLineEdit* catalogueField() const { return source_; }
    LazyRowList* songList() const { return songs_; }
    // What shows while there is no library: the waiting state, or why the last load failed.
    EmptyStateView* noLibraryState() const { return noLibrary_; }
    EmptyStateView* loadFailedState() const { return loadFailed_; }
    FavoriteSongsView* favoriteSongs() const { return favorites_; }
    // How many times the made song rows have been brought up to date.
    int songRowRefreshes() const { return songRowRefreshes_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct SongRow {
        RowButton* button = nullptr;
        QLabel* icon = nullptr;
        QToolButton* heart = nullptr;
    };

    QWidget* buildHeader();
    QWidget* buildDeveloperControls();
    QWidget* buildLoadingPanel();
    QWidget* buildSourceArea();
    QWidget* buildBottomRow();
    QWidget* makeSongRow(int index);
    void appear();
    void refresh();
    void retryLoad();
    void rebuildSongs();
    void refreshSongRows();
    void refreshSongRow(int index);
    void refreshLoadButton();
    void loadTypedLibrary();
    void openLocal();
    void startOrSkip();
    void activeChanged(bool active);
    void dismissSheet();
    void keyboardMoved(QWidget* from, QWidget* to);

    RadioController& radio_;
    ProjectMPresets& presets_;
    RadioViewServices services_;
    std::function<void()> dismiss_;
    bool opening_ = true;

    StudioButton* done_ = nullptr;
    QWidget* developer_ = nullptr;
    QToolButton* disclosure_ = nullptr;
    QWidget* sourceRow_ = nullptr;
    QLineEdit* source_ = nullptr;
    StudioButton* load_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* area_ = nullptr;
    QLabel* heading_ = nullptr;
    StudioButton* start_ = nullptr;
    RadioMusicGroupPicker* picker_ = nullptr;
    QWidget* groupRow_ = nullptr;
    QLabel* groupMessage_ = nullptr;
    QLabel* description_ = nullptr;
    FavoriteSongsView* favorites_ = nullptr;
    EmptyStateView* noLibrary_ = nullptr;
    EmptyStateView* loadFailed_ = nullptr;
    LazyRowList* songs_ = nullptr;
    std::vector<SongRow> songRows_;
    int songRowRefreshes_ = 0;
    ActivitySpinner* songSpinner_ = nullptr;
    QLabel* status_ = nullptr;
    StudioButton* leave_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* caption_ = nullptr;
};

}  // namespace tess
