#pragma once

#include "audio/SecurityScopedAccess.h"
#include "platform/MainLoop.h"
#include "radiolibrary/RadioLibrary.h"
#include "radiolibrary/RadioTrack.h"

#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tess {

// The song list behind the Studio's music picker: the complete catalogue of the radio's current
// source, sorted by title the way a file browser sorts names, filtered by a search text and the
// user's favorites, and the verified local file of a chosen song. Belongs to the main thread.
class StudioMusicCatalog : public QObject {
    Q_OBJECT

public:
    // `source`: an HTTPS station directory or catalogue, or a local "stations.json" or
    // "catalog.json". A local source is read from the folder its bookmark names when that
    // resolves (the folder may have moved), else from its own folder; access to that folder is
    // held while the catalogue lives. Without a library, one with the default cache folder is
    // made. Nothing is loaded yet.
    StudioMusicCatalog(const QUrl& source, const std::optional<Bookmark>& folderBookmark,
                       std::shared_ptr<RadioLibrary> library = nullptr,
                       MainLoop& loop = MainLoop::qt(), QObject* parent = nullptr);
    ~StudioMusicCatalog() override;

    const std::vector<RadioTrack>& tracks() const { return tracks_; }
    bool loading() const { return loading_; }
    const std::optional<std::string>& error() const { return error_; }
    const QUrl& source() const { return source_; }
    const std::optional<QUrl>& catalogURL() const { return catalogURL_; }
    const std::shared_ptr<RadioLibrary>& library() const { return library_; }

    // Loads the list again; does nothing while a load runs. A failure leaves the list as it was
    // and sets error(); a cancelled load sets nothing.
    void load();
    // Gives up a running load (the picker closed).
    void cancelLoad();

    // The tracks, in list order, that are favorites (when `favoritesOnly`; an empty set passes
    // nothing) and whose title or genre contains the trimmed search text, ignoring case and
    // accents.
    std::vector<RadioTrack> matching(const std::string& search, bool favoritesOnly,
                                     const std::set<std::string>& favoriteIds) const;

    // The verified local file of a listed track; an invalid catalogue for a track that is not in
    // the list as it is now. Reported on the main loop.
    RadioRequest audio(const RadioTrack& track, RadioLibrary::Done<QUrl> done);

Q_SIGNALS:
    void tracksChanged();
    void loadingChanged();
    void errorChanged();

private:
    void finishLoad(RadioResult<CompleteCatalog> result);
    void setLoading(bool loading);
    void setError(std::optional<std::string> error);

    std::shared_ptr<RadioLibrary> library_;
    MainLoop& loop_;
    QUrl source_;
    std::shared_ptr<SecurityScopedAccess> access_;
    std::vector<RadioTrack> tracks_;
    bool loading_ = false;
    std::optional<std::string> error_;
    std::optional<QUrl> catalogURL_;
    RadioRequest running_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tess
