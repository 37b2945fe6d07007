#pragma once

#include <QObject>

class QWidget;

namespace tess {

class AudioController;

// What the application shell asks of the full-screen presentation: whether one runs, whether it
// follows the Studio timeline, and starting and ending one on the main window. The presentation
// controller joins the shell through this surface.
class PresentationPort : public QObject {
    Q_OBJECT

public:
    enum class Mode { studio, visualizer };

    using QObject::QObject;

    virtual bool isPresented() const = 0;
    // False only while a presentation of one visualizer runs.
    virtual bool followsStudioTimeline() const = 0;
    // Keeps the window to present in (weakly); null forgets it.
    virtual void attach(QWidget* window) = 0;
    // Starts a presentation; false, with nothing changed, without a window or while one runs.
    virtual bool present(AudioController& audio, Mode mode) = 0;
    virtual void dismiss() = 0;
    // The window can take a sheet now: the application is active, the window has the keyboard,
    // and no sheet, dialog or popup is up.
    virtual bool canPresentEditorSheet() const = 0;
    // While held, the presentation's keys (Escape, Space) reach the window's content as any
    // other keys: the onboarding stands in for the presentation.
    virtual void holdKeys(bool held) = 0;

Q_SIGNALS:
    void isPresentedChanged(bool presented);
};

}  // namespace tess
