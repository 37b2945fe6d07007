#pragma once

#include <QObject>
#include <QString>

namespace tess {

class FilePanels;
class MainShell;

// "Save video": asks where the MP4 goes, stops what plays, stores the look on screen and hands
// the export controller everything it renders from. The export's progress, cancellation and
// outcome are the controller's own.
class ExportStarter : public QObject {
    Q_OBJECT

public:
    // The longest visualizer name a proposed file name keeps, in characters as the user sees
    // them.
    static constexpr int kNameLength = 120;
    // The longest file name the file systems take, in bytes.
    static constexpr int kFileNameBytes = 255;

    ExportStarter(MainShell& shell, FilePanels& panels, QObject* parent = nullptr);

    // Does nothing while an export runs or when the save panel is cancelled (then nothing is
    // paused either). Otherwise pauses Radio, then the soundtrack, stores the current look,
    // and starts the export of the soundtrack to the chosen file with the Studio sections in
    // Studio mode (none in Visualizers mode) and every stored look.
    void startExport();

    // "Tessaluvine-" + the visualizer's name with every "/" and space made "-", cut to its first
    // 120 characters (never inside one), + ".mp4"; cut further, whole characters at a time,
    // while the name is longer than a file name may be.
    static QString proposedFileName(const QString& sceneName);

private:
    MainShell& shell_;
    FilePanels& panels_;
};

}  // namespace tess
