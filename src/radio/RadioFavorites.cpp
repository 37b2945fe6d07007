// Favorite radio songs: reading and storing the list, adding and removing, keeping it in step
// with its libraries, and playing favorites.

#include "platform/JsonReader.h"
#include "platform/SettingsStore.h"
#include "radio/RadioController.h"
#include "radio/RadioControllerTasks.h"
#include "radio/RadioSongSource.h"

#include <QPointer>

#include <algorithm>
#include <map>

namespace tess {

namespace {

// Where stored favorites that could not be read are kept before a change overwrites them.
std::string unreadableKey() {
    // The raw bytes are kept under the favorites key with ".unreadable" appended, so they sit
    // beside the key that the next change will overwrite.
    return std::string(RadioController::kFavoriteSongsKey) + ".unreadable";
}

// Decoding is all or nothing: too many bytes, text that is not a JSON array, more than
// kMaxFavoriteSongs entries, or any one entry that fromJson rejects makes the whole result
// nullopt. Each entry is passed a path such as "[3]" for its position.
std::optional<std::vector<FavoriteRadioSong>> decodeFavorites(const SettingsBytes& data) {
    if (data.size() > RadioController::kMaxFavoriteSongsBytes) {
        return std::nullopt;
    }
    const auto read = JsonReader::parse(
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!read.ok() || !read.document->is_array() ||
        read.document->size() > RadioController::kMaxFavoriteSongs) {
        return std::nullopt;
    }
    std::vector<FavoriteRadioSong> songs;
    songs.reserve(read.document->size());
    for (std::size_t i = 0; i < read.document->size(); ++i) {
        auto song = FavoriteRadioSong::fromJson((*read.document)[i], "[" + std::to_string(i) + "]");
        if (!song) {
            return std::nullopt;
        }
        songs.push_back(std::move(*song));
    }
    return songs;
}

}  // namespace

// An absent key leaves favoriteSongs_ as it is. Undecodable bytes are copied aside and the current
// list also stays unchanged.
void RadioController::readFavoriteSongs() {
    SettingsStore& defaults = parts_.defaults;
    const auto data = defaults.bytesValue(kFavoriteSongsKey);
    if (!data) {
        return;
    }
    const auto decoded = decodeFavorites(*data);
    if (!decoded) {
        // The next change rewrites the key; the user's list is kept aside first.
        defaults.setBytes(unreadableKey(), *data);
        return;
    }
    std::vector<FavoriteRadioSong> kept;
    std::set<std::string> ids;
    for (const auto& song : *decoded) {
        // Invalid entries are dropped, and for a repeated id only the first entry is kept, in
        // stored order: ids a, b, a give a, b.
        if (song.isValid() && ids.insert(song.id()).second) {
            kept.push_back(song);
        }
    }
    favoriteSongs_ = std::move(kept);
}

bool RadioController::isFavoriteSong(const RadioTrack& track) const {
    return std::any_of(favoriteSongs_.begin(), favoriteSongs_.end(),
                       [&](const FavoriteRadioSong& song) { return song.id() == track.id; });
}

// The change is built on a copy and goes through setFavoriteSongs and persistFavoriteSongs.
// Removing a favorite is always allowed; adding one has the conditions below.
void RadioController::toggleFavoriteSong(const RadioTrack& track) {
    auto songs = favoriteSongs_;
    const auto found = std::find_if(songs.begin(), songs.end(),
                                    [&](const FavoriteRadioSong& s) { return s.id() == track.id; });
    if (found != songs.end()) {
        songs.erase(found);
        setFavoriteSongs(std::move(songs));
        persistFavoriteSongs();
        return;
    }
    // A new favorite needs a library that is not personal music, known catalog and directory
    // addresses, a loaded catalog, and room under kMaxFavoriteSongs.
    if (isPersonalMusic_ || !catalogURL_ || !directoryURL_ || songs.size() >= kMaxFavoriteSongs ||
        !catalog_) {
        return;
    }
    const auto& tracks = catalog_->tracks;
    // Only a song that the loaded catalog lists, matched by id, can become a favorite.
    if (std::none_of(tracks.begin(), tracks.end(),
                     [&](const RadioTrack& t) { return t.id == track.id; })) {
        return;
    }
    std::optional<Bookmark> bookmark;
    // Without catalog access, or when no bookmark can be made, the favorite is stored without a
    // folder bookmark.
    if (catalogAccess_) {
        if (auto made = catalogAccess_->readOnlyBookmark()) {
            bookmark = std::move(*made);
        }
    }
    FavoriteRadioSong song{track, *directoryURL_, *catalogURL_, stationID_, std::move(bookmark)};
    if (!song.isValid()) {
        return;
    }
    songs.push_back(std::move(song));
    setFavoriteSongs(std::move(songs));
    persistFavoriteSongs();
}

// Every favorite is serialized and stored. Afterwards the shuffle queue and any song prepared
// ahead are dropped, and when a song is playing with no load running, the following song is chosen
// and prepared again.
void RadioController::persistFavoriteSongs() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& song : favoriteSongs_) {
        list.push_back(song.toJson());
    }
    try {
        parts_.defaults.setBytes(kFavoriteSongsKey, list.dump());
    } catch (const nlohmann::json::exception&) {
        // Text that is not UTF-8 cannot be written; the stored list stays as it was.
    }
    queue_.reset();
    discardPrefetch();
    if (isActive_ && !isLoading_ && currentIndex_ && catalog_ && catalogURL_) {
        prepareNextTrack(*currentIndex_, catalog_->tracks, *catalogURL_);
    }
}

// Only favorites whose sourceURL equals source are touched. Each is rebuilt from the library's
// current track with the same id, keeping its folder bookmark, or dropped if that id is gone.
// Favorites from other libraries pass through in place.
void RadioController::reconcileFavoriteSongs(const std::vector<RadioTrack>& tracks,
                                             const QUrl& source, const QUrl& catalogURL,
                                             const std::string& station) {
    // emplace keeps the first track for an id that appears twice.
    std::map<std::string, const RadioTrack*> byId;
    for (const auto& track : tracks) {
        byId.emplace(track.id, &track);
    }
    std::vector<FavoriteRadioSong> songs;
    songs.reserve(favoriteSongs_.size());
    for (const auto& song : favoriteSongs_) {
        if (song.sourceURL != source) {
            songs.push_back(song);
            continue;
        }
        const auto found = byId.find(song.id());
        if (found == byId.end()) {
            continue;
        }
        songs.push_back({*found->second, source, catalogURL, station, song.folderBookmark});
    }
    // An unchanged list is not persisted, because persisting also resets the queue and the song
    // prepared ahead.
    if (songs == favoriteSongs_) {
        return;
    }
    setFavoriteSongs(std::move(songs));
    persistFavoriteSongs();
}

std::pair<QUrl, std::shared_ptr<SecurityScopedAccess>> RadioController::favoriteAddress(
    const FavoriteRadioSong& favorite) {
    return reachableAddress(favorite.sourceURL, favorite.folderBookmark);
}

// The flag keeps a second pass from starting while one runs. The pass works on a copy of the list,
// so changes made during it do not shift its positions.
void RadioController::refreshFavoriteSongs() {
    if (refreshingFavorites_) {
        return;
    }
    refreshingFavorites_ = true;
    refreshNext(std::make_shared<std::vector<FavoriteRadioSong>>(favoriteSongs_), 0,
                std::make_shared<std::set<std::string>>());
}

// Libraries are refreshed one at a time. Favorites whose library was already handled are skipped;
// the next one's catalog is loaded, reconciled on success and left alone on failure; then the call
// repeats from the following position. For sources A, A, B, A is loaded, the second A is skipped,
// then B is loaded. The flag is cleared when the end is passed.
void RadioController::refreshNext(std::shared_ptr<std::vector<FavoriteRadioSong>> list,
                                  std::size_t position,
                                  std::shared_ptr<std::set<std::string>> handled) {
    while (position < list->size() &&
           handled->count((*list)[position].sourceURL.toString().toStdString()) > 0) {
        ++position;
    }
    if (position >= list->size()) {
        refreshingFavorites_ = false;
        return;
    }
    const auto& favorite = (*list)[position];
    const QUrl source = favorite.sourceURL;
    handled->insert(source.toString().toStdString());
    auto [address, access] = favoriteAddress(favorite);
    const QPointer<RadioController> self(this);
    // access is captured so the folder access stays held until the catalog call completes.
    parts_.library.completeCatalog(address, [self, list, position, handled, source,
                                             access](RadioResult<CompleteCatalog> complete) {
        if (!self) {
            return;
        }
        if (complete) {
            self->reconcileFavoriteSongs(complete->catalog.tracks, source, complete->url,
                                         complete->stationId);
        }
        self->refreshNext(list, position + 1, handled);
    });
}

// Invalid favorites are ignored. Otherwise the favorite's library is loaded through loadCatalog,
// naming its station and its song id.
void RadioController::playFavoriteSong(const FavoriteRadioSong& favorite) {
    if (!favorite.isValid()) {
        return;
    }
    setFavoritePlaybackError(std::nullopt);
    auto [address, access] = favoriteAddress(favorite);
    loadCatalog(address, std::move(access), favorite.stationId, favorite.id(), false, false, 0);
}

void RadioController::playFavoriteStation() {
    selectMusicGroup(kFavoriteSongs, true);
}

}  // namespace tess
