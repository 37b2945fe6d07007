#pragma once

#include "radiolibrary/RadioLibrary.h"

#include <filesystem>
#include <optional>

namespace tess {

// The radio library operations Radio uses. Results arrive on the main loop; a request that was
// cancelled may still report (a Cancellation or a late value). Tests release results in the order
// they choose through a fake of it.
class RadioSongSource {
public:
    template <class T>
    using Done = RadioLibrary::Done<T>;

    virtual ~RadioSongSource() = default;

    virtual RadioRequest catalog(const QUrl& url, Done<RadioCatalog> done) = 0;
    virtual RadioRequest stations(const QUrl& url, Done<RadioStationDirectory> done) = 0;
    virtual RadioRequest completeCatalog(const QUrl& url, Done<CompleteCatalog> done) = 0;
    virtual RadioRequest localAudio(const RadioTrack& track, const QUrl& catalogURL,
                                    Done<QUrl> done) = 0;
    virtual RadioRequest importMusicFolder(const std::filesystem::path& folder,
                                           const std::filesystem::path& root,
                                           Done<PersonalImport> done) = 0;
    virtual void removePersonalCopy(const std::optional<QUrl>& catalog,
                                    const std::filesystem::path& root) = 0;
    // The library behind these operations when it is the application's own, so that others can
    // share its audio cache; none for a source that only stands in for it.
    virtual RadioLibrary* sharedLibrary() { return nullptr; }
};

// The application's radio library.
class RadioLibrarySource final : public RadioSongSource {
public:
    explicit RadioLibrarySource(RadioLibrary& library) : library_(library) {}

    RadioLibrary& library() const { return library_; }

    RadioRequest catalog(const QUrl& url, Done<RadioCatalog> done) override {
        return library_.catalog(url, std::move(done));
    }
    RadioRequest stations(const QUrl& url, Done<RadioStationDirectory> done) override {
        return library_.stations(url, std::move(done));
    }
    RadioRequest completeCatalog(const QUrl& url, Done<CompleteCatalog> done) override {
        return library_.completeCatalog(url, std::move(done));
    }
    RadioRequest localAudio(const RadioTrack& track, const QUrl& catalogURL,
                            Done<QUrl> done) override {
        return library_.localAudio(track, catalogURL, std::move(done));
    }
    RadioRequest importMusicFolder(const std::filesystem::path& folder,
                                   const std::filesystem::path& root,
                                   Done<PersonalImport> done) override {
        return library_.importMusicFolder(folder, root, std::move(done));
    }
    void removePersonalCopy(const std::optional<QUrl>& catalog,
                            const std::filesystem::path& root) override {
        library_.removePersonalCopy(catalog, root);
    }
    RadioLibrary* sharedLibrary() override { return &library_; }

private:
    RadioLibrary& library_;
};

}  // namespace tess
