// The Studio's music picker as the main window presents it: a picked song becomes the Studio
// soundtrack, and a cancel while it is being installed leaves the soundtrack and the music
// folder as they were.

#include "app/MainShell.h"
#include "app/SoundtrackChoice.h"
#include "app/views/StudioMusicOffer.h"
#include "audio/AudioController.h"
#include "platform/views/SheetHost.h"
#include "radiolibrary/RadioCatalog.h"
#include "studio/StudioStore.h"
#include "studio/views/StudioMusicPicker.h"
#include "studio/views/StudioMusicRow.h"

#include "RadioTestSupport.h"
#include "ScriptedFilePanels.h"
#include "ShellHarness.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace tess {
namespace {

namespace fs = std::filesystem;

// Lists every regular file at any depth under `folder`. A folder that does not exist gives an
// empty list.
std::vector<fs::path> filesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    return files;
}

class StudioMusicOfferTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    // The members are initialised in declaration order. `choice_` needs `shell_` and `panels_`,
    // and it copies picked songs into the StudioMusic subfolder of the fresh folder.
    StudioMusicOfferTest()
        : folder_(testing::freshFolder()),
          shell_(controllers()),
          choice_(shell_, panels_, folder_ / "StudioMusic"),
          library_(testing::libraryOptions(folder_ / "cache")) {
        // Builds a one-track library: a written song file and a catalog whose single track is that
        // song, titled "Night Drive".
        testing::writeSong(folder_ / "library" / "song.wav", 1.0, 4);
        track_ = testing::trackFor("song.wav", testing::readFile(folder_ / "library" / "song.wav"));
        track_.title = "Night Drive";
        testing::writeFile(folder_ / "library" / "catalog.json",
                           *RadioCatalog{1, "Studio", {track_}}.encode());
        window_.resize(900, 760);
        window_.show();
    }

    // The offer reads the catalog from a file URL, with no folder bookmark and no favourites. The
    // picker is returned only once the track's row has been listed.
    StudioMusicPicker* present() {
        const StudioMusicOffer offer{
            .source = testing::fileUrl(folder_ / "library" / "catalog.json"),
            .folderBookmark = std::nullopt,
            .library = &library_,
            .favoriteIDs = {}};
        StudioMusicPicker* picker = presentStudioMusicPicker(&window_, offer, choice_);
        EXPECT_TRUE(testing::waitUntil([&] { return picker->row(track_.id) != nullptr; }));
        return picker;
    }

    SheetHost& host() { return *SheetHost::of(&window_); }

    fs::path folder_;
    testing::ScriptedFilePanels panels_;
    MainShell shell_;
    SoundtrackChoice choice_;
    RadioLibrary library_;
    RadioTrack track_;
    QWidget window_;
};

TEST_F(StudioMusicOfferTest, APickedSongBecomesTheStudioSoundtrackAndTheSheetCloses) {
    StudioMusicPicker* picker = present();
    EXPECT_EQ(host().topSheet(), picker);
    // Presenting again while the picker is up returns the same picker and adds no second sheet.
    EXPECT_EQ(present(), picker) << "one picker at a time";
    EXPECT_EQ(host().sheetCount(), 1);

    picker->row(track_.id)->click();
    ASSERT_TRUE(testing::waitUntil([&] { return audio.selectedURL().has_value(); }));
    EXPECT_EQ(audio.title(), QStringLiteral("Night Drive"));
    // The song is copied into a subfolder of StudioMusic, so the selected file's grandparent is
    // that folder.
    EXPECT_EQ(audio.selectedURL()->parent_path().parent_path(), folder_ / "StudioMusic");
    EXPECT_TRUE(studio->isStudio());
    EXPECT_FALSE(host().hasSheet());
}

TEST_F(StudioMusicOfferTest, CancelWhileInstallingLeavesTheSoundtrackAndNoCopy) {
    ASSERT_TRUE(loadSong());
    const auto before = audio.selectedURL();
    StudioMusicPicker* picker = present();
    picker->row(track_.id)->click();
    // The test waits until the copy is under way, so that the cancel below lands during the
    // import.
    ASSERT_TRUE(testing::waitUntil([&] { return choice_.isImporting(); }));

    // A click beside the sheet does not close it while the song is on its way.
    QTest::mouseClick(picker->parentWidget()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(host().topSheet(), picker);

    picker->findChild<QAbstractButton*>(QStringLiteral("cancelStudioMusic"))->click();
    EXPECT_FALSE(host().hasSheet());
    ASSERT_TRUE(testing::waitUntil([&] { return !choice_.isImporting(); }));
    // This lets any results queued by the ended import arrive before the soundtrack is checked.
    QApplication::processEvents();
    EXPECT_EQ(audio.selectedURL(), before);
    EXPECT_FALSE(studio->isStudio());
    // The cancelled import leaves no file behind, not even a partial copy.
    EXPECT_TRUE(filesUnder(folder_ / "StudioMusic").empty());
}

}  // namespace
}  // namespace tess
