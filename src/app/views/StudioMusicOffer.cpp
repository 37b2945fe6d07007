/*
 * Gathers what Radio offers the music picker and shows that picker as a sheet.
 * StudioMusicOffer::of copies Radio's source, folder bookmark and library pointer, and collects
 * the favorite songs' track ids into a set, so a song listed twice counts once.
 * presentStudioMusicPicker reuses a picker already shown on the anchor's sheet host; otherwise it
 * builds one whose installs and cancels go to the soundtrack choice and whose closing goes to the
 * host.
 */
#include "app/views/StudioMusicOffer.h"

#include "app/SoundtrackChoice.h"
#include "platform/views/SheetHost.h"
#include "radio/RadioController.h"
#include "studio/views/StudioMusicPicker.h"

#include <QPointer>

#include <memory>

namespace tess {

StudioMusicOffer StudioMusicOffer::of(const RadioController& radio) {
    StudioMusicOffer offer{.source = radio.studioMusicSource(),
                           .folderBookmark = radio.studioMusicFolderBookmark(),
                           .library = radio.studioMusicLibrary(),
                           .favoriteIDs = {}};
    for (const FavoriteRadioSong& favorite : radio.favoriteSongs()) {
        offer.favoriteIDs.insert(favorite.track.id);
    }
    return offer;
}

StudioMusicPicker* presentStudioMusicPicker(QWidget* anchor, const StudioMusicOffer& offer,
                                            SoundtrackChoice& choice) {
    SheetHost* host = SheetHost::of(anchor);
    // The first sheet that is a picker is returned as is, so a second request shows no second
    // picker.
    for (int i = 0; i < host->sheetCount(); ++i) {
        if (auto* shown = qobject_cast<StudioMusicPicker*>(host->sheetAt(i))) {
            return shown;
        }
    }
    // The callbacks are made before the picker exists, so they share this holder; the QPointer
    // turns null once the picker is destroyed, and a later close or outside click then does
    // nothing.
    auto picker = std::make_shared<QPointer<StudioMusicPicker>>();
    // The library pointer is wrapped with an empty owner through the aliasing constructor, so the
    // shared_ptr never deletes it.
    StudioMusicPicker::Sources sources{
        .source = offer.source,
        .folderBookmark = offer.folderBookmark,
        // Radio owns its library and outlives the window, so the picker only borrows it.
        .library = offer.library != nullptr ? std::shared_ptr<RadioLibrary>(
                                                  std::shared_ptr<RadioLibrary>(), offer.library)
                                            : nullptr,
        .favoriteIDs = offer.favoriteIDs,
        .install =
            [&choice](const std::filesystem::path& file, const QString& title,
                      StudioMusicPicker::InstallDone done) {
                // `choice` is captured by reference, so it must outlive the picker.
                choice.importLibrarySong(file, title, std::move(done));
            },
        .cancelInstall = [&choice] { choice.cancelImport(); },
        .close =
            [host, picker] {
                if (*picker) {
                    host->dismiss(*picker);
                }
            },
    };
    *picker = new StudioMusicPicker(std::move(sources));
    // The picker is presented before the outside-click rule is attached to it.
    host->present(*picker);
    host->dismissOnOutsideClick(*picker, [picker] {
        if (*picker) {
            (*picker)->dismissFromOutside();
        }
    });
    return *picker;
}

}  // namespace tess
