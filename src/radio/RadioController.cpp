/*
 * Builds the Radio controller from stored settings and keeps those settings in range. It also
 * derives read-only state from the catalog, stations and favorites, and publishes each field
 * through setters that emit only on change. The constructor reads the stored source, bars, volume
 * and favorites, then queues reactions to preset changes. The generation counter behind renew()
 * and current() lets stale asynchronous work recognise that it has been superseded.
 */
#include "radio/RadioController.h"

#include "library/ProjectMPresets.h"
#include "platform/SettingsStore.h"
#include "radio/RadioAudio.h"
#include "radio/RadioControllerTasks.h"
#include "radio/RadioModeStrings.h"
#include "radio/RadioSongSource.h"
#include "radiolibrary/PersonalRadioMusic.h"
#include "visuals/RandomSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess {

namespace s = radio_mode_strings;

const std::vector<int>& RadioController::barChoices() {
    // The only bar counts allowed; both the stored value and setBarsPerVisualizer() are checked
    // against this list.
    static const std::vector<int> choices = {1, 2, 4, 8, 16};
    return choices;
}

// Relies on QUrl::toLocalFile(), which yields an empty string for a non-file URL, so callers pass
// only local-file URLs.
std::filesystem::path localPath(const QUrl& url) {
    return std::filesystem::path(url.toLocalFile().toStdString());
}

std::pair<QUrl, std::shared_ptr<SecurityScopedAccess>> reachableAddress(
    const QUrl& url, const std::optional<Bookmark>& folderBookmark) {
    // Remote addresses go back unchanged and need no scoped access.
    if (!url.isLocalFile()) {
        return {url, nullptr};
    }
    const auto file = localPath(url);
    const auto folder = SecurityScopedAccess::resolve(folderBookmark, file.parent_path());
    return {QUrl::fromLocalFile(QString::fromStdString((folder / file.filename()).string())),
            std::make_shared<SecurityScopedAccess>(folder)};
}

RadioController::RadioController(Parts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)) {
    if (parts_.random == nullptr) {
        ownRandom_ = std::make_unique<SystemRandomSource>();
    }
    // Starts the generation at a random draw. Tokens are only compared for equality, and unsigned
    // increments in renew() wrap to 0 without fault.
    revision_ = random().uniform(std::numeric_limits<std::uint64_t>::max());
    status_ = QString::fromUtf8(s::kChooseLibrary);

    SettingsStore& defaults = parts_.defaults;
    // Source precedence: the user's stored catalog URL, then the Info key's value, then the
    // built-in station directory.
    if (const auto stored = defaults.stringValue(kCatalogURLKey)) {
        sourceText_ = QString::fromStdString(*stored);
    } else if (parts_.infoCatalogURL) {
        sourceText_ = QString::fromStdString(*parts_.infoCatalogURL);
    } else {
        sourceText_ = QString::fromUtf8(kDefaultStationDirectory);
    }

    readFavoriteSongs();
    visualizerChoices_ = parts_.presets.eligibleScenes();
    // Assigned directly rather than through the setter, so no signal fires during construction.
    favoriteSongsOnly_ = defaults.boolValue(kFavoriteSongsOnlyKey).value_or(false);
    // A missing key reads as 0, which is not a choice. So 0, or a stored value such as 3, falls
    // back to kDefaultBars (4) and is written back to defaults. isActive_ is still false here, so
    // no visuals are rebuilt.
    const auto bars = defaults.intValue(kBarsKey).value_or(0);
    const auto& choices = barChoices();
    const bool allowed = std::find(choices.begin(), choices.end(), bars) != choices.end();
    setBarsPerVisualizer(allowed ? static_cast<int>(bars) : kDefaultBars);
    // Only a stored volume is applied; setVolume() clamps it and stores it back, so a stored 1.5
    // becomes 1.0.
    if (const auto stored = defaults.numberValue(kVolumeKey)) {
        setVolume(static_cast<float>(*stored));
    }

    // Reactions run after the change that caused them has finished, so they read its result.
    connect(&parts_.presets, &ProjectMPresets::poolChanged, this,
            &RadioController::refreshVisualizerGroup, Qt::QueuedConnection);
    connect(
        &parts_.presets, &ProjectMPresets::favoriteIDsChanged, this,
        [this] {
            const auto& pool = parts_.presets.pool();
            // A change to favorite presets matters only while the pool is enabled and limited to
            // favorites.
            if (pool.enabled && pool.favoritesOnly) {
                refreshVisualizerGroup();
            }
        },
        Qt::QueuedConnection);
}

RadioController::~RadioController() = default;

void RadioController::attach(std::unique_ptr<RadioAudio> audio) {
    audio_ = std::move(audio);
}

bool RadioController::hasAudio() const {
    // audio_ is null until attach(), and an attached adapter can outlive its controller.
    return audio_ && audio_->isAvailable();
}

RandomSource& RadioController::random() {
    return parts_.random != nullptr ? *parts_.random : *ownRandom_;
}

// Each call invalidates every earlier token, because current() accepts only the latest value.
std::uint64_t RadioController::renew() {
    ++revision_;
    return revision_;
}

// Settings -------------------------------------------------------------------------------------

void RadioController::setVolume(float volume) {
    // Kept within 0…1 here, so that no caller can store a value the next start would change.
    const float value = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : kDefaultVolume;
    // Stored even when unchanged. A NaN or infinite input becomes kDefaultVolume (0.7), and -0.2
    // becomes 0.
    parts_.defaults.setDouble(kVolumeKey, static_cast<double>(value));
    if (value != volume_) {
        volume_ = value;
        Q_EMIT volumeChanged();
    }
    // The volume reaches the audio controller only while Radio is active, so the user's own
    // soundtrack volume is left alone otherwise.
    if (isActive_ && hasAudio()) {
        audio_->setVolume(value);
    }
}

void RadioController::setBarsPerVisualizer(int bars) {
    const auto& choices = barChoices();
    if (std::find(choices.begin(), choices.end(), bars) == choices.end()) {
        // kDefaultBars is in the choices, so this recursion runs exactly once more.
        setBarsPerVisualizer(kDefaultBars);
        return;
    }
    const bool changed = bars != barsPerVisualizer_;
    barsPerVisualizer_ = bars;
    parts_.defaults.setInt(kBarsKey, bars);
    if (changed) {
        Q_EMIT barsPerVisualizerChanged();
    }
    // Visuals are rebuilt immediately only while playing and not loading a song.
    if (isActive_ && !isLoading_) {
        rebuildVisuals(false, std::nullopt);
    }
}

void RadioController::setShuffle(bool shuffle) {
    if (shuffle != shuffle_) {
        shuffle_ = shuffle;
        Q_EMIT shuffleChanged();
    }
    // Even an unchanged value drops the queue and any prefetched song, so the next pick is drawn
    // again.
    queue_.reset();
    discardPrefetch();
}

// Read-only state ------------------------------------------------------------------------------

std::optional<RadioTrack> RadioController::currentTrack() const {
    // Guards against a missing catalog and an index left over from a shorter catalog.
    if (!catalog_ || !currentIndex_ || *currentIndex_ < 0 ||
        *currentIndex_ >= static_cast<int>(catalog_->tracks.size())) {
        return std::nullopt;
    }
    return catalog_->tracks[static_cast<std::size_t>(*currentIndex_)];
}

std::optional<RadioStation> RadioController::selectedStation() const {
    // The first station whose id equals the selected id wins.
    const auto found =
        std::find_if(stations_.begin(), stations_.end(),
                     [this](const RadioStation& station) { return station.id == stationID_; });
    if (found == stations_.end()) {
        return std::nullopt;
    }
    return *found;
}

QString RadioController::stationTitle() const {
    // Personal music shows the catalog's title or the folder label, and never a station.
    if (isPersonalMusic_) {
        return catalog_ ? QString::fromStdString(catalog_->title)
                        : QString::fromUtf8(s::kMyMusicFolder);
    }
    if (const auto station = selectedStation()) {
        return QString::fromStdString(station->title);
    }
    return catalog_ ? QString::fromStdString(catalog_->title)
                    : QString::fromUtf8(s::kAllMusicTitle);
}

bool RadioController::canStart() const {
    // Needs at least one playable track and one visualizer, and no catalog load in progress.
    return !eligibleTrackIndices().empty() && !visualizerChoices_.empty() && !isCatalogLoading_;
}

bool RadioController::canSeek() const {
    return isActive_ && hasRadioAudio_ && !isLoading_;
}

bool RadioController::isPlaybackRequested() const {
    // During a song load the audio is not yet playing, so the user's requested state is reported
    // instead.
    if (isLoading_) {
        return wantsPlayback_;
    }
    return hasAudio() && audio_->isPlaying();
}

VisualizerRandomizerGroup RadioController::visualizerGroup() const {
    return parts_.presets.randomizerGroup();
}

std::vector<int> RadioController::eligibleTrackIndices() const {
    std::vector<int> indices;
    if (!catalog_) {
        return indices;
    }
    std::set<std::string> favorites;
    // Favorite ids go into a set for lookup; indices stay in catalog order, and only matching ones
    // are kept when the filter is on.
    if (favoriteSongsOnly_) {
        for (const auto& favorite : favoriteSongs_) {
            favorites.insert(favorite.id());
        }
    }
    const auto& tracks = catalog_->tracks;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (!favoriteSongsOnly_ || favorites.count(tracks[i].id) > 0) {
            indices.push_back(static_cast<int>(i));
        }
    }
    return indices;
}

std::string RadioController::musicGroupID() const {
    if (isPersonalMusic_) {
        return kMyMusic;
    }
    // Personal music takes priority, then the favorites filter, then the selected station id.
    return favoriteSongsOnly_ ? kFavoriteSongs : stationID_;
}

bool RadioController::hasPersonalMusic() const {
    return parts_.defaults.stringValue(PersonalRadioMusic::catalogKey).has_value();
}

QUrl RadioController::studioMusicSource() const {
    // A loaded station directory wins unless personal music is playing. After that comes the
    // source text, if it parses strictly with a scheme: "stations.json" has no scheme and falls to
    // the default directory.
    if (!isPersonalMusic_ && directoryURL_) {
        return *directoryURL_;
    }
    const QUrl source(sourceText_, QUrl::StrictMode);
    if (!sourceText_.isEmpty() && source.isValid() && !source.scheme().isEmpty()) {
        return source;
    }
    return QUrl(QString::fromUtf8(kDefaultStationDirectory));
}

std::optional<Bookmark> RadioController::studioMusicFolderBookmark() const {
    return parts_.defaults.bytesValue(kFolderBookmarkKey);
}

RadioLibrary* RadioController::studioMusicLibrary() const {
    return parts_.library.sharedLibrary();
}

// Setters that announce ------------------------------------------------------------------------

template <class T, class Signal>
static void publish(RadioController* controller, T& field, T value, Signal signal) {
    // Emits the given no-argument signal only when the value differs, which requires T to support
    // ==.
    if (field == value) {
        return;
    }
    field = std::move(value);
    Q_EMIT(controller->*signal)();
}

void RadioController::setCatalog(std::optional<RadioCatalog> catalog) {
    publish(this, catalog_, std::move(catalog), &RadioController::catalogChanged);
}

void RadioController::setStations(std::vector<RadioStation> stations) {
    publish(this, stations_, std::move(stations), &RadioController::stationsChanged);
}

void RadioController::setStationID(std::string id) {
    publish(this, stationID_, std::move(id), &RadioController::stationIDChanged);
}

void RadioController::setCurrentIndex(std::optional<int> index) {
    publish(this, currentIndex_, index, &RadioController::currentIndexChanged);
}

void RadioController::setActive(bool active) {
    // Handled by hand because this signal carries the new value, while publish() emits signals
    // without arguments.
    if (isActive_ != active) {
        isActive_ = active;
        Q_EMIT isActiveChanged(active);
    }
}

void RadioController::setLoading(bool loading) {
    publish(this, isLoading_, loading, &RadioController::isLoadingChanged);
}

void RadioController::setCatalogLoading(bool loading) {
    publish(this, isCatalogLoading_, loading, &RadioController::isCatalogLoadingChanged);
}

void RadioController::setCatalogError(std::optional<QString> error) {
    publish(this, catalogError_, std::move(error), &RadioController::catalogErrorChanged);
}

void RadioController::setStatus(const QString& status) {
    publish(this, status_, status, &RadioController::statusChanged);
}

void RadioController::setFavoriteSongsOnly(bool only) {
    publish(this, favoriteSongsOnly_, only, &RadioController::favoriteSongsOnlyChanged);
}

void RadioController::setVisualizerChoices(std::vector<int> choices) {
    publish(this, visualizerChoices_, std::move(choices),
            &RadioController::visualizerChoicesChanged);
}

void RadioController::setSceneTitle(const QString& title) {
    publish(this, sceneTitle_, title, &RadioController::sceneTitleChanged);
}

void RadioController::setFavoriteSongs(std::vector<FavoriteRadioSong> songs) {
    publish(this, favoriteSongs_, std::move(songs), &RadioController::favoriteSongsChanged);
}

void RadioController::setFavoritePlaybackError(std::optional<QString> error) {
    publish(this, favoritePlaybackError_, std::move(error),
            &RadioController::favoritePlaybackErrorChanged);
}

void RadioController::setSourceText(const QString& text) {
    publish(this, sourceText_, text, &RadioController::sourceTextChanged);
}

void RadioController::setPersonalMusic(bool personal) {
    publish(this, isPersonalMusic_, personal, &RadioController::isPersonalMusicChanged);
}

void RadioController::setFolderImportNotice(std::optional<QString> notice) {
    publish(this, folderImportNotice_, std::move(notice),
            &RadioController::folderImportNoticeChanged);
}

}  // namespace tess
