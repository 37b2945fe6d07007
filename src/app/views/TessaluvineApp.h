#pragma once

#include <QApplication>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tess {

class AppCommands;
class AppLifecycle;
class AppUpdater;
class FeedUpdateBackend;
class HttpsUpdateTransport;
class UpdateDialogs;
class AudioController;
class AudioVisualBridge;
class BuiltInSongLoader;
class CommunitySharePresenter;
class DesktopFileViewer;
class DesktopUrlOpener;
class DialogFilePanels;
class ExportStarter;
class FocusedControlKeys;
class HandOffQueue;
class InstanceChannel;
class LegalCreditsWindow;
class MainShell;
class MainWindow;
class OnboardingHost;
class ProjectDocuments;
class ProjectMPresets;
class RavellineEngagement;
class RadioController;
class RadioControllerPort;
class RadioLibrary;
class RadioLibrarySource;
class RenderState;
class VisualizerView;
class SettingsWindow;
class SocialExportController;
class SocialExportPort;
class SoundtrackChoice;
class StudioPresentationController;
class StudioPresentationPort;
class StudioStore;
class ThanksPrompts;
class ThanksSheet;
class TessaluvineOnboardingPresentation;
class ThreadPoolSongPreparer;

// The application and its one composition root: the Qt application object in the dark appearance,
// the long-lived controllers the windows share, created once in order (the visualizer library,
// life cycle, render parameters, audio, Studio, video export), the main window, and the Settings
// and "Legal & Credits" windows, one of each, made when first opened. It hands the library, and
// the projectM drawing built on its catalogue, to what uses them; nothing reaches for a shared
// instance. One exists for the run.
//
// One application runs per user's settings: a later launch hands the projects named on its
// command line (or by the desktop's file association) to the running one, which opens them in its
// window, and then ends without building anything.
class TessaluvineApp {
public:
    // `heldBack` are the command line's arguments from a "--" on, which Qt never saw.
    TessaluvineApp(int& argc, char** argv, std::vector<std::string> heldBack = {});
    ~TessaluvineApp();

    TessaluvineApp(const TessaluvineApp&) = delete;
    TessaluvineApp& operator=(const TessaluvineApp&) = delete;

    // Shows the main window and runs until the application quits; returns the exit status.
    int run();
    // A sentence for the status line from before the application existed (said once at start).
    void showStartNotice(const std::string& notice);

    MainWindow& mainWindow() { return *mainWindow_; }
    ProjectDocuments& documents() { return *documents_; }
    SoundtrackChoice& soundtrackChoice() { return *soundtrackChoice_; }
    ExportStarter& exportStarter() { return *exportStarter_; }
    AppCommands& commands() { return *commands_; }
    MainShell& shell() { return *shell_; }
    RadioController& radio() { return *radio_; }
    ProjectMPresets& presets() { return *presets_; }
    void showSettings();
    void showLegalCredits();
    SettingsWindow* settingsWindow() const;
    LegalCreditsWindow* legalCreditsWindow() const;

private:
    void buildWindows();
    void makeUpdater();
    QWidget* makeContent();
    // A canvas of `state`, which says in the status line (once a run) when the program cache
    // stops.
    VisualizerView* makeCanvas(RenderState* state);
    QWidget* makeOnboarding();
    void showAbout();
    void openProjects(const std::vector<std::filesystem::path>& files);

    QApplication application_;
    std::unique_ptr<InstanceChannel> instance_;
    std::unique_ptr<FocusedControlKeys> focusedKeys_;
    // The files this launch was asked to open; none when they went to a running instance.
    std::vector<std::filesystem::path> startupFiles_;
    // What the command line held that is neither an option nor a file, said once.
    QString unknownOptions_;
    bool handedOff_ = false;
    // Why this start ends without a window although no running one took its files; empty when
    // it did not.
    QString refusal_;
    bool cacheStopSaid_ = false;
    std::unique_ptr<ProjectMPresets> presets_;
    std::unique_ptr<AppLifecycle> lifecycle_;
    std::unique_ptr<RenderState> render_;
    std::unique_ptr<AudioController> audio_;
    std::unique_ptr<StudioStore> studio_;
    std::unique_ptr<SocialExportController> exporter_;
    std::unique_ptr<SocialExportPort> exportPort_;
    std::unique_ptr<RadioLibrary> radioLibrary_;
    std::unique_ptr<RadioLibrarySource> radioSource_;
    std::unique_ptr<ThreadPoolSongPreparer> songPreparer_;
    std::unique_ptr<RadioController> radio_;
    std::unique_ptr<RadioControllerPort> radioPort_;
    std::unique_ptr<StudioPresentationController> presenter_;
    std::unique_ptr<StudioPresentationPort> presentationPort_;
    std::unique_ptr<HttpsUpdateTransport> updateTransport_;
    std::unique_ptr<UpdateDialogs> updateDialogs_;
    std::unique_ptr<FeedUpdateBackend> updateBackend_;
    std::unique_ptr<AppUpdater> updater_;
    std::unique_ptr<AppCommands> commands_;
    std::unique_ptr<TessaluvineOnboardingPresentation> onboarding_;
    std::unique_ptr<MainShell> shell_;
    std::unique_ptr<AudioVisualBridge> bridge_;
    std::unique_ptr<BuiltInSongLoader> songLoader_;
    std::unique_ptr<RavellineEngagement> engagement_;
    std::unique_ptr<ThanksPrompts> thanksPrompts_;
    // Before the views that open pages through it, so it outlives them.
    std::unique_ptr<DesktopUrlOpener> webPages_;
    std::unique_ptr<CommunitySharePresenter> sharing_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<ThanksSheet> thanksSheet_;
    std::unique_ptr<OnboardingHost> onboardingHost_;
    std::unique_ptr<DialogFilePanels> panels_;
    std::unique_ptr<DesktopFileViewer> files_;
    std::unique_ptr<ProjectDocuments> documents_;
    std::unique_ptr<SoundtrackChoice> soundtrackChoice_;
    std::unique_ptr<ExportStarter> exportStarter_;
    std::unique_ptr<HandOffQueue> handOffs_;
    QPointer<SettingsWindow> settings_;
    QPointer<LegalCreditsWindow> legal_;
};

}  // namespace tess
