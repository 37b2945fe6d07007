/*
 * Tests the music-source menu picker against a harness-backed radio controller. Each test loads a
 * station directory or a personal folder by answering the harness's fake song-source requests,
 * then reads the picker's menu entries, label and symbol, or triggers entries and checks the
 * controller calls they cause. The helpers rebuild the menu before reading it, so each read
 * reflects the controller's state at that moment. Pending requests are answered by index and then
 * the harness is settled, so the order of request, answer and settle matters.
 */
#include "RadioViewHarness.h"

#include "radio/views/RadioMusicGroupPicker.h"
#include "radio/views/RadioViewStrings.h"
#include "radiolibrary/PersonalRadioMusic.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace tess::testing {
namespace {

namespace s = radio_view_strings;
using C = RadioController;

class RadioMusicGroupPickerTest : public ::testing::Test {
protected:
    // Separators become an em dash, so the expected lists can show where the separator sits among
    // the titles.
    QStringList entries() {
        picker.rebuildMenu();
        QStringList texts;
        for (QAction* action : picker.menu()->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
        }
        return texts;
    }
    // Returns the first action whose text matches exactly, or nullptr when no entry has that
    // title.
    QAction* entry(const QString& title) {
        picker.rebuildMenu();
        for (QAction* action : picker.menu()->actions()) {
            if (action->text() == title) {
                return action;
            }
        }
        return nullptr;
    }
    // Requests the catalog, answers the first directory request with the given stations and the
    // first catalogue request with a two-song catalogue, then settles; clearing completions leaves
    // later checks seeing only new ones.
    void loadDirectory(const std::vector<RadioStation>& stations) {
        h.radio().loadCatalog(RadioHarness::stationsURL());
        RadioStationDirectory directory;
        directory.stations = stations;
        FakeSongSource::answer(h.library.directories, 0,
                               RadioResult<RadioStationDirectory>(directory));
        FakeSongSource::answer(h.library.catalogues, 0,
                               RadioResult<RadioCatalog>(makeCatalogue(2)));
        h.settle();
        h.library.completes.clear();
    }
    // The import is answered with a personal catalog URL, and the newest catalogue request with a
    // two-song catalogue titled "Album", which the first test then expects as the picker's text.
    void usePersonal() {
        const QUrl copy =
            QUrl::fromLocalFile("/personal/22222222-2222-4222-8222-222222222222/catalog.json");
        h.radio().importMusicFolder("/music/album");
        FakeSongSource::answer(h.library.imports, 0,
                               RadioResult<PersonalImport>(PersonalImport{copy, 0}));
        FakeSongSource::answer(h.library.catalogues, h.library.catalogues.size() - 1,
                               RadioResult<RadioCatalog>(makeCatalogue(2, "Album")));
        h.settle();
        h.library.completes.clear();
    }

    RadioViewHarness h;
    // Declared after h, so h is constructed first and h.radio() and h.services exist when the
    // picker is built.
    RadioMusicGroupPicker picker{h.radio(), h.services};
};

// "all-music" sits second here, yet the expected entries list it first as "All music" and never by
// its own title.
const std::vector<RadioStation> kStations = {
    {"rock", "Rock", "Loud", "rock/catalog.json"},
    {"all-music", "Everything", "All of it", "all/catalog.json"},
    {"jazz", "Jazz", "Smooth", "jazz/catalog.json"}};

TEST_F(RadioMusicGroupPickerTest, EntriesFollowTheSourceAndTheStoredFolder) {
    loadDirectory(kStations);
    EXPECT_EQ(picker.accessibleName(), text(s::kMusicSourceAccessible));
    EXPECT_EQ(picker.symbol(), "antenna.radiowaves.left.and.right");
    // The all-music station shows once, as "All music"; no folder on record.
    EXPECT_EQ(entries(), (QStringList{"All music", "Rock", "Jazz", "Favorite songs", "—",
                                      text(s::kChooseMusicFolder), text(s::kShuffleSongs)}));
    for (QAction* action : picker.menu()->actions()) {
        if (action->text() != text(s::kShuffleSongs)) {
            EXPECT_FALSE(action->isChecked())
                << "no source is marked: " << action->text().toStdString();
        }
    }

    // The personal folder: the folder's title and icon, no stations, "My music folder".
    usePersonal();
    ASSERT_TRUE(h.radio().isPersonalMusic());
    EXPECT_EQ(picker.text(), "Album");
    EXPECT_EQ(picker.symbol(), "folder.badge.music.note");
    EXPECT_EQ(entries(), (QStringList{"All music", "Favorite songs", "—", "My music folder",
                                      text(s::kChooseMusicFolder), text(s::kShuffleSongs)}));
}

TEST_F(RadioMusicGroupPickerTest, EntriesCallTheControllerAndOnlyTheFolderStartsPlayback) {
    loadDirectory(kStations);
    // A station: chosen, not played.
    entry("Jazz")->trigger();
    ASSERT_FALSE(h.library.catalogues.empty());
    // The station's relative path is resolved against the library base, so "jazz/catalog.json"
    // becomes ".../library/jazz/catalog.json".
    EXPECT_EQ(h.library.catalogues.back().url.toString(),
              "https://radio.test/library/jazz/catalog.json");
    FakeSongSource::answer(h.library.catalogues, h.library.catalogues.size() - 1,
                           RadioResult<RadioCatalog>(makeCatalogue(2)));
    h.settle();
    h.library.completes.clear();
    EXPECT_EQ(h.radio().stationID(), "jazz");
    EXPECT_EQ(picker.text(), "Jazz");
    EXPECT_FALSE(h.radio().isActive());

    // The favorite songs: the label says so, with the antenna.
    entry(text(s::kFavoriteSongs))->trigger();
    h.settle();
    EXPECT_TRUE(h.radio().favoriteSongsOnly());
    EXPECT_EQ(picker.text(), text(s::kFavoriteSongs));
    EXPECT_EQ(picker.symbol(), "antenna.radiowaves.left.and.right");
    EXPECT_FALSE(h.radio().isActive());

    // My music folder starts playing once its catalogue has loaded.
    h.store->setString(PersonalRadioMusic::catalogKey,
                       "file:///personal/22222222-2222-4222-8222-222222222222/catalog.json");
    h.library.catalogues.clear();
    entry(text(s::kMyMusicFolder))->trigger();
    ASSERT_EQ(h.library.catalogues.size(), 1u);
    // Between the trigger and the catalogue answer the picker is disabled, and the answer
    // re-enables it.
    EXPECT_FALSE(picker.isEnabled()) << "the menu is disabled while a catalogue loads";
    FakeSongSource::answer(h.library.catalogues, 0, RadioResult<RadioCatalog>(makeCatalogue(2)));
    h.settle();
    EXPECT_TRUE(picker.isEnabled());
    EXPECT_TRUE(h.radio().isActive());
    EXPECT_TRUE(h.radio().isPersonalMusic());

    // Shuffle writes through at once.
    const bool shuffled = h.radio().shuffle();
    entry(text(s::kShuffleSongs))->trigger();
    EXPECT_EQ(h.radio().shuffle(), !shuffled);
    EXPECT_EQ(entry(text(s::kShuffleSongs))->isChecked(), !shuffled);
}

TEST_F(RadioMusicGroupPickerTest, ChoosingAFolderImportsItUnlessThePanelIsCancelled) {
    // With no panel answer the folder panel acts as cancelled, so a request is recorded but no
    // import follows.
    h.panelAnswer.reset();
    entry(text(s::kChooseMusicFolder))->trigger();
    // Queued events run before the panel requests are counted.
    QApplication::processEvents();
    ASSERT_EQ(h.panelRequests.size(), 1u);
    // A short title for the window bar; the explanation goes in the panel.
    EXPECT_EQ(h.panelRequests[0].title, text(s::kChooseMusicFolderTitle));
    EXPECT_EQ(h.panelRequests[0].message, text(s::kChooseMusicFolderPanel));
    EXPECT_TRUE(h.library.imports.empty());

    // A path answer makes the same entry import that folder, passed on as a local-file URL.
    h.panelAnswer = std::filesystem::path("/music/album");
    entry(text(s::kChooseMusicFolder))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(h.library.imports.size(), 1u);
    EXPECT_EQ(h.library.imports[0].url, QUrl::fromLocalFile("/music/album"));
}

}  // namespace
}  // namespace tess::testing
