// Radio over a real local library: the radio library reads the folder, songs are analysed on
// worker threads and play through a real audio controller on a silent output.

#include "RadioLibraryMaker.h"
#include "RadioRig.h"

#include <gtest/gtest.h>

namespace tess::testing {
namespace {

TEST(RadioEndToEndTest, PlaysALocalLibraryAndGivesTheSoundtrackBack) {
    const auto folder = freshFolder();
    writeSong(folder / "one.wav", 3.0, 1);
    writeSong(folder / "two.wav", 3.0, 2);
    const auto made = RadioLibraryMaker::make(folder, {});
    ASSERT_TRUE(made) << made.error();
    ASSERT_EQ(made->catalog.tracks.size(), 2u);

    RadioHarness h;  // the visualizer library and settings; the rest is real
    RadioRig rig(h);
    RadioController& radio = rig.radio;
    AudioController& audio = rig.audio;

    radio.loadCatalog(fileUrl(folder / "stations.json"),
                      std::make_shared<SecurityScopedAccess>(folder));
    ASSERT_TRUE(waitUntil([&] { return !radio.isCatalogLoading(); }));
    ASSERT_TRUE(radio.catalog()) << radio.status().toStdString();
    EXPECT_EQ(radio.status(), "2 songs · Ready to play");
    EXPECT_TRUE(h.store->contains(RadioController::kFolderBookmarkKey));

    radio.setShuffle(false);
    radio.start(0);
    ASSERT_TRUE(waitUntil([&] { return radio.currentIndex() == 0 && !radio.isLoading(); }))
        << radio.status().toStdString();
    const auto& first = made->catalog.tracks[0];
    EXPECT_EQ(audio.title().toStdString(), first.title);
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_FALSE(radio.segments().empty());
    EXPECT_FALSE(radio.sceneTitle().isEmpty());

    // The second song is prepared while the first plays; skipping installs it.
    radio.next();
    ASSERT_TRUE(waitUntil([&] { return radio.currentIndex() == 1 && !radio.isLoading(); }))
        << radio.status().toStdString();
    EXPECT_EQ(audio.title().toStdString(), made->catalog.tracks[1].title);

    radio.leave();
    EXPECT_FALSE(radio.isActive());
    EXPECT_FALSE(audio.selectedURL()) << "no soundtrack was chosen before Radio";
    EXPECT_FALSE(audio.isPlaying());
}

}  // namespace
}  // namespace tess::testing
