/*
 * Loads the complete catalogue of a source through RadioLibrary, sorts its tracks by title, and
 * serves search results and verified audio files from that list. load starts a request whose
 * callback reaches finishLoad only while the shared alive_ flag is true, and the destructor clears
 * that flag. cancelLoad and the destructor cancel the running request. For a local source, the
 * constructor moves the source into the folder its bookmark resolves to and keeps access to that
 * folder through access_.
 */
#include "radiolibrary/StudioMusicCatalog.h"

#include "radiolibrary/LocalizedText.h"

#include <QString>

#include <algorithm>

namespace tess {
namespace {

namespace fs = std::filesystem;

// Goes through QString, so Unicode whitespace is trimmed as well as ASCII.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

StudioMusicCatalog::StudioMusicCatalog(const QUrl& source,
                                       const std::optional<Bookmark>& folderBookmark,
                                       std::shared_ptr<RadioLibrary> library, MainLoop& loop,
                                       QObject* parent)
    : QObject(parent),
      library_(library ? std::move(library) : std::make_shared<RadioLibrary>()),
      loop_(loop),
      source_(source) {
    // A remote source is kept exactly as given.
    if (!source.isLocalFile()) {
        return;
    }
    const fs::path given = source.toLocalFile().toStdString();
    // Only the folder is replaced; e.g. /old/catalog.json with a bookmark resolving to /new gives
    // /new/catalog.json.
    const fs::path folder = SecurityScopedAccess::resolve(folderBookmark, given.parent_path());
    source_ = QUrl::fromLocalFile(QString::fromStdString((folder / given.filename()).string()));
    access_ = std::make_shared<SecurityScopedAccess>(folder);
}

StudioMusicCatalog::~StudioMusicCatalog() {
    *alive_ = false;
    running_.cancel();
}

void StudioMusicCatalog::load() {
    // A second load during a running one is dropped, not queued.
    if (loading_) {
        return;
    }
    setLoading(true);
    // The old error is cleared first, so any error shown afterwards comes from this load.
    setError(std::nullopt);
    running_ = library_->completeCatalog(
        source_, [this, alive = alive_](RadioResult<CompleteCatalog> result) {
            if (*alive) {
                finishLoad(std::move(result));
            }
        });
}

void StudioMusicCatalog::cancelLoad() {
    running_.cancel();
}

void StudioMusicCatalog::finishLoad(RadioResult<CompleteCatalog> result) {
    // A success that arrives after cancelLoad is discarded, and the list stays as it was.
    if (running_.isCancelled()) {
        // Given up after the library finished: treated like a cancelled load.
        result = RadioResult<CompleteCatalog>(Unexpected(Cancellation{}));
    }
    if (result) {
        // stable_sort keeps the catalogue's order among equal titles.
        std::vector<RadioTrack> sorted = std::move(result->catalog.tracks);
        const LocalizedText text;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&text](const RadioTrack& a, const RadioTrack& b) {
                             return text.less(a.title, b.title);
                         });
        tracks_ = std::move(sorted);
        // Set together with the tracks, so audio resolves against the catalogue they came from.
        catalogURL_ = result->url;
        Q_EMIT tracksChanged();
    } else if (!isCancellation(result.error())) {
        setError(describe(result.error()));
    }
    // Cleared last, after the tracks or the error have been set.
    setLoading(false);
}

void StudioMusicCatalog::setLoading(bool loading) {
    // The signal fires only on a real change; setError does the same.
    if (loading_ != loading) {
        loading_ = loading;
        Q_EMIT loadingChanged();
    }
}

void StudioMusicCatalog::setError(std::optional<std::string> error) {
    if (error_ != error) {
        error_ = std::move(error);
        Q_EMIT errorChanged();
    }
}

std::vector<RadioTrack> StudioMusicCatalog::matching(
    const std::string& search, bool favoritesOnly, const std::set<std::string>& favoriteIds) const {
    const std::string query = trimmed(search);
    std::vector<RadioTrack> out;
    for (const RadioTrack& track : tracks_) {
        // With favoritesOnly and an empty set, every track is skipped.
        if (favoritesOnly && favoriteIds.count(track.id) == 0) {
            continue;
        }
        // An empty or all-blank search matches every track.
        if (query.empty() || LocalizedText::contains(track.title, query) ||
            LocalizedText::contains(track.genre, query)) {
            out.push_back(track);
        }
    }
    return out;
}

RadioRequest StudioMusicCatalog::audio(const RadioTrack& track, RadioLibrary::Done<QUrl> done) {
    // The comparison uses every field, so a copy from an earlier list that differs in any field is
    // refused.
    const bool listed = std::find(tracks_.begin(), tracks_.end(), track) != tracks_.end();
    if (!listed || !catalogURL_) {
        // Posted rather than called directly, so done never runs before audio returns. An empty
        // RadioRequest is returned in this case.
        loop_.post([done = std::move(done)] {
            done(RadioResult<QUrl>(Unexpected(RadioError::invalidCatalog())));
        });
        return {};
    }
    return library_->localAudio(track, *catalogURL_, std::move(done));
}

}  // namespace tess
