#pragma once

#include <QWidget>

#include <functional>

namespace tess {

class MainShell;
class StudioButton;
class VisualizerBrowser;

// The editor's library sheet: the visualizer browser under the "Visualizers" tab, and the
// "Favorite songs" tab, which is shown disabled because Radio is not part of this build.
// Choosing a visualizer makes it current and closes the sheet; "Done" closes it unchanged.
class LibrarySheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 680;

    LibrarySheet(MainShell& shell, std::function<void()> dismiss, QWidget* parent = nullptr);

    VisualizerBrowser* browser() const { return browser_; }
    StudioButton* visualizersTab() const { return visualizersTab_; }
    StudioButton* favoriteSongsTab() const { return favoriteSongsTab_; }
    StudioButton* doneButton() const { return done_; }

private:
    VisualizerBrowser* browser_ = nullptr;
    StudioButton* visualizersTab_ = nullptr;
    StudioButton* favoriteSongsTab_ = nullptr;
    StudioButton* done_ = nullptr;
};

}  // namespace tess
