// The Studio's music picker over a local catalogue (and a loopback server where a download must
// stall): what it shows while loading, after a failure, with no matches and with songs; adding a
// song one at a time; and cancelling, which also stops the install.

#include "controls/StudioButton.h"
#include "radiolibrary/StudioMusicCatalog.h"
#include "studio/views/StudioMusicPicker.h"
#include "studio/views/StudioMusicRow.h"

#include "LoopbackHttpsServer.h"
#include "RadioTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tess {
namespace {

namespace fs = std::filesystem;
using Content = StudioMusicPicker::Content;
using testing::LoopbackHttpsServer;

// A song of the fixture catalogue: its file, title, genre and duration.
struct Song {
    // A file name under the fixture's library folder.
    const char* file;
    const char* title;
    const char* genre;
    // Seconds; the rows show it as minutes and seconds.
    double duration;
    // Passed to writeSong and trackFor. Rewriting a.wav with another number makes its bytes differ
    // from the track built here.
    int number;
};

// Blue Hour, index 1, is the song the favorite and add tests single out. Quiet Rooms runs past an
// hour.
constexpr Song kSongs[] = {
    {"a.wav", "Neon Drive", "Synthwave", 245.9, 1},
    {"b.wav", "Blue Hour", "Ambient", 59.0, 2},
    {"c.wav", "Quiet Rooms", "Piano", 3725.0, 3},
};

// What the installer was asked to do, and the answer it gives when told to.
struct FakeInstaller {
    // One install request as the picker made it. Keeping done lets a test answer the install
    // later, or never.
    struct Call {
        fs::path file;
        QString title;
        StudioMusicPicker::InstallDone done;
    };
    std::vector<Call> calls;
    // How often the picker called cancelInstall and close.
    int cancels = 0;
    int closes = 0;
};

class StudioMusicPickerTest : public ::testing::Test {
protected:
    // Every test starts from a new folder: a library caching under cache, the three songs written
    // under library, and a catalogue listing their tracks.
    void SetUp() override {
        folder_ = testing::freshFolder();
        library_ = std::make_shared<RadioLibrary>(testing::libraryOptions(folder_ / "cache"));
        for (const Song& song : kSongs) {
            testing::writeSong(folder_ / "library" / song.file, 0.2, song.number);
            // The track is built from the bytes just written, so it describes the file as stored.
            RadioTrack track = testing::trackFor(
                song.file, testing::readFile(folder_ / "library" / song.file), song.number);
            track.title = song.title;
            track.genre = song.genre;
            track.duration = song.duration;
            tracks_.push_back(track);
        }
        writeCatalogue(tracks_);
    }

    void writeCatalogue(const std::vector<RadioTrack>& tracks) {
        // Rewrites catalog.json with the given tracks; the failure test calls it again after
        // deleting the file so a retry can succeed.
        testing::writeFile(catalogueFile(), *RadioCatalog{1, "Studio", tracks}.encode());
    }
    fs::path catalogueFile() const { return folder_ / "library" / "catalog.json"; }

    std::unique_ptr<StudioMusicPicker> makePicker(const QUrl& source,
                                                  std::set<std::string> favorites = {}) {
        // install only records the request and never answers, so an add stays in progress until a
        // test calls done. cancelInstall and close just count.
        StudioMusicPicker::Sources sources{
            .source = source,
            .folderBookmark = std::nullopt,
            .library = library_,
            .favoriteIDs = std::move(favorites),
            .install =
                [this](const fs::path& file, const QString& title,
                       StudioMusicPicker::InstallDone done) {
                    installer_.calls.push_back({file, title, std::move(done)});
                },
            .cancelInstall = [this] { ++installer_.cancels; },
            .close = [this] { ++installer_.closes; }};
        auto picker = std::make_unique<StudioMusicPicker>(std::move(sources));
        // Shown at once, since the picker starts loading when shown, as the loading test checks.
        picker->show();
        return picker;
    }

    // A picker over the local catalogue, shown and loaded.
    std::unique_ptr<StudioMusicPicker> loadedPicker(std::set<std::string> favorites = {}) {
        auto picker = makePicker(testing::fileUrl(catalogueFile()), std::move(favorites));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(testing::waitUntil([&] { return !picker->catalog().loading(); }));
        return picker;
    }

    static QString text(const StudioMusicPicker& picker, const char* name) {
        return picker.findChild<QLabel*>(QString::fromUtf8(name))->text();
    }
    static bool shows(const StudioMusicPicker& picker, const char* name) {
        // Visibility relative to the picker, so the check does not depend on the window being on
        // screen.
        return picker.findChild<QWidget*>(QString::fromUtf8(name))->isVisibleTo(&picker);
    }
    static void click(StudioMusicPicker& picker, const char* name) {
        picker.findChild<QAbstractButton*>(QString::fromUtf8(name))->click();
    }
    static void clickFilter(StudioMusicPicker& picker, bool favorites) {
        click(picker, favorites ? "studioMusicFavorites" : "studioMusicAllSongs");
    }

    // Walks the fixture's tracks and keeps those whose row exists and is visible, sorted so cases
    // can list titles alphabetically.
    std::vector<std::string> visibleTitles(const StudioMusicPicker& picker) const {
        std::vector<std::string> titles;
        for (const RadioTrack& track : tracks_) {
            if (StudioMusicRow* row = picker.row(track.id); row && row->isVisibleTo(&picker)) {
                titles.push_back(track.title);
            }
        }
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    // at() throws for an index outside the three songs.
    const RadioTrack& track(int index) const { return tracks_.at(std::size_t(index)); }

    fs::path folder_;
    std::shared_ptr<RadioLibrary> library_;
    std::vector<RadioTrack> tracks_;
    FakeInstaller installer_;
};

// --- What the content area shows ---------------------------------------------------------------

TEST_F(StudioMusicPickerTest, ContentFollowsTheCatalogueFilterAndSearch) {
    // No row shown means the no-match state, whose texts depend on the filter.
    struct Case {
        const char* name;
        bool favoriteBlueHour;
        bool favoritesOnly;
        const char* search;
        std::vector<std::string> titles;  // the rows shown, sorted
    };
    const std::vector<std::string> every = {"Blue Hour", "Neon Drive", "Quiet Rooms"};
    // Search ignores surrounding spaces and letter case and matches title or genre ("piano" finds
    // Quiet Rooms by its genre). It combines with the favorites filter.
    const Case cases[] = {
        {"every song", false, false, "", every},
        {"spaces only", false, false, "   ", every},
        {"by genre", false, false, "piano", {"Quiet Rooms"}},
        {"by title", false, false, "  BLUE ", {"Blue Hour"}},
        {"no match", false, false, "zzz", {}},
        {"no favorites", false, true, "", {}},
        {"a favorite", true, true, "", {"Blue Hour"}},
        {"favorite not matching", true, true, "drive", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::string> favorites;
        if (c.favoriteBlueHour) {
            // Index 1 is Blue Hour.
            favorites.insert(track(1).id);
        }
        // A new picker per case, so filter and search start from their defaults.
        auto picker = loadedPicker(favorites);
        clickFilter(*picker, c.favoritesOnly);
        picker->searchField()->setText(QString::fromUtf8(c.search));
        EXPECT_EQ(visibleTitles(*picker), c.titles);
        if (!c.titles.empty()) {
            EXPECT_EQ(picker->content(), Content::list);
            continue;
        }
        EXPECT_EQ(picker->content(), Content::empty);
        EXPECT_EQ(text(*picker, "studioMusicNoMatchTitle"),
                  c.favoritesOnly ? QStringLiteral("No matching favorite songs")
                                  : QStringLiteral("No matching songs"));
        EXPECT_EQ(text(*picker, "studioMusicNoMatchHelp"),
                  c.favoritesOnly
                      ? QStringLiteral("Save songs with the heart in Radio, or choose All songs.")
                      : QStringLiteral("Try another search."));
    }
}

TEST_F(StudioMusicPickerTest, LoadsOnShowAndOffersTryAgainAfterAFailure) {
    // Without the catalogue file the load fails.
    fs::remove(catalogueFile());
    auto picker = makePicker(testing::fileUrl(catalogueFile()));
    // Right after show, before the load finishes, the content is loading.
    EXPECT_EQ(picker->content(), Content::loading);
    ASSERT_TRUE(testing::waitUntil([&] { return !picker->catalog().loading(); }));
    EXPECT_EQ(picker->content(), Content::error);
    ASSERT_TRUE(picker->catalog().error());
    EXPECT_EQ(text(*picker, "studioMusicFailure"),
              QString::fromStdString(*picker->catalog().error()));

    // The retry shows that it tries, for a moment at least, even when the answer comes at once.
    click(*picker, "studioMusicTryAgain");
    EXPECT_EQ(picker->content(), Content::loading);
    ASSERT_TRUE(testing::waitUntil([&] { return !picker->catalog().loading(); }));
    EXPECT_EQ(picker->content(), Content::loading);
    ASSERT_TRUE(testing::waitUntil([&] { return picker->content() != Content::loading; }));
    EXPECT_EQ(picker->content(), Content::error);

    // Restoring the file makes the next retry succeed with all three songs.
    writeCatalogue(tracks_);
    click(*picker, "studioMusicTryAgain");
    EXPECT_EQ(picker->content(), Content::loading);
    ASSERT_TRUE(testing::waitUntil([&] { return picker->content() != Content::loading; }));
    EXPECT_EQ(picker->content(), Content::list);
    EXPECT_EQ(visibleTitles(*picker).size(), 3u);
}

TEST_F(StudioMusicPickerTest, RowsNameTheSongAndShowGenreAndDuration) {
    // Neon Drive is a favorite, so its symbol differs from the others.
    auto picker = loadedPicker({track(0).id});
    struct Case {
        int index;
        const char* accessible;
        const char* detail;
    };
    const Case cases[] = {
        {0, "Use Neon Drive in Studio", "Synthwave \u00B7 4:05"},
        {1, "Use Blue Hour in Studio", "Ambient \u00B7 0:59"},
        {2, "Use Quiet Rooms in Studio", "Piano \u00B7 62:05"},
    };
    for (const Case& c : cases) {
        StudioMusicRow* row = picker->row(track(c.index).id);
        ASSERT_NE(row, nullptr);
        // Each row's object name ends with its track id, so rows can be found by name.
        EXPECT_EQ(row->objectName(),
                  QStringLiteral("studioMusicSong-") + QString::fromStdString(track(c.index).id));
        EXPECT_EQ(row->accessibleName(), QString::fromUtf8(c.accessible));
        EXPECT_EQ(row->detailText(), QString::fromUtf8(c.detail));
        EXPECT_FALSE(row->showsProgress());
    }
    const auto symbolOf = [&](int index) {
        return picker->row(track(index).id)
            ->findChild<QLabel*>(QStringLiteral("songSymbol"))
            ->property("symbol")
            .toString();
    };
    EXPECT_EQ(symbolOf(0), QStringLiteral("heart.fill"));
    EXPECT_EQ(symbolOf(1), QStringLiteral("music.note"));
}

TEST_F(StudioMusicPickerTest, TheClearButtonShowsOnlyWithASearch) {
    auto picker = loadedPicker();
    EXPECT_FALSE(shows(*picker, "clearStudioMusicSearch"));
    // Focus first, so the typed keys reach the field.
    picker->searchField()->setFocus();
    QTest::keyClicks(picker->searchField(), QStringLiteral("blue"));
    EXPECT_TRUE(shows(*picker, "clearStudioMusicSearch"));
    EXPECT_EQ(visibleTitles(*picker), std::vector<std::string>{"Blue Hour"});
    click(*picker, "clearStudioMusicSearch");
    EXPECT_TRUE(picker->searchField()->text().isEmpty());
    // Clearing also takes focus away from the field.
    EXPECT_FALSE(picker->searchField()->hasFocus());
    EXPECT_FALSE(shows(*picker, "clearStudioMusicSearch"));
    EXPECT_EQ(visibleTitles(*picker).size(), 3u);
}

// --- Adding a song ------------------------------------------------------------------------------

TEST_F(StudioMusicPickerTest, AddingFetchesTheSongInstallsItAndCloses) {
    auto picker = loadedPicker();
    // Clicking a row starts adding that song: the picker records its id and shows progress on that
    // row and the preparing note.
    picker->row(track(1).id)->click();
    EXPECT_EQ(picker->adding(), std::optional<std::string>(track(1).id));
    EXPECT_TRUE(picker->row(track(1).id)->showsProgress());
    EXPECT_TRUE(shows(*picker, "studioMusicPreparing"));

    // A second song while the first is on its way does nothing.
    picker->row(track(0).id)->click();
    EXPECT_EQ(picker->adding(), std::optional<std::string>(track(1).id));
    // The ignored row shows no progress either.
    EXPECT_FALSE(picker->row(track(0).id)->showsProgress());

    ASSERT_TRUE(testing::waitUntil([&] { return !installer_.calls.empty(); }));
    ASSERT_EQ(installer_.calls.size(), 1u);
    EXPECT_EQ(installer_.calls[0].title, QStringLiteral("Blue Hour"));
    // The installer receives a file with the same bytes as the library's b.wav, along with the
    // song's title.
    EXPECT_EQ(testing::readFile(installer_.calls[0].file),
              testing::readFile(folder_ / "library" / "b.wav"));
    EXPECT_EQ(installer_.closes, 0) << "closes only once installed";

    // An empty answer means the install succeeded, which closes the sheet once.
    installer_.calls[0].done(std::nullopt);
    EXPECT_EQ(installer_.closes, 1);
    EXPECT_FALSE(picker->adding());
    EXPECT_FALSE(picker->error());
    // A finished install needs no cancel.
    EXPECT_EQ(installer_.cancels, 0);
}

TEST_F(StudioMusicPickerTest, AFailedAddKeepsTheSheetOpenWithItsMessageUntilTheNextAdd) {
    // The first song's file no longer matches its digest; the second installs with an error.
    testing::writeSong(folder_ / "library" / "a.wav", 0.2, 99);
    auto picker = loadedPicker();
    picker->row(track(0).id)->click();
    // The add ends without reaching the installer, and the integrity error appears in the
    // studioMusicError label.
    ASSERT_TRUE(testing::waitUntil([&] { return !picker->adding(); }));
    EXPECT_EQ(picker->error(), std::optional<QString>(
                                   QString::fromStdString(RadioError::integrity().description())));
    EXPECT_TRUE(shows(*picker, "studioMusicError"));
    EXPECT_EQ(text(*picker, "studioMusicError"), *picker->error());
    EXPECT_TRUE(installer_.calls.empty());

    // The message stays until the next add starts.
    picker->row(track(1).id)->click();
    EXPECT_FALSE(picker->error()) << "a new add clears the message";
    EXPECT_FALSE(shows(*picker, "studioMusicError"));
    ASSERT_TRUE(testing::waitUntil([&] { return !installer_.calls.empty(); }));
    // A message from the installer becomes the picker's error. The sheet stays open and the row's
    // progress is gone.
    installer_.calls[0].done(QStringLiteral("The soundtrack could not be prepared."));
    EXPECT_EQ(picker->error(), std::optional<QString>(QStringLiteral("The soundtrack could not be "
                                                                     "prepared.")));
    EXPECT_FALSE(picker->adding());
    EXPECT_FALSE(picker->row(track(1).id)->showsProgress());
    EXPECT_EQ(installer_.closes, 0);
}

TEST_F(StudioMusicPickerTest, ASongThatLeftTheCatalogueIsRefused) {
    auto picker = loadedPicker();
    // A song the list does not hold as it is, as from a stale list.
    RadioTrack changed = track(2);
    changed.title = "Renamed";
    // add is called directly with a track whose title differs from the loaded one, and it is
    // refused with the invalid-catalogue error.
    picker->add(changed);
    ASSERT_TRUE(testing::waitUntil([&] { return !picker->adding(); }));
    EXPECT_EQ(
        picker->error(),
        std::optional<QString>(QString::fromStdString(RadioError::invalidCatalog().description())));
}

// --- Cancelling ---------------------------------------------------------------------------------

TEST_F(StudioMusicPickerTest, CancelDuringTheDownloadClosesWithoutInstalling) {
    // A loopback server gives a download that stops partway, so a cancel can land while it is
    // still running.
    LoopbackHttpsServer server;
    const QByteArray song =
        QByteArray::fromStdString(testing::readFile(folder_ / "library" / "a.wav"));
    RadioTrack remote = testing::trackFor("a.wav", song.toStdString(), 1);
    server.serve("/catalog.json", LoopbackHttpsServer::Reply::of(QByteArray::fromStdString(
                                      *RadioCatalog{1, "Remote", {remote}}.encode())));
    // stallAfter makes the song's reply stop; the test waits for server.stalled() before
    // cancelling.
    server.serve("/a.wav", LoopbackHttpsServer::Reply::of(song).stallAfter(100));
    auto picker = makePicker(server.url("/catalog.json"));
    ASSERT_TRUE(testing::waitUntil([&] { return !picker->catalog().loading(); }));
    ASSERT_NE(picker->row(remote.id), nullptr);

    picker->row(remote.id)->click();
    ASSERT_TRUE(testing::waitUntil([&] { return server.stalled() > 0; }));
    click(*picker, "cancelStudioMusic");
    // Cancel closes the sheet at once and clears the add.
    EXPECT_EQ(installer_.closes, 1);
    EXPECT_FALSE(picker->adding());
    // The download is given up: its partial file goes, and nothing reaches the installer.
    const auto cacheIsEmpty = [&] {
        // The cache folder also counts as empty if it was never made.
        return !fs::exists(folder_ / "cache") || fs::is_empty(folder_ / "cache");
    };
    // Up to 10 s for the partial download to be removed.
    EXPECT_TRUE(testing::waitUntil(cacheIsEmpty, std::chrono::seconds(10)));
    // A short wait, so a late install call would have arrived before the check that there is none.
    QTest::qWait(100);
    EXPECT_TRUE(installer_.calls.empty());
    EXPECT_FALSE(picker->error());
}

TEST_F(StudioMusicPickerTest, CancelDuringTheInstallStopsItAndIgnoresItsLateAnswer) {
    auto picker = loadedPicker();
    picker->row(track(0).id)->click();
    ASSERT_TRUE(testing::waitUntil([&] { return !installer_.calls.empty(); }));

    // From outside the sheet stays while a song is added; Cancel still works.
    picker->dismissFromOutside();
    EXPECT_EQ(installer_.closes, 0);
    click(*picker, "cancelStudioMusic");
    // Cancel during the install asks the installer to stop, then closes.
    EXPECT_EQ(installer_.cancels, 1);
    EXPECT_EQ(installer_.closes, 1);
    EXPECT_FALSE(picker->adding());

    // The cancelled install's late failure neither sets an error nor closes again.
    installer_.calls[0].done(QStringLiteral("The import was cancelled."));
    EXPECT_FALSE(picker->error());
    EXPECT_EQ(installer_.closes, 1);
}

TEST_F(StudioMusicPickerTest, HidingTheSheetStopsTheAdditionToo) {
    auto picker = loadedPicker();
    picker->row(track(0).id)->click();
    ASSERT_TRUE(testing::waitUntil([&] { return !installer_.calls.empty(); }));
    // Hiding cancels the install like the Cancel button does, but without closing.
    picker->hide();
    EXPECT_EQ(installer_.cancels, 1);
    EXPECT_FALSE(picker->adding());
    installer_.calls[0].done(std::nullopt);
    EXPECT_EQ(installer_.closes, 0) << "a stopped install's answer is not acted on";

    // Idle, the sheet closes from outside.
    picker->show();
    // With no add in progress, a dismissal from outside closes.
    picker->dismissFromOutside();
    EXPECT_EQ(installer_.closes, 1);
}

}  // namespace
}  // namespace tess
