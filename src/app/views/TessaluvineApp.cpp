#include "app/views/TessaluvineApp.h"
#include "app/views/ShellText.h"

#include "app/AppCommands.h"
#include "app/AppLifecycle.h"
#include "app/AppStrings.h"
#include "app/AppUpdater.h"
#include "app/AudioVisualBridge.h"
#include "app/BuiltInSongLoader.h"
#include "app/ContentAppearance.h"
#include "app/ExportStarter.h"
#include "app/FeedUpdateBackend.h"
#include "app/HandOffQueue.h"
#include "app/InstanceChannel.h"
#include "app/LaunchArguments.h"
#include "app/LegalCredits.h"
#include "app/MainShell.h"
#include "app/PresetDrawing.h"
#include "app/PrewarmOrder.h"
#include "app/ProjectDocuments.h"
#include "app/RadioControllerPort.h"
#include "app/SocialExportPort.h"
#include "app/SoundtrackChoice.h"
#include "app/StatusLine.h"
#include "app/ThanksPrompts.h"
#include "app/UpdateTransport.h"
#include "app/views/EditorToolbar.h"
#include "app/views/EditorView.h"
#include "app/views/HelpSheet.h"
#include "app/views/LegalCreditsWindow.h"
#include "app/views/MainView.h"
#include "app/views/MainWindow.h"
#include "app/views/OnboardingHost.h"
#include "app/views/SettingsWindow.h"
#include "app/views/SoundtrackControls.h"
#include "app/views/StudioMusicOffer.h"
#include "app/views/StudioPresentationPort.h"
#include "app/views/ThanksSheet.h"
#include "app/views/UpdateDialogs.h"
#include "app/views/VisualizerRow.h"
#include "audio/AudioController.h"
#include "audio/AudioOutput.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "export/SocialExportController.h"
#include "export/views/ExportOverlayView.h"
#include "library/ProjectMPresets.h"
#include "library/views/VisualizerPresetStrip.h"
#include "onboarding/RavellineEngagement.h"
#include "onboarding/TessaluvineOnboardingPresentation.h"
#include "onboarding/views/CommunitySharePresenter.h"
#include "onboarding/views/RavellineThanksView.h"
#include "onboarding/views/TessaluvineOnboardingView.h"
#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/views/DialogFilePanels.h"
#include "platform/views/FileViewer.h"
#include "platform/views/FocusedControlKeys.h"
#include "platform/views/SecondaryWindow.h"
#include "platform/views/SheetHost.h"
#include "platform/views/UrlOpener.h"
#include "projectm4/TextureFolder.h"
#include "radio/RadioController.h"
#include "radio/RadioScreenAudio.h"
#include "radio/RadioSongSource.h"
#include "radio/SongPreparer.h"
#include "radio/views/RadioLibraryView.h"
#include "radio/views/RadioPlayerView.h"
#include "radio/views/RadioViewServices.h"
#include "radiolibrary/PersonalMusicImport.h"
#include "radiolibrary/RadioLibrary.h"
#include "radiolibrary/StudioMusicStorage.h"
#include "renderer/views/VisualizerView.h"
#include "studio/StudioPresentationController.h"
#include "studio/StudioStore.h"
#include "studio/views/StudioPresentationView.h"
#include "visuals/RenderState.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace tess {
namespace {

QString setting(const char* key, const char* fallback) {
    const auto value = Resources::info(key);
    return value && !value->empty() ? QString::fromStdString(*value) : shellText(fallback);
}

// The arguments that are neither options nor files, as the window and the terminal say them;
// empty when there are none.
QString unknownOptionsNotice(const std::vector<std::string>& options) {
    if (options.empty()) {
        return {};
    }
    QStringList quoted;
    for (const std::string& option : options) {
        quoted << QStringLiteral("\u201c%1\u201d").arg(QFile::decodeName(option.c_str()));
    }
    return shellText(app_strings::kUnknownOptions).arg(quoted.join(QStringLiteral(", ")));
}

// For a start from a terminal, which may show no window at all.
void tellTerminal(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The window comes forward for a later start (minimised, it is shown again), unless the user works
// in the application already (activating the window then would take the keyboard focus from where
// it is, a sheet's field say). A dialog the window waits on stays in front of it.
void comeForward(QWidget* window) {
    if (QApplication::activeWindow() != nullptr) {
        return;
    }
    // Out of the taskbar as it was before, full screen included.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
    }
}

// A busy pointer while the main thread analyses a song.
void showBusy(bool busy) {
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

}  // namespace

TessaluvineApp::TessaluvineApp(int& argc, char** argv, std::vector<std::string> heldBack)
    : application_(argc, argv) {
    QApplication::setApplicationName(shellText(app_strings::kApplicationName));
    QApplication::setApplicationDisplayName(shellText(app_strings::kApplicationName));
    QApplication::setApplicationVersion(QStringLiteral(TESS_VERSION));
    // Matches the installed desktop entry, so the desktop shows the right name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tessaluvine"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tessaluvine")));
    StudioTheme::apply(application_);

    // A later launch gives its files to the running application and builds nothing.
    instance_ = std::make_unique<InstanceChannel>();
    // The arguments as their bytes (Qt's own options taken out by now): a file name that is not
    // UTF-8 would not survive a decoding.
    std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    arguments.insert(arguments.end(), heldBack.begin(), heldBack.end());
    const LaunchArguments launch = LaunchArguments::parse(arguments);
    startupFiles_ = launch.files;
    unknownOptions_ = unknownOptionsNotice(launch.unknownOptions);
    switch (instance_->start(startupFiles_)) {
        case InstanceChannel::Start::first:
            break;
        case InstanceChannel::Start::handedOff:
            handedOff_ = true;
            return;
        case InstanceChannel::Start::unanswered:
            // A second window on the same settings would overwrite the first one's changes.
            handedOff_ = true;
            refusal_ = shellText(app_strings::kInstanceUnanswered);
            return;
        case InstanceChannel::Start::undecided:
            handedOff_ = true;
            refusal_ = shellText(app_strings::kInstanceUndecided)
                           .arg(QFile::decodeName(instance_->settingsFolder().c_str()),
                                QString::fromStdString(
                                    std::generic_category().message(instance_->problem())));
            return;
    }
    // A focused control keeps Space and Return in every window, ahead of any shortcut.
    focusedKeys_ = std::make_unique<FocusedControlKeys>();
    // The projectM folders of runs that ended without removing theirs go now, as stale work
    // folders and old kept videos do, not only once a preset is next drawn.
    projectm4::TextureFolder::sweepStale();

    // The controllers, once for the run, in the order they build on each other.
    presets_ = std::make_unique<ProjectMPresets>(ProjectMPresets::Options{});
    ProjectMPresets& library = *presets_;
    lifecycle_ = std::make_unique<AppLifecycle>();
    render_ = std::make_unique<RenderState>();
    audio_ = std::make_unique<AudioController>(MainLoop::qt(), makeDefaultAudioOutput());
    studio_ = std::make_unique<StudioStore>(SettingsStore::shared(), library);
    SocialExportController::Options exportParts;
    exportParts.renderer = [drawing = presetDrawing(library.catalogue())] {
        return makeVisualizerExportRenderer(drawing);
    };
    exportParts.sceneNames = library.catalogue().sceneNames();
    exporter_ = std::make_unique<SocialExportController>(MainLoop::qt(), SettingsStore::shared(),
                                                         std::move(exportParts));
    exportPort_ = std::make_unique<SocialExportPort>(*exporter_);
    radioLibrary_ = std::make_unique<RadioLibrary>();
    // Copies and songs a killed run left half made go before anything new is copied or fetched,
    // whether or not Radio is opened in this run.
    radioLibrary_->sweepLeftovers(
        {PersonalMusicImport::defaultRoot(), StudioMusicStorage::defaultFolder()});
    radioSource_ = std::make_unique<RadioLibrarySource>(*radioLibrary_);
    songPreparer_ = std::make_unique<ThreadPoolSongPreparer>(MainLoop::qt());
    radio_ = std::make_unique<RadioController>(
        RadioController::Parts{.defaults = SettingsStore::shared(),
                               .library = *radioSource_,
                               .presets = library,
                               .preparer = *songPreparer_,
                               .loop = MainLoop::qt(),
                               .infoCatalogURL = Resources::info(RadioController::kCatalogInfoKey),
                               .personalRoot = PersonalMusicImport::defaultRoot()});
    radioPort_ = std::make_unique<RadioControllerPort>(*radio_);
    presenter_ = std::make_unique<StudioPresentationController>(&FocusedControlKeys::keptByFocus);
    presentationPort_ = std::make_unique<StudioPresentationPort>(*presenter_);
    const AppControllers controllers{.render = *render_,
                                     .audio = *audio_,
                                     .library = library,
                                     .studio = *studio_,
                                     .radio = radioPort_.get(),
                                     .exporter = exportPort_.get(),
                                     .presentation = presentationPort_.get(),
                                     .settings = &SettingsStore::shared()};
    makeUpdater();
    commands_ = std::make_unique<AppCommands>(controllers);
    commands_->setUpdater(updater_.get());
    // The onboarding shows until it was finished once, and again on request, with the
    // soundtrack paused.
    onboarding_ = std::make_unique<TessaluvineOnboardingPresentation>(
        SettingsStore::shared(), [audio = audio_.get()] { audio->pause(); });
    QObject::connect(commands_.get(), &AppCommands::onboardingRequested, onboarding_.get(),
                     &TessaluvineOnboardingPresentation::request);
    commands_->setOnboardingAvailable(true);
    shell_ = std::make_unique<MainShell>(controllers);
    bridge_ = std::make_unique<AudioVisualBridge>(controllers);
    songLoader_ = std::make_unique<BuiltInSongLoader>(*audio_);
    engagement_ = std::make_unique<RavellineEngagement>(SettingsStore::shared());
    thanksPrompts_ = std::make_unique<ThanksPrompts>(*shell_, *engagement_, MainLoop::qt());
    // A rating, tip or sharing page that no browser opens, or a shared link's mail that no mail
    // program opens, says where it is, in the status line.
    webPages_ = std::make_unique<DesktopUrlOpener>(
        [this](const QUrl& address) { shell_->setMessage(StatusLine::nothingOpened(address)); });
    sharing_ = std::make_unique<CommunitySharePresenter>(*webPages_);
    // Each new successful save counts once; an export that starts clears the identifier.
    QObject::connect(exporter_.get(), &SocialExportController::successfulSaveIDChanged,
                     thanksPrompts_.get(),
                     [this] { thanksPrompts_->videoSaved(exporter_->successfulSaveID()); });
    buildWindows();

    // At the end of the run no analysis is left running, Radio ends and the sound stops before
    // the output and the windows go away.
    QObject::connect(&application_, &QCoreApplication::aboutToQuit, lifecycle_.get(), [this] {
        songLoader_->cancel();
        soundtrackChoice_->cancelImport();
        lifecycle_->applicationWillTerminate();
    });
}

TessaluvineApp::~TessaluvineApp() {
    // Windows first: they hold on to the controllers below.
    onboardingHost_.reset();
    delete settings_.data();
    delete legal_.data();
    thanksSheet_.reset();
    mainWindow_.reset();
}

void TessaluvineApp::buildWindows() {
    mainWindow_ = std::make_unique<MainWindow>(*commands_, *lifecycle_);
    // The window counts as the main window from the start, also while the onboarding stands in
    // for its content, so closing it always ends the application.
    lifecycle_->track(mainWindow_.get());
    QObject::connect(mainWindow_.get(), &MainWindow::settingsRequested, mainWindow_.get(),
                     [this] { showSettings(); });
    QObject::connect(mainWindow_.get(), &MainWindow::aboutRequested, mainWindow_.get(),
                     [this] { showAbout(); });
    QObject::connect(commands_.get(), &AppCommands::legalCreditsRequested, mainWindow_.get(),
                     [this] { showLegalCredits(); });
    QObject::connect(songLoader_.get(), &BuiltInSongLoader::busyChanged, mainWindow_.get(),
                     &showBusy);

    panels_ = std::make_unique<DialogFilePanels>(mainWindow_.get(), &SettingsStore::shared());
    // "Show in File Manager" that opens nothing says where the file is, in the status line.
    files_ = std::make_unique<DesktopFileViewer>([this](const std::filesystem::path& file) {
        shell_->setMessage(
            shellText(app_strings::kNothingShowsFile).arg(QFile::decodeName(file.c_str())));
    });
    documents_ = std::make_unique<ProjectDocuments>(*shell_, *panels_);
    soundtrackChoice_ =
        std::make_unique<SoundtrackChoice>(*shell_, *panels_, StudioMusicStorage::defaultFolder());
    exportStarter_ = std::make_unique<ExportStarter>(*shell_, *panels_);
    QObject::connect(documents_.get(), &ProjectDocuments::busyChanged, mainWindow_.get(),
                     &showBusy);
    QObject::connect(soundtrackChoice_.get(), &SoundtrackChoice::busyChanged, mainWindow_.get(),
                     &showBusy);
    // A handed-off project waits while a dialog, a sheet that edits the document or an export
    // holds the window, so it never replaces the work in them.
    // Every sheet over the window holds it but help, which only shows.
    SheetHost* sheets = SheetHost::of(mainWindow_.get());
    handOffs_ = std::make_unique<HandOffQueue>(HandOffQueue::Parts{
        .shell = *shell_,
        .open = [this](const std::filesystem::path& file) { documents_->openProjectFile(file); },
        .sheetUp =
            [sheets] {
                for (int i = 0; i < sheets->sheetCount(); ++i) {
                    if (qobject_cast<HelpSheet*>(sheets->sheetAt(i)) == nullptr) {
                        return true;
                    }
                }
                return false;
            }});
    QObject::connect(sheets, &SheetHost::sheetDismissed, handOffs_.get(),
                     &HandOffQueue::windowMayBeFree);
    QObject::connect(instance_.get(), &InstanceChannel::filesReceived, mainWindow_.get(),
                     [this](const std::vector<std::filesystem::path>& files) {
                         comeForward(mainWindow_.get());
                         handOffs_->offer(files);
                     });
    onboardingHost_ = std::make_unique<OnboardingHost>(
        *onboarding_, *mainWindow_,
        OnboardingHost::Makers{.content = [this] { return makeContent(); },
                               .onboarding = [this] { return makeOnboarding(); },
                               .contentLeaving =
                                   [this] {
                                       // The thanks sheet belongs to the content and goes with it.
                                       thanksSheet_.reset();
                                       shell_->resetViewState();
                                   }});
}

void TessaluvineApp::makeUpdater() {
    // The feed's address is a setting; without one (the distribution packages) no check starts.
    updateTransport_ = std::make_unique<HttpsUpdateTransport>(MainLoop::qt());
    updateDialogs_ = std::make_unique<UpdateDialogs>(
        [this]() -> QWidget* { return mainWindow_ ? mainWindow_.get() : nullptr; });
    updateBackend_ = std::make_unique<FeedUpdateBackend>(FeedUpdateBackend::Parts{
        .feedAddress = Resources::info(FeedUpdateBackend::kFeedInfoKey).value_or(std::string()),
        .currentVersion = QApplication::applicationVersion().toStdString(),
        .settings = SettingsStore::shared(),
        .transport = *updateTransport_,
        .prompt = *updateDialogs_,
        .openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); }});
    updater_ = std::make_unique<AppUpdater>(*updateBackend_, MainLoop::qt());
    QObject::connect(&application_, &QGuiApplication::applicationStateChanged, updater_.get(),
                     [updater = updater_.get()](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             updater->applicationBecameActive();
                         }
                     });
}

QWidget* TessaluvineApp::makeOnboarding() {
    TessaluvineOnboardingView::Options options{
        .finish = [presentation = onboarding_.get()] { presentation->finish(); },
        .preferences = SettingsStore::shared(),
        .openUrl = {},
        .pictures = {},
        .reduceMotion = SettingsStore::shared()
                            .boolValue(TessaluvineOnboardingView::kReduceMotionKey)
                            .value_or(false),
    };
    auto* view = new TessaluvineOnboardingView(std::move(options));
    // The window's appearance action runs whichever of the two fills it.
    QObject::connect(view, &TessaluvineOnboardingView::appeared, mainWindow_.get(),
                     [this] { contentAppeared(shell_->controllers(), *songLoader_, *lifecycle_); });
    return view;
}

VisualizerView* TessaluvineApp::makeCanvas(RenderState* state) {
    auto* canvas = new VisualizerView(state, presetDrawing(presets_->catalogue()));
    // Every canvas shares the one program cache; the first to find it stopped says so.
    QObject::connect(canvas, &VisualizerView::programCacheStopped, shell_.get(),
                     [this](const QString& notice) {
                         if (!std::exchange(cacheStopSaid_, true)) {
                             shell_->setMessage(notice);
                         }
                     });
    return canvas;
}

// The editor and everything around it, made anew each time the onboarding ends.
QWidget* TessaluvineApp::makeContent() {
    auto* canvas = makeCanvas(render_.get());
    auto* editor = new EditorView(*shell_, *commands_, canvas, nullptr, files_.get());
    // After the scene on screen, the scenes a user reaches next are built first.
    canvas->setPreferredScenes([this, strip = editor->visualizerRow()->strip()] {
        return prewarmOrder(studio_->segments(), strip->scenes(), render_->scene());
    });
    // Over the whole editor: the export's progress and the "Video saved" card.
    new ExportOverlayView(*exporter_, MainLoop::qt(), *files_, editor);
    auto* content = new MainView(*shell_, *lifecycle_, editor);
    content->setPresentationMaker([this] {
        const StudioPresentationView::Sources sources{
            .render = *render_,
            .audio = *audio_,
            .studio = *studio_,
            .settings = SettingsStore::shared(),
            .loop = MainLoop::qt(),
            .sceneNames = presets_->catalogue().sceneNames()};
        return new StudioPresentationView(sources, presenter_->mode(), exportPort_->aspect(),
                                          makeCanvas(render_.get()));
    });
    content->setRadioScreenMaker([this] {
        auto* audio = new AudioControllerScreenAudio(*audio_);
        auto* screen = new RadioPlayerView({.radio = *radio_,
                                            .audio = *audio,
                                            .presets = *presets_,
                                            .loop = MainLoop::qt(),
                                            .services = RadioViewServices::desktop(),
                                            .pointerClock = {}},
                                           makeCanvas(&radio_->visualizer()));
        audio->setParent(screen);
        return screen;
    });
    content->setRadioSheetMaker([this](std::function<void()> dismiss) {
        return new RadioLibraryView(*radio_, *presets_, RadioViewServices::desktop(),
                                    std::move(dismiss));
    });
    const RavellineThanksView::Support support{
        .engagement = *engagement_, .opener = *webPages_, .sharing = *sharing_};
    editor->setSupport(support);
    thanksSheet_ = std::make_unique<ThanksSheet>(*content, support);
    QObject::connect(content, &MainView::appeared, mainWindow_.get(), [this] {
        contentAppeared(shell_->controllers(), *songLoader_, *lifecycle_);
        thanksPrompts_->start();
    });
    editor->soundtrackControls()->setSelectSoundtrack(
        [this] { soundtrackChoice_->selectSoundtrack(); });
    editor->soundtrackControls()->setChooseMusic([this, editor] {
        presentStudioMusicPicker(editor, StudioMusicOffer::of(*radio_), *soundtrackChoice_);
    });
    EditorToolbar* toolbar = editor->toolbar();
    QObject::connect(toolbar->openProjectButton(), &QAbstractButton::clicked, documents_.get(),
                     [this] { documents_->openProject(); });
    QObject::connect(toolbar->saveProjectButton(), &QAbstractButton::clicked, documents_.get(),
                     [this] { documents_->saveProject(); });
    QObject::connect(toolbar->saveVideoButton(), &QAbstractButton::clicked, exportStarter_.get(),
                     [this] { exportStarter_->startExport(); });
    return content;
}

void TessaluvineApp::openProjects(const std::vector<std::filesystem::path>& files) {
    // One project is open at a time: the first one named.
    if (!files.empty()) {
        documents_->openProjectFile(files.front());
    }
}

int TessaluvineApp::run() {
    if (!unknownOptions_.isEmpty()) {
        tellTerminal(unknownOptions_);
    }
    if (!refusal_.isEmpty()) {
        tellTerminal(refusal_);
        QMessageBox::critical(nullptr, shellText(app_strings::kApplicationName), refusal_);
        return 1;
    }
    if (handedOff_) {
        return 0;
    }
    mainWindow_->show();
    // Once the window shows, so the outcome lands in its status line, and what was not opened
    // is said after it.
    QTimer::singleShot(0, mainWindow_.get(), [this] {
        openProjects(startupFiles_);
        if (!unknownOptions_.isEmpty()) {
            showStartNotice(unknownOptions_.toStdString());
        }
    });
    return QApplication::exec();
}

void TessaluvineApp::showStartNotice(const std::string& notice) {
    if (handedOff_) {
        return;
    }
    // After what the controllers found at start (settings kept aside), not in its place.
    const QString said = shell_->message();
    const QString text = QString::fromStdString(notice);
    shell_->setMessage(said.isEmpty() ? text : said + QLatin1Char(' ') + text);
}

void TessaluvineApp::showSettings() {
    if (settings_.isNull()) {
        settings_ =
            new SettingsWindow(*commands_, {.checkedByApp = !updateBackend_->feedUrl().isEmpty(),
                                            .site = setting("TessaluvineUpdateSiteURL", "")});
        settings_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    secondary_window::showCentredOn(settings_, mainWindow_.get());
}

void TessaluvineApp::showLegalCredits() {
    if (legal_.isNull()) {
        LegalCreditsWindow::Sources sources;
        sources.presetCount = [&library = *presets_] {
            return static_cast<long long>(library.catalogue().entries().size());
        };
        sources.textureCount = [] {
            const auto presets = Resources::find("ProjectM/Presets");
            return presets ? static_cast<long long>(LegalCredits::shippedTextures(*presets).size())
                           : 0LL;
        };
        sources.legalDirectory = [] { return LegalCredits::legalDirectory(Resources::root()); };
        sources.curator = setting("TessaluvinePresetCurator", app_strings::kDefaultPresetCurator);
        sources.checksForUpdates = !updateBackend_->feedUrl().isEmpty();
        sources.provenancePage = QUrl(
            setting("TessaluvinePresetProvenanceURL", app_strings::kDefaultPresetProvenanceURL));
        legal_ = new LegalCreditsWindow(std::move(sources));
    }
    secondary_window::showCentredOn(legal_, mainWindow_.get());
}

SettingsWindow* TessaluvineApp::settingsWindow() const {
    return settings_.data();
}

LegalCreditsWindow* TessaluvineApp::legalCreditsWindow() const {
    return legal_.data();
}

void TessaluvineApp::showAbout() {
    QMessageBox::about(mainWindow_.get(), shellText(app_strings::kMenuAbout),
                       shellText(app_strings::kAboutText).arg(QApplication::applicationVersion()));
}

}  // namespace tess
