#pragma once

#include <QObject>
#include <QString>

namespace tess {

class MainShell;

// The actions of the canvas header and of the mode tabs, over the shell's controllers: the
// favorite switch, "Use at playhead", "Present", and the "Visualizers" and "Studio" tabs. Results
// that the user should read go to the shell's status message.
class CanvasActions : public QObject {
    Q_OBJECT

public:
    explicit CanvasActions(MainShell& shell, QObject* parent = nullptr);

    // The current visualizer's name; empty for a scene outside the catalogue.
    QString sceneName() const;
    bool isFavorite() const;
    // Keeps the look on screen with the favorite, so it comes back as it was shown.
    void toggleFavorite();

    // "Use at playhead" needs a soundtrack and no running export.
    bool canUseAtPlayhead() const;
    // Gives the section under the playhead the current visualizer, building the sections first
    // when there are none, and says where it went.
    void useAtPlayhead();
    // Presents the current visualizer full screen and plays the whole song, outside Studio mode.
    void presentVisualizer();

    // The mode tabs. "Visualizers" ends Radio first; "Studio" stores the look on screen, builds
    // the sections when there are none and shows the visualizer of the section under the playhead.
    void showVisualizers();
    void showStudio();

    // The section under `time` as the status line gives it after an assignment: "<name> assigned
    // to section <n> · m:ss".
    static QString assignedText(const QString& name, int index, double start);

Q_SIGNALS:
    void favoriteChanged();

private:
    void buildSectionsIfEmpty();

    MainShell& shell_;
};

}  // namespace tess
