#pragma once

#include "audio/SecurityScopedAccess.h"
#include "radiolibrary/RadioLibrary.h"
#include "radiolibrary/RadioTrack.h"

#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace tess {

class StudioButton;
class StudioMusicCatalog;
class StudioMusicRow;

// The sheet in which the user picks a song of the radio catalogue as the Studio soundtrack: the
// catalogue's songs with a search field and an "All songs" / "Favorites" filter. A click on a song
// fetches its verified file and hands it, with the title, to the installer; once that succeeds
// the sheet asks to close. One song is added at a time. Cancel, or the sheet going away, gives up
// the fetch and stops the install, so a cancelled song never becomes the soundtrack and leaves no
// copy behind.
class StudioMusicPicker : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 670;
    static constexpr int kHeight = 620;

    // What the content area shows, the first that applies.
    enum class Content { loading, error, empty, list };

    // How an install ended: none on success, else the message to show.
    using InstallDone = std::function<void(std::optional<QString> error)>;

    struct Sources {
        QUrl source;  // the radio's catalogue address
        std::optional<Bookmark> folderBookmark;
        // The radio's library, so that fetched songs share its cache; one of the picker's own
        // when null.
        std::shared_ptr<RadioLibrary> library;
        std::set<std::string> favoriteIDs;
        // Installs a fetched song (the file, the song's title) as the soundtrack; `done` runs
        // once, on the main thread.
        std::function<void(const std::filesystem::path&, const QString&, InstallDone)> install;
        // Stops a running install: nothing is installed and nothing is left of it.
        std::function<void()> cancelInstall;
        // Takes the sheet away.
        std::function<void()> close;
    };

    explicit StudioMusicPicker(Sources sources, QWidget* parent = nullptr);
    ~StudioMusicPicker() override;

    StudioMusicCatalog& catalog() { return *catalog_; }
    Content content() const;
    // The id of the song being added; none while idle.
    const std::optional<std::string>& adding() const { return adding_; }
    const std::optional<QString>& error() const { return error_; }

    // A click on a song's row.
    void add(const RadioTrack& track);
    // The Cancel button: gives up an addition, then closes.
    void cancel();
    // A click outside the sheet or Escape: closes, unless a song is being added.
    void dismissFromOutside();

    StudioMusicRow* row(const std::string& id) const;
    QLineEdit* searchField() const { return search_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFilter();
    QWidget* buildSearch();
    QWidget* buildContent();
    QWidget* buildLoading();
    QWidget* buildFailure();
    QWidget* buildNoMatch();
    void rebuildRows();
    void refresh();
    void retry();
    void stopAddition();
    void finishAddition(std::optional<QString> error);
    void fetched(int generation, const RadioTrack& track, RadioResult<QUrl> file);

    Sources sources_;
    std::unique_ptr<StudioMusicCatalog> catalog_;
    bool favoritesOnly_ = false;
    bool loadedOnce_ = false;
    // A retry shows the loading page for a moment at least, so an answer that comes back at once
    // is still seen to be tried again.
    bool retrying_ = false;
    std::optional<std::string> adding_;
    std::optional<QString> error_;
    // Each addition's callbacks carry its number; a cancelled one's arrive stale and are dropped.
    int generation_ = 0;
    bool installing_ = false;
    RadioRequest fetch_;

    StudioButton* allSongs_ = nullptr;
    StudioButton* favorites_ = nullptr;
    QLineEdit* search_ = nullptr;
    StudioButton* clearSearch_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* failure_ = nullptr;
    QLabel* noMatchSymbol_ = nullptr;
    QLabel* noMatchTitle_ = nullptr;
    QLabel* noMatchHelp_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::map<std::string, StudioMusicRow*> rowsById_;
    QWidget* preparing_ = nullptr;
    QLabel* errorLabel_ = nullptr;
};

}  // namespace tess
