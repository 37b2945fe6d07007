// Radio's music sources: loading a station directory or a catalogue, switching stations and music
// groups, the personal music folder and its import.

#include "platform/SettingsStore.h"
#include "radio/RadioController.h"
#include "radio/RadioControllerTasks.h"
#include "radio/RadioModeStrings.h"
#include "radio/RadioSongSource.h"
#include "radiolibrary/PersonalRadioMusic.h"
#include "radiolibrary/RadioFailure.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace tess {

namespace s = radio_mode_strings;

namespace {

// A URL is treated as a station directory only when its file name is exactly this; any other URL
// is opened directly as a single catalogue.
constexpr const char* kStationsFileName = "stations.json";

QString text(const RadioFailure& failure) {
    return QString::fromStdString(describe(failure));
}

// Stands in for a directory when a catalogue is opened directly: one All Music station pointing at
// the catalogue itself, so applyLoad always has a station to select.
RadioStation madeUpStation(const QUrl& catalog) {
    return {RadioController::kAllMusic, s::kAllMusicTitle, s::kAllMusicDescription,
            catalog.toString().toStdString()};
}

// The station to open: the one asked for, else All Music while only favorite songs play, else the
// one chosen last. Each case returns its own value: assigning a fallback into an empty optional
// made GCC's optimiser see the string read before it was written.
std::optional<std::string> wantedStation(const std::optional<std::string>& preferred,
                                         bool favoriteSongsOnly, const SettingsStore& defaults) {
    if (preferred) {
        return preferred;
    }
    if (favoriteSongsOnly) {
        return std::string(RadioController::kAllMusic);
    }
    return defaults.stringValue(RadioController::kStationKey);
}

}  // namespace

// Both numbers are formatted in the user's locale, and the skipped part appears only from one
// upward. For example, count 1200 and skipped 3 give "1,200", the ready suffix, the separator, "3"
// and the skipped suffix in an English locale; skipped 0 gives "1,200" and the ready suffix alone.
QString RadioController::readyText(std::size_t count, int skipped) const {
    const QLocale locale;
    QString text =
        locale.toString(static_cast<qulonglong>(count)) + QString::fromUtf8(s::kReadySuffix);
    if (skipped >= 1) {
        text += QString::fromUtf8(s::kSeparator) + locale.toString(skipped) +
                QString::fromUtf8(s::kSkippedSuffix);
    }
    return text;
}

// Shared opening of every catalogue load: the previous task is cancelled, the error is cleared,
// loading is shown and a fresh Job is created. Callers take task_ and revision_ right after this
// as the identity of their load, and each callback checks both before touching state.
void RadioController::beginLoad(const std::string& statusText) {
    cancelTask();
    renew();
    setCatalogError(std::nullopt);
    setCatalogLoading(true);
    setStatus(QString::fromStdString(statusText));
    task_ = std::make_shared<Job>();
}

void RadioController::loadCatalog(const QUrl& url, std::shared_ptr<SecurityScopedAccess> access,
                                  std::optional<std::string> preferredStationID,
                                  std::optional<std::string> playTrackID, bool personal,
                                  bool startPlayback, int skipped) {
    leave();
    beginLoad(s::kLoadingLibrary);
    // The LoadTask carries everything the asynchronous steps need. It is shared so the stations
    // callback and the catalogue callback can each hold it.
    auto load = std::make_shared<LoadTask>();
    load->job = task_;
    load->token = revision_;
    load->url = url;
    load->access = std::move(access);
    load->preferredStationID = std::move(preferredStationID);
    load->playTrackID = std::move(playTrackID);
    load->personal = personal;
    load->startPlayback = startPlayback;
    load->skipped = skipped;
    runLoad(std::move(load));
}

// Two paths: a directory URL is first fetched for its station list, and the chosen station's
// catalogue is then loaded; any other URL goes straight to the catalogue step with a made-up
// station.
void RadioController::runLoad(std::shared_ptr<LoadTask> load) {
    if (load->url.fileName() != QLatin1String(kStationsFileName)) {
        const QUrl catalogURL = load->url;
        loadCatalogFrom(std::move(load), {madeUpStation(catalogURL)}, catalogURL);
        return;
    }
    const QPointer<RadioController> self(this);
    load->job->waitFor(parts_.library.stations(
        load->url, [self, load](RadioResult<RadioStationDirectory> directory) {
            // A result is dropped silently when the controller is gone, its job was cancelled or a
            // newer load has replaced its token. A late value from a superseded load therefore
            // never overwrites the current one.
            if (!self || load->job->isCancelled() || !self->current(load->token)) {
                return;
            }
            if (!directory) {
                self->loadFailed(load, text(directory.error()));
                return;
            }
            const auto wanted = wantedStation(load->preferredStationID, self->favoriteSongsOnly_,
                                              self->parts_.defaults);
            const auto& stations = directory->stations;
            auto station = std::find_if(
                stations.begin(), stations.end(),
                [&](const RadioStation& candidate) { return wanted && candidate.id == *wanted; });
            // An absent or unknown wanted id falls back to the first station. A directory with no
            // stations is reported as an invalid catalogue.
            if (station == stations.end()) {
                station = stations.begin();
            }
            if (station == stations.end()) {
                self->loadFailed(load,
                                 QString::fromUtf8(RadioError::invalidCatalog().description()));
                return;
            }
            // Station URLs may be relative, so they are resolved against the directory's own URL.
            const auto resolved = station->resolvedURL(load->url);
            if (!resolved) {
                self->loadFailed(load, QString::fromUtf8(resolved.error().description()));
                return;
            }
            // The whole list is passed on so applyLoad can show the stations and work out which
            // one this catalogue belongs to.
            self->loadCatalogFrom(load, stations, *resolved);
        }));
}

void RadioController::loadCatalogFrom(std::shared_ptr<LoadTask> load,
                                      std::vector<RadioStation> stations, QUrl catalogURL) {
    const QPointer<RadioController> self(this);
    load->job->waitFor(
        parts_.library.catalog(catalogURL, [self, load, stations = std::move(stations),
                                            catalogURL](RadioResult<RadioCatalog> catalog) mutable {
            if (!self || load->job->isCancelled() || !self->current(load->token)) {
                return;
            }
            if (!catalog) {
                self->loadFailed(load, text(catalog.error()));
                return;
            }
            self->applyLoad(load, std::move(*catalog), std::move(stations), catalogURL);
        }));
}

// Installs a loaded catalogue and its stations, persists the choice and then starts playback as
// the LoadTask asks.
void RadioController::applyLoad(const std::shared_ptr<LoadTask>& load, RadioCatalog catalog,
                                std::vector<RadioStation> stations, const QUrl& catalogURL) {
    // The track count is read before the catalogue is moved into the controller.
    const auto trackCount = catalog.tracks.size();
    setCatalog(std::move(catalog));
    catalogURL_ = catalogURL;
    catalogAccess_ = load->access;
    setStations(std::move(stations));
    // This is the URL the load was asked for, either a stations file or the catalogue itself;
    // selectStation later resolves station URLs against it.
    directoryURL_ = load->url;

    std::optional<std::string> station;
    // The station shown is the one whose resolved URL equals the catalogue's, else the first
    // station, else All Music when the list is empty.
    for (const auto& candidate : stations_) {
        const auto resolved = candidate.resolvedURL(load->url);
        if (!resolved) {
            loadFailed(load, QString::fromUtf8(resolved.error().description()));
            return;
        }
        if (*resolved == catalogURL) {
            station = candidate.id;
            break;
        }
    }
    if (!station && !stations_.empty()) {
        station = stations_.front().id;
    }
    setStationID(station.value_or(kAllMusic));

    SettingsStore& defaults = parts_.defaults;
    // The personal flag is persisted so loadSavedCatalogIfNeeded reopens the same kind of source.
    // Personal music always turns favourites-only off.
    setPersonalMusic(load->personal);
    defaults.setBool(PersonalRadioMusic::activeKey, load->personal);
    if (load->personal) {
        setFavoriteSongsOnly(false);
    }
    // The playing position and the shuffle bag referred to the old list, so both are cleared.
    setCurrentIndex(std::nullopt);
    queue_.reset();
    // Only a non-personal load saves its source URL and folder bookmark. When there is no access
    // or no bookmark, the stored bookmark is removed rather than left pointing at an earlier
    // folder.
    if (!load->personal) {
        setSourceText(load->url.toString());
        defaults.setString(kCatalogURLKey, load->url.toString().toStdString());
        const auto bookmark = load->access
                                  ? load->access->readOnlyBookmark()
                                  : Expected<Bookmark, std::string>(Unexpected(std::string()));
        if (bookmark) {
            defaults.setBytes(kFolderBookmarkKey, *bookmark);
        } else {
            defaults.remove(kFolderBookmarkKey);
        }
        // Favourite songs are reconciled only when this catalogue is the whole library: a single
        // station, or All Music.
        if (stations_.size() == 1 || stationID_ == kAllMusic) {
            reconcileFavoriteSongs(catalog_->tracks, load->url, catalogURL, stationID_);
        }
    }
    setCatalogLoading(false);
    setStatus(readyText(trackCount, load->skipped));
    // Only finishImport sets replacedCopy, so this removal runs only after an imported copy has
    // loaded.
    if (load->replacedCopy) {
        parts_.library.removePersonalCopy(load->replacedCopy, load->copyRoot);
    }
    const QPointer<RadioController> self(this);
    // Posted to the main loop instead of called now; the QPointer drops the call if the controller
    // is destroyed first.
    parts_.loop.post([self] {
        if (self) {
            self->refreshFavoriteSongs();
        }
    });
    if (load->startPlayback) {
        start(std::nullopt);
    }
    // A requested track is looked up by id in the new catalogue. If the id is gone, the user sees
    // the favourite-gone text both as status and as a favourite playback error.
    if (load->playTrackID) {
        const auto& tracks = catalog_->tracks;
        const auto found = std::find_if(tracks.begin(), tracks.end(), [&](const RadioTrack& t) {
            return t.id == *load->playTrackID;
        });
        if (found != tracks.end()) {
            start(static_cast<int>(found - tracks.begin()));
        } else {
            setStatus(QString::fromUtf8(s::kFavoriteGone));
            setFavoritePlaybackError(QString::fromUtf8(s::kFavoriteGone));
        }
    }
}

// Re-checks cancellation and token itself, because applyLoad also calls it besides the callbacks.
// A load that was meant to play a favourite also reports the failure as a favourite playback
// error.
void RadioController::loadFailed(const std::shared_ptr<LoadTask>& load, const QString& message) {
    if (load->job->isCancelled() || !current(load->token)) {
        return;
    }
    setCatalogLoading(false);
    setStatus(message);
    setCatalogError(message);
    if (load->playTrackID) {
        setFavoritePlaybackError(message);
    }
}

// Personal music wins when its flag is saved and it exists. Otherwise the saved source URL is
// reopened. Refresh forces a reload over a loaded catalogue, but a load already running is never
// doubled.
void RadioController::loadSavedCatalogIfNeeded(bool refresh) {
    if (parts_.defaults.boolValue(PersonalRadioMusic::activeKey).value_or(false) &&
        hasPersonalMusic()) {
        if ((catalog_ && !refresh) || isCatalogLoading_) {
            return;
        }
        usePersonalMusic(false);
        return;
    }
    if ((catalog_ && !refresh) || isCatalogLoading_) {
        return;
    }
    // Parsed strictly; an empty, invalid or scheme-less source loads nothing. For example,
    // "music/stations.json" has no scheme and is ignored.
    const QUrl url(sourceText_, QUrl::StrictMode);
    if (sourceText_.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        return;
    }
    // The saved URL is paired with the studio music folder's bookmark, and the returned access
    // travels with the load until applyLoad stores it.
    auto [address, access] = reachableAddress(url, studioMusicFolderBookmark());
    loadCatalog(address, std::move(access));
}

// Switches to another station of the loaded directory by loading only its catalogue; the station
// list and directoryURL_ stay as they are. The current id, no directory, an unknown id or an
// unresolvable URL all do nothing.
void RadioController::selectStation(const std::string& id, bool startPlayback) {
    if (id == stationID_ || !directoryURL_) {
        return;
    }
    const auto station =
        std::find_if(stations_.begin(), stations_.end(),
                     [&](const RadioStation& candidate) { return candidate.id == id; });
    if (station == stations_.end()) {
        return;
    }
    const auto resolved = station->resolvedURL(*directoryURL_);
    if (!resolved) {
        return;
    }
    const QUrl catalogURL = *resolved;
    // Whether to play is decided now, from the request or from radio being active at the moment of
    // the switch.
    const bool play = startPlayback || isActive_;
    const std::string title = station->title;
    leave();
    beginLoad(s::kLoadingPrefix + title + s::kEllipsis);
    const auto job = task_;
    const auto token = revision_;
    const QPointer<RadioController> self(this);
    job->waitFor(parts_.library.catalog(
        catalogURL, [self, job, token, id, catalogURL, play](RadioResult<RadioCatalog> catalog) {
            if (!self || job->isCancelled() || !self->current(token)) {
                return;
            }
            // A failed switch shows the error but, unlike loadFailed, sets no favourite playback
            // error, since no track was asked for.
            if (!catalog) {
                const QString message = text(catalog.error());
                self->setCatalogLoading(false);
                self->setStatus(message);
                self->setCatalogError(message);
                return;
            }
            const auto count = catalog->tracks.size();
            self->setCatalog(std::move(*catalog));
            self->catalogURL_ = catalogURL;
            self->setStationID(id);
            // The station is saved only once its catalogue has loaded, so a failed switch keeps
            // the earlier choice for the next launch.
            self->parts_.defaults.setString(kStationKey, id);
            self->setCurrentIndex(std::nullopt);
            self->queue_.reset();
            self->setCatalogLoading(false);
            self->setStatus(self->readyText(count, 0));
            if (play) {
                self->start(std::nullopt);
            }
        }));
}

// My Music opens the personal copy. Favorite Songs means the All Music station with
// favourites-only on. Any other group is taken as a station id.
void RadioController::selectMusicGroup(const std::string& group, bool startPlayback) {
    if (group == kMyMusic) {
        usePersonalMusic(startPlayback);
        return;
    }
    const bool favorites = group == kFavoriteSongs;
    const std::string station = favorites ? std::string(kAllMusic) : group;
    // From personal music there is no directory to switch within, so the studio music source is
    // fully reloaded as a non-personal load asking for the wanted station.
    if (isPersonalMusic_) {
        setFavoriteSongsOnly(favorites);
        parts_.defaults.setBool(kFavoriteSongsOnlyKey, favorites);
        // A local library is reopened through its stored folder, so the folder stays reachable
        // and its bookmark stays stored.
        auto [address, access] = reachableAddress(studioMusicSource(), studioMusicFolderBookmark());
        loadCatalog(address, std::move(access), station, std::nullopt, false,
                    startPlayback || isActive_, 0);
        return;
    }
    setFavoriteSongsOnly(favorites);
    parts_.defaults.setBool(kFavoriteSongsOnlyKey, favorites);
    // Favourites-only changes which songs may be dealt, so the shuffle bag and any prefetched
    // track are discarded even when the station stays the same.
    queue_.reset();
    discardPrefetch();
    // Saved here because selectStation returns early when the station is already current.
    parts_.defaults.setString(kStationKey, station);
    selectStation(station, startPlayback);
    // When selectStation started a load, its callback decides about playback; this branch covers
    // the case where no load was started, such as the same station.
    if (startPlayback && !isCatalogLoading_) {
        start(std::nullopt);
    }
    // With the prefetch discarded, the track after the current one is prepared again under the new
    // filter.
    if (isActive_ && !isCatalogLoading_ && currentIndex_ && catalog_ && catalogURL_) {
        prepareNextTrack(*currentIndex_, catalog_->tracks, *catalogURL_);
    }
}

// Without a stored personal catalogue nothing happens. Otherwise it is loaded with no folder
// access, as personal, and without an initial station or track.
void RadioController::usePersonalMusic(bool startPlayback) {
    const auto stored = parts_.defaults.stringValue(PersonalRadioMusic::catalogKey);
    if (!stored) {
        return;
    }
    loadCatalog(QUrl(QString::fromStdString(*stored)), nullptr, std::nullopt, std::nullopt, true,
                startPlayback, 0);
}

void RadioController::importMusicFolder(const std::filesystem::path& folder,
                                        std::optional<std::filesystem::path> root) {
    // Refused while any catalogue load or import runs, since isCatalogLoading_ is set for both.
    if (isCatalogLoading_) {
        return;
    }
    // Without an explicit root, the copy goes under the application's personal music root.
    const auto copyRoot = root.value_or(parts_.personalRoot);
    setCatalogLoading(true);
    setCatalogError(std::nullopt);
    setFolderImportNotice(std::nullopt);
    setStatus(QString::fromUtf8(s::kCopyingFolder));
    // The personal copy stored before this import is captured now, so finishImport can remove it
    // once the new one loads.
    std::optional<QUrl> previous;
    if (const auto stored = parts_.defaults.stringValue(PersonalRadioMusic::catalogKey)) {
        previous = QUrl(QString::fromStdString(*stored));
    }
    auto job = std::make_shared<Job>();
    personalImportTask_ = job;
    const QPointer<RadioController> self(this);
    // The source is captured apart from self so the cleanup below does not go through the
    // controller, which may already be gone.
    RadioSongSource* library = &parts_.library;
    job->waitFor(library->importMusicFolder(
        folder, copyRoot,
        [self, job, previous, copyRoot, library](RadioResult<PersonalImport> imported) {
            // A copy that finished after the import was cancelled or the controller was destroyed
            // is deleted at once, so no unreferenced copy stays on disk.
            if (imported && (!self || job->isCancelled())) {
                library->removePersonalCopy(imported->url, copyRoot);
                return;
            }
            if (!self || job->isCancelled()) {
                return;
            }
            if (!imported) {
                const QString message = text(imported.error());
                self->setCatalogLoading(false);
                self->setCatalogError(message);
                self->setStatus(message);
                return;
            }
            self->finishImport(*imported, previous, copyRoot);
        }));
}

// Records the new copy as the personal catalogue, then loads it as a personal catalogue that
// starts playback and carries the skipped count into the ready text. The skipped notice is shown
// only from one upward.
void RadioController::finishImport(const PersonalImport& imported,
                                   const std::optional<QUrl>& previous,
                                   const std::filesystem::path& root) {
    setFolderImportNotice(imported.skipped >= 1
                              ? std::optional<QString>(QLocale().toString(imported.skipped) +
                                                       QString::fromUtf8(s::kSkippedNoticeSuffix))
                              : std::nullopt);
    parts_.defaults.setString(PersonalRadioMusic::catalogKey,
                              imported.url.toString().toStdString());
    setCatalogLoading(false);
    // The import job is cleared before the load begins, leaving beginLoad's task as the only one
    // running.
    personalImportTask_.reset();
    leave();
    beginLoad(s::kLoadingLibrary);
    auto load = std::make_shared<LoadTask>();
    load->job = task_;
    load->token = revision_;
    load->url = imported.url;
    load->personal = true;
    load->startPlayback = true;
    load->skipped = imported.skipped;
    // The copy it replaces goes only once the new one has loaded, so a failing import never
    // leaves the user without music that played before.
    if (previous && *previous != imported.url) {
        // The old copy and its root ride on the LoadTask for applyLoad to remove. Re-importing to
        // the same URL sets nothing, so the new copy is never deleted.
        load->replacedCopy = previous;
        load->copyRoot = root;
    }
    runLoad(std::move(load));
}

}  // namespace tess
