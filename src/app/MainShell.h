#pragma once

#include "app/AppControllers.h"
#include "visuals/VisualPreset.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <optional>

namespace tess {

// The state and actions of the main window's content, without its widgets: which screen fills
// the window, the status message, the sheets that are up, the soundtrack the Studio sections were
// built for, and the hooks that keep them in step with the controllers.
//
// Hooks on changing values (a new soundtrack, a presentation ending, an export starting) run
// after the action that changed them has finished, once for the value they then find, and not
// at all when it changed back. Events (Radio installed a song) are handled at once. So a
// soundtrack that Radio gives back, or that a project brings, is marked as the timeline's own
// before the new-soundtrack hook looks at it, and its sections stay.
class MainShell : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)

public:
    enum class Content { editor, radio, presentation };
    using SoundtrackPath = std::optional<std::filesystem::path>;

    explicit MainShell(AppControllers controllers, QObject* parent = nullptr);

    const AppControllers& controllers() const { return controllers_; }

    // What fills the window: Radio's screen while it runs, else a running presentation, else the
    // editor.
    Content content() const;

    // The status line's override; empty shows the controllers' own status.
    const QString& message() const { return message_; }
    void setMessage(const QString& message);
    // The status line's main text now.
    QString statusText() const;

    const SoundtrackPath& timelineSoundtrack() const { return timelineSoundtrack_; }
    void setTimelineSoundtrack(SoundtrackPath url);

    // Sheets of the editor.
    bool showVisualizerBrowser() const { return showVisualizerBrowser_; }
    void setShowVisualizerBrowser(bool shown);
    bool showHelp() const { return showHelp_; }
    void setShowHelp(bool shown);
    bool showProjectSettings() const { return showProjectSettings_; }
    void setShowProjectSettings(bool shown);
    bool showCommunityInHelp() const { return showCommunityInHelp_; }
    void setShowCommunityInHelp(bool shown);
    // Sheets over any content: the radio library and the Studio music picker.
    bool showRadio() const { return showRadio_; }
    void setShowRadio(bool shown);
    bool showMusicPicker() const { return showMusicPicker_; }
    void setShowMusicPicker(bool shown);
    // The help button: always opens the how-to text.
    void openHelp();
    // The content left the window (the onboarding stands in for it): the state it shows starts
    // afresh when it is made again — no message, no sheet up.
    void resetViewState();

    // The name of the visualizer on screen; empty for an index the library does not know.
    QString sceneName() const;

    // Makes `scene` the current visualizer; a projectM preset gets its PCM window at once, also
    // while the soundtrack is paused.
    void choose(int scene);
    // The toolbar's "Random visualizer" can change what is on screen.
    bool canRandomizeVisualizer() const;
    void randomizeVisualizer();
    // Presents the Studio timeline full screen and plays the whole song, when Studio mode has
    // sections for an installed soundtrack and no export runs.
    void presentStudio();
    // The look the library shows for `scene`: the live look for the scene on screen, else its
    // stored look or its default look.
    VisualPreset libraryLook(int scene) const;

    // Builds the Studio sections for the soundtrack from its section plan and shows the
    // visualizer of the section under the playhead; nothing when there is no plan.
    void buildStudioSections();

    // Ends Radio before something replaces the soundtrack or the mode. Only a running Radio is
    // left, so that a music-folder import started from the radio sheet is not dropped.
    void leaveRadio();

Q_SIGNALS:
    void contentChanged();
    void messageChanged();
    void statusChanged();
    void sheetsChanged();

private:
    void connectHooks();
    void presentationHook();
    void soundtrackInstalledHook();
    void newSoundtrackHook();
    void exportHook();
    void newSoundtrack(const SoundtrackPath& url);

    AppControllers controllers_;
    QString message_;
    SoundtrackPath timelineSoundtrack_;
    bool showVisualizerBrowser_ = false;
    bool showHelp_ = false;
    bool showCommunityInHelp_ = false;
    bool showProjectSettings_ = false;
    bool showRadio_ = false;
    bool showMusicPicker_ = false;

    // The values the change hooks saw last.
    SoundtrackPath seenSoundtrack_;
    bool seenPresenting_ = false;
    bool seenExporting_ = false;
};

}  // namespace tess
