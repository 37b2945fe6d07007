#pragma once

#include "export/ExportOverlayState.h"
#include "export/ExportOverlayText.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

namespace tess {

class FileViewer;
class MainLoop;
class SocialExportController;
class StudioButton;

// The layer the main window lays over its whole editor. Empty while nothing happens; while a
// video exports it dims the editor and shows the frame being rendered, the status, the progress,
// the frame counts, the time left and "Cancel export"; after a successful export it shows a
// "Video saved" card with the file name and a button that shows the file in the file manager,
// for ten seconds or until dismissed. It only observes the export controller and calls its
// cancel(); it starts nothing.
//
// It covers its parent and follows the parent's size. While only the card shows, clicks outside
// the card reach the editor below. Tab keeps to the overlay's own buttons while the keyboard is
// on them.
class ExportOverlayView : public QWidget {
    Q_OBJECT

public:
    // `loop` times the card, `files` shows the saved video.
    ExportOverlayView(SocialExportController& exporter, MainLoop& loop, FileViewer& files,
                      QWidget* parent = nullptr);

    // Shows `snapshot` as the controller's state; the controller's changes arrive here.
    void present(ExportSnapshot snapshot);
    const ExportOverlayState& state() const { return state_; }

    QWidget* progressLayer() const { return progressLayer_; }
    QWidget* successCard() const { return card_; }
    // How many times the overlay has brought its widgets up to date.
    int refreshCount() const { return refreshCount_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildProgressLayer();
    void buildSuccessCard();
    void followParent();
    void observe();
    void refresh();
    void refreshProgress();
    void refreshCard();
    void placeCard();
    // Where the keyboard goes when the layers change while it was on the overlay.
    void followKeyboard(bool keyboardHere);

    SocialExportController& exporter_;
    FileViewer& files_;
    ExportOverlayState state_;
    ExportOverlayText text_;

    QWidget* progressLayer_ = nullptr;
    QWidget* preview_ = nullptr;
    QWidget* spinner_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* counts_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* timeLine_ = nullptr;
    StudioButton* cancel_ = nullptr;

    QWidget* card_ = nullptr;
    QLabel* fileName_ = nullptr;
    StudioButton* reveal_ = nullptr;
    QToolButton* dismiss_ = nullptr;
    QWidget* watchedParent_ = nullptr;
    int refreshCount_ = 0;
};

}  // namespace tess
