// The Studio's music list (loading, order, filtering, a chosen song's file) and the copies of
// chosen songs.

#include "radiolibrary/StagingFolder.h"
#include "radiolibrary/StudioMusicCatalog.h"
#include "radiolibrary/StudioMusicStorage.h"

#include "AudioTestSupport.h"
#include "LoopbackHttpsServer.h"
#include "RadioLibraryMaker.h"
#include "RadioTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackHttpsServer;
using Reply = LoopbackHttpsServer::Reply;

// Builds a listed track for tests that care only about id, title and genre. trackFor gives it an
// id from n % 10 and the digest and size of the one-byte content "x", and no song<n>.wav file is
// ever written. Because the id depends only on n, listed(n, "", "").id finds the same track again.
RadioTrack listed(int n, const std::string& title, const std::string& genre) {
    RadioTrack track = testing::trackFor("song" + std::to_string(n) + ".wav", "x", n);
    track.title = title;
    track.genre = genre;
    return track;
}

std::string catalogueText(const std::vector<RadioTrack>& tracks) {
    // Catalogue version 1 named "Studio". The result of encode is dereferenced, so encoding these
    // tracks is taken to succeed.
    return *RadioCatalog{1, "Studio", tracks}.encode();
}

class StudioMusic : public ::testing::Test {
protected:
    // Each test gets its own folder. The library caches in folder/cache and trusts the loopback
    // server's authority, which the HTTPS load test needs.
    void SetUp() override {
        folder_ = testing::freshFolder();
        library_ = std::make_shared<RadioLibrary>(testing::libraryOptions(folder_ / "cache"));
    }

    // Writes the catalogue to library/catalog.json, opens it by file URL with no bookmark, and
    // waits for the load to end. EXPECT rather than ASSERT lets the helper still return the
    // catalogue after a timeout, so the caller's own checks can report what was loaded.
    std::unique_ptr<StudioMusicCatalog> catalogueOf(const std::vector<RadioTrack>& tracks) {
        testing::writeFile(folder_ / "library" / "catalog.json", catalogueText(tracks));
        auto catalog = std::make_unique<StudioMusicCatalog>(
            testing::fileUrl(folder_ / "library" / "catalog.json"), std::nullopt, library_);
        catalog->load();
        EXPECT_TRUE(testing::waitUntil([&] { return !catalog->loading(); }));
        return catalog;
    }

    static std::vector<std::string> titles(const std::vector<RadioTrack>& tracks) {
        std::vector<std::string> out;
        for (const RadioTrack& t : tracks) {
            out.push_back(t.title);
        }
        return out;
    }

    // Scratch folder of the current test; the library, the cache and any moved catalogue live
    // below it.
    fs::path folder_;
    std::shared_ptr<RadioLibrary> library_;
};

// Case is ignored, and digits compare by value, so "alpha 2" comes before "alpha 10".
TEST_F(StudioMusic, TracksAreSortedLikeAFileBrowserKeepingEqualTitlesInOrder) {
    const auto catalog =
        catalogueOf({listed(1, "beta", "Pop"), listed(2, "Alpha", "Rock"),
                     listed(3, "alpha 10", "Jazz"), listed(4, "alpha 2", "Pop"),
                     listed(5, "Beta", "First equal"), listed(6, "beta", "Second")});
    ASSERT_FALSE(catalog->error()) << *catalog->error();
    EXPECT_EQ(titles(catalog->tracks()),
              (std::vector<std::string>{"Alpha", "alpha 2", "alpha 10", "beta", "Beta", "beta"}));
    // Position 3 holds track 1 and position 5 holds track 6. Titles that are equal apart from case
    // therefore kept their catalogue order 1, 5, 6.
    EXPECT_EQ(catalog->tracks()[3].id, listed(1, "", "").id);
    EXPECT_EQ(catalog->tracks()[5].id, listed(6, "", "").id);
    EXPECT_EQ(catalog->catalogURL(), testing::fileUrl(folder_ / "library" / "catalog.json"));
}

// The search is trimmed, and case and accents are folded on both sides: "cafe" finds the genre
// "Café" and "EVA" finds "Évasion". Results come back sorted by title, so "Évasion" leads.
TEST_F(StudioMusic, MatchingByTitleOrGenreIgnoringCaseAndAccentsWithinFavorites) {
    const auto catalog = catalogueOf({listed(1, "Rock Anthem", "Pop"), listed(2, "Quiet", "rock"),
                                      listed(3, "Morning", "Café"), listed(4, "Évasion", "Jazz")});
    const std::set<std::string> none;
    const std::set<std::string> favorites = {listed(2, "", "").id, listed(3, "", "").id};
    // ids is held by reference, and both none and favorites outlive the cases array.
    struct Case {
        const char* search;
        bool favoritesOnly;
        const std::set<std::string>& ids;
        std::vector<std::string> expected;
    };
    // With favoritesOnly, an empty id set gives no tracks rather than all of them. The search
    // still applies within the favourites, so "rock" there finds only "Quiet", by its genre.
    const Case cases[] = {
        {"", false, none, {"Évasion", "Morning", "Quiet", "Rock Anthem"}},
        {" \n ", false, none, {"Évasion", "Morning", "Quiet", "Rock Anthem"}},
        {"  ROCK \t", false, none, {"Quiet", "Rock Anthem"}},
        {"cafe", false, none, {"Morning"}},
        {"EVA", false, none, {"Évasion"}},
        {"rock", true, favorites, {"Quiet"}},
        {"", true, favorites, {"Morning", "Quiet"}},
        {"", true, none, {}},
        {"zzz", false, none, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(titles(catalog->matching(c.search, c.favoritesOnly, c.ids)), c.expected)
            << '"' << c.search << '"';
    }
}

// A track is matched against the loaded list as a whole. The same track with only its title
// changed is refused as invalidCatalog, and so is any track asked of a catalogue that has not
// loaded.
TEST_F(StudioMusic, AudioOfAListedTrackAndRefusalOfOthers) {
    testing::writeSong(folder_ / "library" / "a.wav", 0.3, 1);
    // Reads the song back so the track's digest and size describe the bytes actually on disk.
    RadioTrack song = testing::trackFor("a.wav", testing::readFile(folder_ / "library" / "a.wav"));
    const auto catalog = catalogueOf({song});
    const auto got = testing::await<QUrl>([&](auto done) { return catalog->audio(song, done); });
    ASSERT_TRUE(got) << testing::kindOf(got.error());
    EXPECT_EQ(testing::readFile(got->toLocalFile().toStdString()),
              testing::readFile(folder_ / "library" / "a.wav"));

    RadioTrack changed = song;
    changed.title = "Another title";
    const auto refused =
        testing::await<QUrl>([&](auto done) { return catalog->audio(changed, done); });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), RadioFailure(RadioError::invalidCatalog()));

    // This catalogue was never loaded, so audio must refuse even a track that the file lists.
    StudioMusicCatalog unloaded(testing::fileUrl(folder_ / "library" / "catalog.json"),
                                std::nullopt, library_);
    const auto early = testing::await<QUrl>([&](auto done) { return unloaded.audio(song, done); });
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error(), RadioFailure(RadioError::invalidCatalog()));
}

// The catalogue exists only in moved/, while the URL given names old/. source() must already
// follow the bookmark before any load, and it keeps the file name catalog.json.
TEST_F(StudioMusic, ReadsALocalLibraryFromWhereItsBookmarkSaysItMoved) {
    testing::writeFile(folder_ / "moved" / "catalog.json", catalogueText({listed(1, "Moved", "")}));
    const SecurityScopedAccess access(folder_ / "moved");
    const auto bookmark = access.readOnlyBookmark();
    ASSERT_TRUE(bookmark) << bookmark.error();
    StudioMusicCatalog catalog(testing::fileUrl(folder_ / "old" / "catalog.json"), *bookmark,
                               library_);
    EXPECT_EQ(catalog.source(), testing::fileUrl(folder_ / "moved" / "catalog.json"));
    catalog.load();
    ASSERT_TRUE(testing::waitUntil([&] { return !catalog.loading(); }));
    EXPECT_EQ(titles(catalog.tracks()), std::vector<std::string>{"Moved"});
}

TEST_F(StudioMusic, LoadsDoNotOverlapFailuresKeepTheListAndCancellationSaysNothing) {
    LoopbackHttpsServer server;
    const QByteArray good = QByteArray::fromStdString(catalogueText({listed(1, "One", "")}));
    server.serve("/catalog.json", Reply::of(good));
    StudioMusicCatalog catalog(server.url("/catalog.json"), std::nullopt, library_);
    int loadingChanges = 0;
    QObject::connect(&catalog, &StudioMusicCatalog::loadingChanged, [&] { ++loadingChanges; });

    // A second load while one runs is ignored. The server sees one request, and loadingChanged
    // fires twice: once when the load starts and once when it ends.
    catalog.load();
    catalog.load();
    EXPECT_TRUE(catalog.loading());
    ASSERT_TRUE(testing::waitUntil([&] { return !catalog.loading(); }));
    EXPECT_EQ(server.requests("/catalog.json"), 1);
    EXPECT_EQ(loadingChanges, 2);
    EXPECT_EQ(titles(catalog.tracks()), std::vector<std::string>{"One"});

    // A failed load sets error to the download description and keeps the list from the last good
    // load.
    server.serve("/catalog.json", Reply::of("gone", 404));
    catalog.load();
    ASSERT_TRUE(testing::waitUntil([&] { return !catalog.loading(); }));
    EXPECT_EQ(catalog.error(), std::optional<std::string>(RadioError::download().description()));
    EXPECT_EQ(titles(catalog.tracks()), std::vector<std::string>{"One"});

    // This reply stalls partway, so the test can cancel while the load is in flight. Waiting for
    // stalled() ensures the request really reached the server before cancelling.
    server.serve("/catalog.json", Reply::of(good).stallAfter(5));
    catalog.load();
    EXPECT_FALSE(catalog.error());  // cleared while the new load runs
    ASSERT_TRUE(testing::waitUntil([&] { return server.stalled() > 0; }));
    catalog.cancelLoad();
    // Cancelling ends loading with no error and leaves the earlier list intact.
    ASSERT_TRUE(testing::waitUntil([&] { return !catalog.loading(); }, std::chrono::seconds(60)));
    EXPECT_FALSE(catalog.error());
    EXPECT_EQ(titles(catalog.tracks()), std::vector<std::string>{"One"});
}

// Each "/" and ":" becomes a space, so "AC/DC: " yields two spaces, and the "!" does not survive.
// A title with nothing usable falls back to "Soundtrack". Leading dots and slashes are dropped,
// which removes both "../" steps and the dot of ".hidden". Surrounding whitespace is trimmed, and
// a tab turns into a space.
TEST(StudioMusicStorage, NamesComeFromTheTitle) {
    const std::string hundredFifty(150, 'a');
    const std::string cjk = [] {
        std::string out;
        for (int i = 0; i < 100; ++i) {
            out += "\xE6\x9B\xB2";  // 曲, three bytes
        }
        return out;
    }();
    struct Case {
        std::string title;
        std::string name;
    };
    // Names are cut to 100 characters, and the trailing space left by the cut is trimmed, so 99
    // b's, a space and 20 c's give 99 b's. The CJK case shows a byte limit as well: 66 three-byte
    // characters (198 bytes) fit under it, and 67 (201 bytes) do not.
    const Case cases[] = {
        {"AC/DC: Live!", "AC DC  Live"},
        {"???", "Soundtrack"},
        {"", "Soundtrack"},
        {"  My Song (Live) - take_2 \n", "My Song (Live) - take_2"},
        {"../../etc/passwd", "etc passwd"},
        {".hidden", "hidden"},
        {"Caf\xC3\xA9 \xD9\xA3", "Caf\xC3\xA9 \xD9\xA3"},  // letters and digits of any script
        {"e\xCC\x81t\xC3\xA9", "e\xCC\x81t\xC3\xA9"},      // a combining mark stays with its letter
        {"tab\there", "tab here"},
        {hundredFifty, std::string(100, 'a')},
        {std::string(99, 'b') + " " + std::string(20, 'c'), std::string(99, 'b')},
        // 100 characters of three bytes each: cut to 66 whole characters (198 bytes).
        {cjk, cjk.substr(0, 198)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StudioMusicStorage::fileName(c.title), c.name) << c.title;
    }
}

// Copies of the same source under the same title land in separate UUID-named folders below studio.
// Both therefore keep the name "My Song.m4a" without clashing.
TEST(StudioMusicStorage, EachCopyGetsItsOwnFolderAndFailuresLeaveNothing) {
    const fs::path base = testing::freshFolder();
    testing::writeFile(base / "cache" / "song.m4a", "audio bytes");
    const fs::path studio = base / "StudioMusic";
    const auto first = StudioMusicStorage::copy(base / "cache" / "song.m4a", "My Song", studio);
    const auto second = StudioMusicStorage::copy(base / "cache" / "song.m4a", "My Song", studio);
    ASSERT_TRUE(first) << first.error().message;
    ASSERT_TRUE(second);
    EXPECT_EQ(first->filename(), "My Song.m4a");
    EXPECT_EQ(first->parent_path().parent_path(), studio);
    EXPECT_TRUE(isUuidText(first->parent_path().filename().string()));
    EXPECT_NE(first->parent_path(), second->parent_path());
    EXPECT_EQ(testing::readFile(*first), "audio bytes");

    testing::writeFile(base / "cache" / "plain", "x");
    // A source with no extension gives a copy named by the title alone.
    const auto bare = StudioMusicStorage::copy(base / "cache" / "plain", "Bare", studio);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->filename(), "Bare");

    const fs::path other = base / "Other";
    // A missing source fails with a message. namesIn gives an empty list whether other was never
    // made or was left empty, so this checks that no trace of the failed copy remains.
    const auto missing = StudioMusicStorage::copy(base / "cache" / "gone.m4a", "Gone", other);
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().message.empty());
    EXPECT_TRUE(testing::namesIn(other).empty());
}

// The song cache names songs by their catalogue, which may be wrong; the copy a project names and
// the user sees says what the content really is.
TEST(StudioMusicStorage, CopiesTakeTheExtensionOfTheFormatTheyReallyAre) {
    const fs::path base = testing::freshFolder();
    const fs::path studio = base / "StudioMusic";
    const struct {
        const char* fixture;
        const char* extension;
    } cases[] = {
        {"sine-44k-mono.ogg", ".ogg"},   {"sine-48k-mono.opus", ".opus"},
        {"sine-44k-stereo.mp3", ".mp3"}, {"sine-48k-stereo.m4a", ".m4a"},
        {"sine-22k-mono.flac", ".flac"}, {"sine-44k-mono.aiff", ".aiff"},
    };
    // Every cached file claims .m4a, yet each copy's extension follows its bytes, and the bytes
    // are copied unchanged.
    for (const auto& c : cases) {
        // Every one of them cached under a name that claims M4A (or nothing).
        const fs::path cached = base / "cache" / (std::string(c.fixture) + ".m4a");
        fs::create_directories(cached.parent_path());
        fs::copy_file(testing::fixture(c.fixture), cached, fs::copy_options::overwrite_existing);
        const auto copy = StudioMusicStorage::copy(cached, "Beach", studio);
        ASSERT_TRUE(copy) << copy.error().message;
        EXPECT_EQ(copy->filename().string(), std::string("Beach") + c.extension) << c.fixture;
        EXPECT_EQ(testing::readFile(*copy), testing::readFile(cached));
    }
    // A WAV song written under a .wav.m4a name still comes out as .wav.
    testing::writeSong(base / "song.wav.m4a", 0.2, 1);
    const auto wav = StudioMusicStorage::copy(base / "song.wav.m4a", "Waves", studio);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->filename(), "Waves.wav");
}

TEST(StudioMusicStorage, CopiesAreTheUsersToShareAndKilledCopiesAreSweptAway) {
    const fs::path base = testing::freshFolder();
    const fs::path studio = base / "StudioMusic";
    testing::writeSong(base / "song.wav", 0.2, 1);
    // The umask is fixed at 022 only around the copy. The expected 0644 file and 0755 folder then
    // don't depend on the runner's own umask, and later tests see the old umask again.
    const mode_t previous = ::umask(022);
    const auto copy = StudioMusicStorage::copy(base / "song.wav", "Song", studio);
    ::umask(previous);
    ASSERT_TRUE(copy);
    EXPECT_EQ(fs::status(*copy).permissions(), fs::perms(0644));
    EXPECT_EQ(fs::status(copy->parent_path()).permissions(), fs::perms(0755));

    // A staging folder of a run that was killed goes at the next start; one being filled by a
    // live copy stays.
    const fs::path stale = studio / ".staging-0A1B2C3D-ABCD-4EF0-8123-0123456789AB";
    testing::writeFile(stale / "Half a song.wav", "half");
    // The live staging folder is created before the sweep and must survive it, as must the
    // finished copy. The stale folder holding a half-written song must go.
    auto live = StagingFolder::create(studio);
    ASSERT_TRUE(live);
    StagingFolder::sweep(studio);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists((*live)->path()));
    EXPECT_TRUE(fs::exists(*copy));
}

}  // namespace
}  // namespace tess
