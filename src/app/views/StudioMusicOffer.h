#pragma once

#include "audio/SecurityScopedAccess.h"

#include <QUrl>

#include <optional>
#include <set>
#include <string>

class QWidget;

namespace tess {

class RadioController;
class RadioLibrary;
class SoundtrackChoice;
class StudioMusicPicker;

// What Radio offers the Studio's music picker: its catalogue address and folder bookmark, the
// library it fetches through (so songs share its cache; none lets the picker make its own) and
// the ids of the user's favorite songs.
struct StudioMusicOffer {
    QUrl source;
    std::optional<Bookmark> folderBookmark;
    RadioLibrary* library = nullptr;
    std::set<std::string> favoriteIDs;

    static StudioMusicOffer of(const RadioController& radio);
};

// Shows the music picker over `anchor`'s window, unless it is up already; a picked song is
// installed through `choice`, and cancelling the picker also cancels that install. The picker
// closes on a click outside it, except while a song is being added. Returns the picker shown.
StudioMusicPicker* presentStudioMusicPicker(QWidget* anchor, const StudioMusicOffer& offer,
                                            SoundtrackChoice& choice);

}  // namespace tess
