#pragma once

#include "library/views/VisualizerBrowser.h"

#include <QWidget>

#include <functional>

namespace tess {

class FavoriteSongsView;
class ProjectMPresets;
class RadioController;
class StudioButton;

// The editor's library sheet: the visualizer browser under "Visualizers" and the favorite songs
// under "Favorite songs". It always opens on "Visualizers". Picking a visualizer only runs the
// presenter's action; playing a favorite closes the sheet once Radio runs. Without Radio the
// favorites tab is shown disabled.
class TessaluvineLibraryView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 680;

    struct Actions {
        VisualizerBrowser::Appearance appearance;
        VisualizerBrowser::Choose choose;
        std::function<void()> dismiss;
    };

    TessaluvineLibraryView(RadioController* radio, ProjectMPresets& presets, int selected,
                           Actions actions, QWidget* parent = nullptr);

    bool favoriteSongsSelected() const { return favoriteSongsSelected_; }
    void setFavoriteSongsSelected(bool selected);

    VisualizerBrowser* browser() const { return browser_; }
    FavoriteSongsView* favoriteSongs() const { return favorites_; }
    StudioButton* visualizersTab() const { return visualizersTab_; }
    StudioButton* favoriteSongsTab() const { return favoriteSongsTab_; }
    StudioButton* doneButton() const { return done_; }

private:
    void activeChanged(bool active);
    void dismissSheet();

    RadioController* radio_;
    std::function<void()> dismiss_;
    bool favoriteSongsSelected_ = false;
    VisualizerBrowser* browser_ = nullptr;
    QWidget* favoritesPane_ = nullptr;
    FavoriteSongsView* favorites_ = nullptr;
    StudioButton* visualizersTab_ = nullptr;
    StudioButton* favoriteSongsTab_ = nullptr;
    StudioButton* done_ = nullptr;
};

}  // namespace tess
