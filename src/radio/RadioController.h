#pragma once

#include "audio/PreparedSoundtrack.h"
#include "audio/SecurityScopedAccess.h"
#include "library/VisualizerRandomizerGroup.h"
#include "platform/Expected.h"
#include "radio/RadioQueue.h"
#include "radio/SongPreparer.h"
#include "radiolibrary/FavoriteRadioSong.h"
#include "radiolibrary/RadioCatalog.h"
#include "radiolibrary/RadioLibrary.h"
#include "radiolibrary/RadioStation.h"
#include "studio/StudioSegment.h"
#include "visuals/RenderState.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tess {

class MainLoop;
class ProjectMPresets;
class RadioAudio;
class RadioSongSource;
class RandomSource;
class SettingsStore;

// Radio mode: one controller for the whole run. It plays stations, the favorite songs or the
// personal music folder through the shared audio controller while the user's soundtrack is set
// aside whole, prepares the next song in the background, changes visualizers on bar boundaries
// of the song on its own render parameters, and keeps the favorite songs.
//
// Lives on the main thread. Work that waits (library requests, analyses) carries the generation
// it started in and changes nothing once a newer operation has moved `revision` on. Failures
// reach the screens only through the published texts.
class RadioController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString stationID READ stationIDText NOTIFY stationIDChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isCatalogLoading READ isCatalogLoading NOTIFY isCatalogLoadingChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool favoriteSongsOnly READ favoriteSongsOnly NOTIFY favoriteSongsOnlyChanged)
    Q_PROPERTY(QString sceneTitle READ sceneTitle NOTIFY sceneTitleChanged)
    Q_PROPERTY(float volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(int barsPerVisualizer READ barsPerVisualizer WRITE setBarsPerVisualizer NOTIFY
                   barsPerVisualizerChanged)
    Q_PROPERTY(bool shuffle READ shuffle WRITE setShuffle NOTIFY shuffleChanged)
    Q_PROPERTY(QString sourceText READ sourceText NOTIFY sourceTextChanged)
    Q_PROPERTY(bool isPersonalMusic READ isPersonalMusic NOTIFY isPersonalMusicChanged)

public:
    static constexpr const char* kCatalogURLKey = "Tessaluvine.radio.catalogURL";
    static constexpr const char* kFolderBookmarkKey = "Tessaluvine.radio.folderBookmark";
    static constexpr const char* kStationKey = "Tessaluvine.radio.station";
    static constexpr const char* kBarsKey = "Tessaluvine.radio.bars";
    static constexpr const char* kVolumeKey = "Tessaluvine.radio.volume";
    static constexpr const char* kFavoriteSongsKey = "Tessaluvine.radio.favoriteSongs.v1";
    static constexpr const char* kFavoriteSongsOnlyKey = "Tessaluvine.radio.favoriteSongsOnly.v1";
    // The Info key naming the station directory to use while the user has stored none.
    static constexpr const char* kCatalogInfoKey = "TessaluvineRadioCatalogURL";
    // The station directory used when neither the user nor the Info key names one.
    static constexpr const char* kDefaultStationDirectory =
        "https://radio.tessaluvine.app/stations.json";

    static constexpr const char* kAllMusic = "all-music";
    static constexpr const char* kFavoriteSongs = "favorite-songs";
    static constexpr const char* kMyMusic = "my-music";

    static constexpr std::size_t kMaxFavoriteSongs = 2000;
    static constexpr std::size_t kMaxFavoriteSongsBytes = 8'000'000;
    static constexpr float kDefaultVolume = 0.7f;
    static constexpr int kDefaultBars = 4;
    static const std::vector<int>& barChoices();

    // What the controller works with; all of it outlives the controller.
    struct Parts {
        SettingsStore& defaults;
        RadioSongSource& library;
        ProjectMPresets& presets;
        SongPreparer& preparer;
        MainLoop& loop;
        // The value of the Info key, when it holds one.
        std::optional<std::string> infoCatalogURL;
        // The root of personal music copies.
        std::filesystem::path personalRoot;
        // The source of shuffles and draws; the system's when null.
        RandomSource* random = nullptr;
    };

    explicit RadioController(Parts parts, QObject* parent = nullptr);
    ~RadioController() override;

    // Keeps the audio Radio plays through, replacing any earlier one. Until then every operation
    // that needs audio does nothing.
    void attach(std::unique_ptr<RadioAudio> audio);

    // Published state -----------------------------------------------------------------------
    RenderState& visualizer() { return visualizer_; }
    const RenderState& visualizer() const { return visualizer_; }
    const std::optional<RadioCatalog>& catalog() const { return catalog_; }
    const std::vector<RadioStation>& stations() const { return stations_; }
    const std::string& stationID() const { return stationID_; }
    QString stationIDText() const { return QString::fromStdString(stationID_); }
    std::optional<int> currentIndex() const { return currentIndex_; }
    bool isActive() const { return isActive_; }
    bool isLoading() const { return isLoading_; }
    bool isCatalogLoading() const { return isCatalogLoading_; }
    const std::optional<QString>& catalogError() const { return catalogError_; }
    QString status() const { return status_; }
    bool favoriteSongsOnly() const { return favoriteSongsOnly_; }
    const std::vector<int>& visualizerChoices() const { return visualizerChoices_; }
    QString sceneTitle() const { return sceneTitle_; }
    const std::vector<FavoriteRadioSong>& favoriteSongs() const { return favoriteSongs_; }
    const std::optional<QString>& favoritePlaybackError() const { return favoritePlaybackError_; }
    float volume() const { return volume_; }
    void setVolume(float volume);
    int barsPerVisualizer() const { return barsPerVisualizer_; }
    void setBarsPerVisualizer(int bars);
    bool shuffle() const { return shuffle_; }
    void setShuffle(bool shuffle);
    QString sourceText() const { return sourceText_; }
    bool isPersonalMusic() const { return isPersonalMusic_; }
    const std::optional<QString>& folderImportNotice() const { return folderImportNotice_; }

    // Read-only state -----------------------------------------------------------------------
    std::optional<RadioTrack> currentTrack() const;
    // The station the selection names, when the loaded directory holds it.
    std::optional<RadioStation> selectedStation() const;
    QString stationTitle() const;
    bool canStart() const;
    bool canSeek() const;
    bool isPlaybackRequested() const;
    VisualizerRandomizerGroup visualizerGroup() const;
    std::vector<int> eligibleTrackIndices() const;
    std::string musicGroupID() const;
    bool hasPersonalMusic() const;
    QUrl studioMusicSource() const;
    std::optional<Bookmark> studioMusicFolderBookmark() const;
    // The library Radio fetches through, so that the Studio's music picker shares its audio
    // cache; none when Radio runs on a stand-in source.
    RadioLibrary* studioMusicLibrary() const;
    bool canRandomizeVisualizer() const;
    std::optional<QString> visualizerGroupMessage() const;
    bool canFavoriteCurrentSong() const { return !isPersonalMusic_; }
    // The visual plan of the current song.
    const std::vector<StudioSegment>& segments() const { return segments_; }
    // Whether the next song is already downloaded and analysed.
    bool isNextSongPrepared() const { return preparedNext_.has_value(); }

    // Playback ------------------------------------------------------------------------------
    void start(std::optional<int> index = std::nullopt);
    void next();
    void togglePlayback();
    void pause();
    void seek(double fraction);
    void leave();
    void shutdown();

    // Libraries and music sources -----------------------------------------------------------
    void loadCatalog(const QUrl& url, std::shared_ptr<SecurityScopedAccess> access = nullptr,
                     std::optional<std::string> preferredStationID = std::nullopt,
                     std::optional<std::string> playTrackID = std::nullopt, bool personal = false,
                     bool startPlayback = false, int skipped = 0);
    void loadSavedCatalogIfNeeded(bool refresh = false);
    void selectMusicGroup(const std::string& group, bool startPlayback = false);
    void selectStation(const std::string& id, bool startPlayback = false);
    void usePersonalMusic(bool startPlayback);
    void importMusicFolder(const std::filesystem::path& folder,
                           std::optional<std::filesystem::path> root = std::nullopt);

    // The visual schedule -------------------------------------------------------------------
    void follow(double time);
    void randomizeCurrentVisualizer();

    // Favorite songs ------------------------------------------------------------------------
    bool isFavoriteSong(const RadioTrack& track) const;
    void toggleFavoriteSong(const RadioTrack& track);
    void refreshFavoriteSongs();
    void playFavoriteSong(const FavoriteRadioSong& favorite);
    void playFavoriteStation();

Q_SIGNALS:
    void catalogChanged();
    void stationsChanged();
    void stationIDChanged();
    void currentIndexChanged();
    void isActiveChanged(bool active);
    void isLoadingChanged();
    void isCatalogLoadingChanged();
    void catalogErrorChanged();
    void statusChanged();
    void favoriteSongsOnlyChanged();
    void visualizerChoicesChanged();
    void sceneTitleChanged();
    void favoriteSongsChanged();
    void favoritePlaybackErrorChanged();
    void volumeChanged();
    void barsPerVisualizerChanged();
    void shuffleChanged();
    void sourceTextChanged();
    void isPersonalMusicChanged();
    void folderImportNoticeChanged();
    // Radio installed a song in the audio controller, or gave the user's soundtrack back.
    void soundtrackInstalled();

private:
    // An asynchronous piece of work: its own cancellation flag and the library or analysis
    // request it waits for now.
    class Job;
    struct Snapshot;
    struct SongTask;
    struct LoadTask;
    struct AheadSong;
    // How preparing a song ended: the analysed song, or the reason it cannot play.
    using SongOutcome = Expected<std::shared_ptr<const PreparedSoundtrack>, QString>;

    bool hasAudio() const;
    RandomSource& random();
    std::uint64_t renew();
    bool current(std::uint64_t token) const { return revision_ == token; }

    // Playback steps.
    std::optional<int> queuedTrack(std::optional<int> after);
    void loadTrack(int index);
    void attemptSong(std::shared_ptr<SongTask> task, int song, bool first);
    void songPrepared(const std::shared_ptr<SongTask>& task, int song,
                      std::shared_ptr<const PreparedSoundtrack> prepared);
    void songFailed(const std::shared_ptr<SongTask>& task, int song, const QString& reason);
    void songSettled(const std::shared_ptr<SongTask>& task, int song, SongOutcome outcome);
    void awaitAhead(const std::shared_ptr<SongTask>& task, int song,
                    const std::shared_ptr<AheadSong>& ahead);
    void prepareNextTrack(int after, const std::vector<RadioTrack>& tracks, const QUrl& catalogURL);
    // Fetches the song's file and analyses it for `job`, handing how that ended to `done`; says
    // nothing once the job is cancelled or, when `token` is given, that generation has passed.
    void prepareSong(const std::shared_ptr<Job>& job, const RadioTrack& track,
                     const QUrl& catalogURL, SongPreparer::Priority priority,
                     std::optional<std::uint64_t> token, std::function<void(SongOutcome)> done);
    void discardPrefetch();
    void cancelTask();
    // Cancels every request in flight and moves the generation on, so none of them lands.
    void stopAllWork();

    // Library steps.
    void beginLoad(const std::string& statusText);
    void runLoad(std::shared_ptr<LoadTask> load);
    void loadCatalogFrom(std::shared_ptr<LoadTask> load, std::vector<RadioStation> stations,
                         QUrl catalogURL);
    void applyLoad(const std::shared_ptr<LoadTask>& load, RadioCatalog catalog,
                   std::vector<RadioStation> stations, const QUrl& catalogURL);
    void loadFailed(const std::shared_ptr<LoadTask>& load, const QString& message);
    QString readyText(std::size_t count, int skipped) const;
    void finishImport(const PersonalImport& imported, const std::optional<QUrl>& previous,
                      const std::filesystem::path& root);

    // Visual steps.
    void rebuildVisuals(bool keepingCurrent, std::optional<int> previousScene);
    void refreshVisualizerGroup();
    QString sceneName(int scene) const;

    // Favorite steps.
    void readFavoriteSongs();
    void persistFavoriteSongs();
    void reconcileFavoriteSongs(const std::vector<RadioTrack>& tracks, const QUrl& source,
                                const QUrl& catalogURL, const std::string& station);
    void refreshNext(std::shared_ptr<std::vector<FavoriteRadioSong>> list, std::size_t position,
                     std::shared_ptr<std::set<std::string>> handled);
    static std::pair<QUrl, std::shared_ptr<SecurityScopedAccess>> favoriteAddress(
        const FavoriteRadioSong& favorite);

    // Setters that announce.
    void setCatalog(std::optional<RadioCatalog> catalog);
    void setStations(std::vector<RadioStation> stations);
    void setStationID(std::string id);
    void setCurrentIndex(std::optional<int> index);
    void setActive(bool active);
    void setLoading(bool loading);
    void setCatalogLoading(bool loading);
    void setCatalogError(std::optional<QString> error);
    void setStatus(const QString& status);
    void setFavoriteSongsOnly(bool only);
    void setVisualizerChoices(std::vector<int> choices);
    void setSceneTitle(const QString& title);
    void setFavoriteSongs(std::vector<FavoriteRadioSong> songs);
    void setFavoritePlaybackError(std::optional<QString> error);
    void setSourceText(const QString& text);
    void setPersonalMusic(bool personal);
    void setFolderImportNotice(std::optional<QString> notice);

    Parts parts_;
    std::unique_ptr<RandomSource> ownRandom_;

    RenderState visualizer_;
    std::optional<RadioCatalog> catalog_;
    std::vector<RadioStation> stations_;
    std::string stationID_ = kAllMusic;
    std::optional<int> currentIndex_;
    bool isActive_ = false;
    bool isLoading_ = false;
    bool isCatalogLoading_ = false;
    std::optional<QString> catalogError_;
    QString status_;
    bool favoriteSongsOnly_ = false;
    std::vector<int> visualizerChoices_;
    QString sceneTitle_;
    std::vector<FavoriteRadioSong> favoriteSongs_;
    std::optional<QString> favoritePlaybackError_;
    float volume_ = kDefaultVolume;
    int barsPerVisualizer_ = kDefaultBars;
    bool shuffle_ = true;
    QString sourceText_;
    bool isPersonalMusic_ = false;
    std::optional<QString> folderImportNotice_;
    std::shared_ptr<Job> personalImportTask_;
    std::vector<StudioSegment> segments_;

    std::optional<QUrl> directoryURL_;
    std::optional<QUrl> catalogURL_;
    std::shared_ptr<SecurityScopedAccess> catalogAccess_;
    RadioQueue queue_;
    std::shared_ptr<Job> task_;
    std::shared_ptr<AheadSong> prefetch_;
    std::optional<int> upcomingIndex_;
    std::optional<std::pair<int, std::shared_ptr<const PreparedSoundtrack>>> preparedNext_;
    std::uint64_t revision_ = 0;
    bool wantsPlayback_ = true;
    std::optional<int> requestedIndex_;
    bool hasRadioAudio_ = false;
    bool refreshingFavorites_ = false;
    std::set<int> playedVisualizers_;
    std::unique_ptr<RadioAudio> audio_;
    std::unique_ptr<Snapshot> snapshot_;
};

}  // namespace tess
