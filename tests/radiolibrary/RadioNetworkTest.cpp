// The library against a loopback HTTPS server: documents, the verified audio cache, redirects,
// bad statuses, sizes, time-outs and cancellation.

#include "radiolibrary/RadioLibrary.h"
#include "radiolibrary/RadioStrings.h"

#include "LoopbackHttpsServer.h"
#include "RadioLibraryMaker.h"
#include "RadioTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackHttpsServer;
using Reply = LoopbackHttpsServer::Reply;

// A library site made by the catalogue tool: two songs, one in a subfolder with a space in its
// name, served by the loopback server; and a library caching into its own folder.
class RadioNetwork : public ::testing::Test {
protected:
    // The maker writes catalog.json and stations.json into the site folder, and serveFolder makes
    // every site file reachable under its relative path.
    void SetUp() override {
        site_ = testing::freshFolder() / "site";
        testing::writeSong(site_ / "first.wav", 0.5, 1);
        testing::writeSong(site_ / "more songs" / "second.wav", 0.7, 2);
        const auto made = RadioLibraryMaker::make(site_, {});
        ASSERT_TRUE(made) << made.error();
        catalog_ = made->catalog;
        server_.serveFolder(site_);
        cache_ = testing::freshFolder() / "cache";
        // The library caches into its own fresh folder, so a test can list exactly what the cache
        // holds.
        library_ = std::make_unique<RadioLibrary>(testing::libraryOptions(cache_));
    }

    // await turns the callback API into a blocking call that returns the result.
    RadioResult<CompleteCatalog> complete(const QUrl& url) {
        return testing::await<CompleteCatalog>(
            [&](auto done) { return library_->completeCatalog(url, done); });
    }
    RadioResult<QUrl> audio(const RadioTrack& track, const QUrl& catalog) {
        return testing::await<QUrl>(
            [&](auto done) { return library_->localAudio(track, catalog, done); });
    }
    // Resolves the track against the server's catalogue address, so a relative audio reference
    // becomes a request to that server.
    RadioResult<QUrl> audio(const RadioTrack& track) {
        return audio(track, server_.url("/catalog.json"));
    }
    const RadioTrack& track(int i) const { return catalog_.tracks.at(static_cast<std::size_t>(i)); }
    // Catalogue references are percent-encoded, for example "more%20songs/second.wav"; decoding
    // gives the path of the file on disk.
    std::string songBytes(int i) const {
        return testing::readFile(
            site_ /
            QUrl::fromPercentEncoding(QByteArray::fromStdString(track(i).audio)).toStdString());
    }
    // The request path that the server counts for track i, still percent-encoded.
    QString songPath(int i) const { return "/" + QString::fromStdString(track(i).audio); }

    LoopbackHttpsServer server_;
    fs::path site_;
    fs::path cache_;
    RadioCatalog catalog_;
    std::unique_ptr<RadioLibrary> library_;
};

TEST_F(RadioNetwork, StationDirectoryLeadsToItsAllMusicCatalogue) {
    // The directory names the all-music station, whose catalogue sits beside it; the result
    // reports the catalogue's own address.
    const auto loaded = complete(server_.url("/stations.json"));
    ASSERT_TRUE(loaded) << testing::kindOf(loaded.error());
    EXPECT_EQ(loaded->stationId, "all-music");
    EXPECT_EQ(loaded->url, server_.url("/catalog.json"));
    EXPECT_EQ(loaded->catalog, catalog_);

    // Loading the catalogue directly still reports the all-music station.
    const auto direct = complete(server_.url("/catalog.json"));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->url, server_.url("/catalog.json"));
    EXPECT_EQ(direct->stationId, "all-music");
}

// Builds a version-1 station directory in which every station is titled by its id and points at
// the catalog.json beside the directory.
std::string directoryWith(const std::vector<std::string>& ids) {
    nlohmann::json stations = nlohmann::json::array();
    for (const auto& id : ids) {
        stations.push_back(
            {{"id", id}, {"title", id}, {"description", ""}, {"catalog", "catalog.json"}});
    }
    return nlohmann::json{{"version", 1}, {"stations", stations}}.dump();
}

TEST_F(RadioNetwork, ChoosesAllMusicElseTheOnlyStation) {
    struct Case {
        std::vector<std::string> stations;
        std::optional<std::string> chosen;
    };
    // All-music wins when present, and a single station is chosen whatever its id. Two stations
    // without all-music leave no choice and fail as an invalid catalogue.
    const Case cases[] = {
        {{"pop", "all-music"}, "all-music"}, {{"pop"}, "pop"}, {{"pop", "rock"}, std::nullopt}};
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own folder, /d0/, /d1/ and /d2/, so the served paths never clash.
        const QString path = QStringLiteral("/d%1/stations.json").arg(n++);
        server_.serve(path, Reply::of(QByteArray::fromStdString(directoryWith(c.stations))));
        // Each directory's catalogue sits beside it.
        server_.serve(
            path.chopped(13) + "catalog.json",
            Reply::of(QByteArray::fromStdString(testing::readFile(site_ / "catalog.json"))));
        // chopped(13) drops "stations.json", which is thirteen characters, leaving a folder path
        // such as "/d1/" where the catalogue is expected.
        const auto loaded = complete(server_.url(path));
        if (c.chosen) {
            ASSERT_TRUE(loaded) << testing::kindOf(loaded.error());
            EXPECT_EQ(loaded->stationId, *c.chosen);
            EXPECT_EQ(loaded->url.path(), path.chopped(13) + "catalog.json");
        } else {
            ASSERT_FALSE(loaded);
            EXPECT_EQ(loaded.error(), RadioFailure(RadioError::invalidCatalog()));
        }
    }
}

TEST_F(RadioNetwork, OnlyTheExactNameStationsJsonIsADirectory) {
    // Only the exact lower-case name marks a directory. "/Stations.json" is decoded as a
    // catalogue, and a directory's JSON fails that decoding.
    server_.serve("/Stations.json", Reply::of(QByteArray::fromStdString(directoryWith({"pop"}))));
    const auto loaded = complete(server_.url("/Stations.json"));
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(std::holds_alternative<DecodingError>(loaded.error()))
        << testing::kindOf(loaded.error());
}

TEST_F(RadioNetwork, RedirectsThatStayHttpsAreFollowedAndReferencesUseTheRequestedUrl) {
    // The redirect's target is relative and lands on the real catalogue at the root.
    server_.serve("/moved/catalog.json", Reply::redirect(302, "/catalog.json"));
    const auto loaded = complete(server_.url("/moved/catalog.json"));
    ASSERT_TRUE(loaded) << testing::kindOf(loaded.error());
    // The result keeps the requested address, not the redirect's target.
    EXPECT_EQ(loaded->url, server_.url("/moved/catalog.json"));
    // The songs resolve beside the requested address, not beside the redirect's target.
    server_.serve("/moved/first.wav", Reply::of(QByteArray::fromStdString(songBytes(0))));
    const auto song = audio(loaded->catalog.tracks.at(0), loaded->url);
    ASSERT_TRUE(song) << testing::kindOf(song.error());
    EXPECT_EQ(server_.requests("/moved/first.wav"), 1);
    EXPECT_EQ(server_.requests("/first.wav"), 0);
}

// Each case builds a reply from the good catalogue text and checks the failure that reply must
// produce.
struct DocumentCase {
    const char* name;
    std::function<Reply(const std::string& good)> reply;
    std::function<bool(const RadioFailure&)> expected;
};

bool isError(const RadioFailure& f, RadioError e) {
    return f == RadioFailure(e);
}
bool isNetwork(const RadioFailure& f) {
    return std::holds_alternative<NetworkError>(f);
}

// A plain-HTTP address on the server's own port, for redirects that leave HTTPS.
std::string httpLocation(quint16 port, const char* path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

TEST_F(RadioNetwork, BadDocumentResponsesFailWithTheirErrors) {
    const std::string good = testing::readFile(site_ / "catalog.json");
    // Pads the valid catalogue with spaces to 2,000,001 bytes; spaces keep the JSON valid, so only
    // the size can fail it.
    const std::string padded = good + std::string(2'000'001 - good.size(), ' ');
    // Statuses 203 and 206 are success statuses yet still fail as download errors. A body cut
    // short of its declared length fails as a network error rather than a catalogue error.
    const std::vector<DocumentCase> cases = {
        {"notFound", [](auto&) { return Reply::of("gone", 404); },
         [](auto& f) { return isError(f, RadioError::download()); }},
        {"status203", [](auto& g) { return Reply::of(QByteArray::fromStdString(g), 203); },
         [](auto& f) { return isError(f, RadioError::download()); }},
        {"status206", [](auto& g) { return Reply::of(QByteArray::fromStdString(g), 206); },
         [](auto& f) { return isError(f, RadioError::download()); }},
        {"redirectToHttp",
         [this](auto&) {
             return Reply::redirect(
                 302, QByteArray::fromStdString(httpLocation(server_.port(), "/catalog.json")));
         },
         [](auto& f) { return isError(f, RadioError::download()); }},
        {"oneByteTooLarge", [&](auto&) { return Reply::of(QByteArray::fromStdString(padded)); },
         [](auto& f) { return isError(f, RadioError::invalidCatalog()); }},
        {"tooLargeWithoutLength",
         [&](auto&) {
             // Twice the padded text, 4,000,002 bytes, is sent without a Content-Length, so the
             // limit must hold while the body is read rather than be checked from the header.
             return Reply::of(QByteArray::fromStdString(padded + padded)).withoutLength();
         },
         [](auto& f) { return isError(f, RadioError::invalidCatalog()); }},
        {"truncated",
         [](auto& g) {
             return Reply::of(QByteArray::fromStdString(g)).cutAfter(qint64(g.size() / 2));
         },
         isNetwork},
        {"notJson", [](auto&) { return Reply::of("<html>hello</html>"); },
         [](auto& f) { return std::holds_alternative<DecodingError>(f); }},
    };
    for (const auto& c : cases) {
        // Each case is served at its own path, so one server holds every case at once.
        const QString path = QStringLiteral("/%1/catalog.json").arg(c.name);
        server_.serve(path, c.reply(good));
        const auto loaded = complete(server_.url(path));
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_TRUE(c.expected(loaded.error()))
            << c.name << " gave " << testing::kindOf(loaded.error());
    }
}

TEST_F(RadioNetwork, UnsafeAddressesAreRefusedBeforeAnyRequest) {
    // The list covers an http address, credentials in the address, an empty host and an ftp
    // address; each fails before the server sees any request.
    for (const QUrl& url :
         {QUrl(QStringLiteral("http://127.0.0.1:%1/catalog.json").arg(server_.port())),
          QUrl(QStringLiteral("https://user:pw@127.0.0.1:%1/catalog.json").arg(server_.port())),
          QUrl("https:///catalog.json"), QUrl("ftp://127.0.0.1/catalog.json")}) {
        const auto loaded = complete(url);
        ASSERT_FALSE(loaded) << url.toString().toStdString();
        EXPECT_EQ(loaded.error(), RadioFailure(RadioError::invalidCatalog()));
    }
    // Zero requests shows that every address was refused before connecting.
    EXPECT_EQ(server_.requests("/catalog.json"), 0);
}

TEST_F(RadioNetwork, OnlyTheInjectedAuthorityIsTrusted) {
    RadioLibrary::Options options = testing::libraryOptions(cache_);
    // With no trusted authority the test server's certificate cannot be verified, which fails as a
    // network error.
    options.network.trustedAuthorities.clear();
    RadioLibrary system(options);
    const auto loaded = testing::await<CompleteCatalog>(
        [&](auto done) { return system.completeCatalog(server_.url("/catalog.json"), done); });
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(isNetwork(loaded.error())) << testing::kindOf(loaded.error());
}

TEST_F(RadioNetwork, IdleDocumentTimesOutAndStalledOneCanBeCancelled) {
    // Sends 10 of its 1000 bytes, then keeps the connection open in silence.
    server_.serve("/slow/catalog.json", Reply::of(QByteArray(1000, ' ')).stallAfter(10));
    RadioLibrary::Options options = testing::libraryOptions(cache_);
    // 300 ms without data ends the request as timed out.
    options.documentIdleTimeout = std::chrono::milliseconds(300);
    {
        RadioLibrary impatient(options);
        const auto loaded = testing::await<CompleteCatalog>([&](auto done) {
            return impatient.completeCatalog(server_.url("/slow/catalog.json"), done);
        });
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error(), RadioFailure(NetworkError{radio_strings::kTimedOut}));
    }
    std::optional<RadioResult<CompleteCatalog>> result;
    // Counting stalls before the request lets the wait below tell this request's stall from
    // earlier ones.
    const int before = server_.stalled();
    const RadioRequest request = library_->completeCatalog(
        server_.url("/slow/catalog.json"), [&](auto r) { result.emplace(std::move(r)); });
    ASSERT_TRUE(testing::waitUntil([&] { return server_.stalled() > before; }));
    request.cancel();
    // Cancelling must end the stalled request; the long wait only allows for a slow machine.
    ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }, std::chrono::seconds(60)));
    ASSERT_FALSE(*result);
    EXPECT_TRUE(isCancellation(result->error()));
}

TEST_F(RadioNetwork, LocalDocumentsAreReadWithoutBlockingOrOverreading) {
    const fs::path folder = testing::freshFolder();
    // A FIFO with no writer. The request must still finish, failing as a file error rather than
    // blocking the test.
    ASSERT_EQ(::mkfifo((folder / "stations.json").c_str(), 0600), 0);
    const auto fifo = complete(testing::fileUrl(folder / "stations.json"));
    ASSERT_FALSE(fifo);
    EXPECT_TRUE(std::holds_alternative<FileError>(fifo.error())) << testing::kindOf(fifo.error());

    const auto missing = complete(testing::fileUrl(folder / "catalog.json"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(std::holds_alternative<FileError>(missing.error()));

    // A huge sparse file: refused as too large after reading only past the limit.
    { std::ofstream(folder / "huge.json").flush(); }
    fs::resize_file(folder / "huge.json", std::uintmax_t{1} << 40);
    const auto huge = complete(testing::fileUrl(folder / "huge.json"));
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.error(), RadioFailure(RadioError::invalidCatalog()));

    // A stations.json read from disk leads to the catalogue beside it, just as over HTTPS.
    const auto local = complete(testing::fileUrl(site_ / "stations.json"));
    ASSERT_TRUE(local) << testing::kindOf(local.error());
    EXPECT_EQ(local->catalog, catalog_);
}

// ---- the audio cache ----

TEST_F(RadioNetwork, SongIsVerifiedCachedUnderItsDigestAndThenServedFromTheCache) {
    const auto first = audio(track(1));
    ASSERT_TRUE(first) << testing::kindOf(first.error());
    // Named with the extension of the catalogue's file.
    const fs::path cached = cache_ / (track(1).sha256 + ".wav");
    // The result is a file URL to the cache entry named by the digest.
    EXPECT_EQ(*first, testing::fileUrl(cached));
    EXPECT_EQ(testing::readFile(cached), songBytes(1));
    // The cache holds that single entry and no temporary file.
    EXPECT_EQ(testing::namesIn(cache_), std::vector<std::string>{cached.filename().string()});

    const auto second = audio(track(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
    // The second call is served from the cache, so there is still one request.
    EXPECT_EQ(server_.requests(songPath(1)), 1);
}

TEST_F(RadioNetwork, DamagedCacheFileIsFetchedAgainAndReplaced) {
    ASSERT_TRUE(audio(track(0)));
    const fs::path cached = cache_ / (track(0).sha256 + ".wav");
    // One damage changes the size by keeping only the first 100 bytes. The other keeps the size
    // but changes the first byte, so only the digest can catch it.
    for (const std::string& damaged : {songBytes(0).substr(0, 100), "X" + songBytes(0).substr(1)}) {
        testing::writeFile(cached, damaged);
        const auto again = audio(track(0));
        ASSERT_TRUE(again) << testing::kindOf(again.error());
        EXPECT_EQ(*again, testing::fileUrl(cached));
        EXPECT_EQ(testing::readFile(cached), songBytes(0));
    }
    // The first fetch plus one refetch per damage gives 3 requests.
    EXPECT_EQ(server_.requests(songPath(0)), 3);
}

TEST_F(RadioNetwork, UpperCaseDigestsAndSharedDigestsUseOneLowerCaseFile) {
    RadioTrack upper = track(0);
    std::transform(upper.sha256.begin(), upper.sha256.end(), upper.sha256.begin(), ::toupper);
    const auto a = audio(upper);
    ASSERT_TRUE(a) << testing::kindOf(a.error());
    // The upper-case digest still names the lower-case file.
    EXPECT_EQ(*a, testing::fileUrl(cache_ / (track(0).sha256 + ".wav")));
    // The same song listed by another catalogue elsewhere (under another name): no request.
    RadioTrack elsewhere = track(0);
    elsewhere.id = "11111111-2222-4333-8444-555555555555";
    // This track has another id, an audio address on port 1 and another catalogue, so any request
    // for it would fail; the cached digest alone serves it.
    elsewhere.audio = "https://127.0.0.1:1/other.m4a";
    const auto b = audio(elsewhere, QUrl("https://radio.example/x/catalog.json"));
    ASSERT_TRUE(b) << testing::kindOf(b.error());
    EXPECT_EQ(*b, *a);
    // No new request was made for the shared song.
    EXPECT_EQ(server_.requests(songPath(0)), 1);
}

TEST_F(RadioNetwork, EntriesOfEarlierVersionsUnderM4aAreStillServed) {
    // A digest-named entry with the .m4a extension is found and served, although the track's file
    // is a WAV.
    const fs::path earlier = cache_ / (track(0).sha256 + ".m4a");
    testing::writeFile(earlier, songBytes(0));
    const auto song = audio(track(0));
    ASSERT_TRUE(song) << testing::kindOf(song.error());
    EXPECT_EQ(*song, testing::fileUrl(earlier));
    EXPECT_EQ(server_.requests(songPath(0)), 0);
}

TEST_F(RadioNetwork, BadSongResponsesFailAndLeaveNothingInTheCache) {
    const QByteArray song = QByteArray::fromStdString(songBytes(0));
    QByteArray other = song;
    // XOR with 0x55 changes the middle byte, keeping the size but changing the digest.
    other[other.size() / 2] = static_cast<char>(other[other.size() / 2] ^ 0x55);
    const qint64 size = song.size();
    struct Case {
        const char* name;
        Reply reply;
        RadioFailure expected;
    };
    // Bodies with the wrong digest, longer than announced, longer or shorter with no length, or
    // empty all fail as integrity errors. Bad statuses and redirects to HTTP fail as download
    // errors.
    const std::vector<Case> cases = {
        {"notFound", Reply::of("gone", 404), RadioError::download()},
        {"status206", Reply::of(song, 206), RadioError::download()},
        {"redirectToHttp",
         Reply::redirect(301,
                         QByteArray::fromStdString(httpLocation(server_.port(), "/first.wav"))),
         RadioError::download()},
        {"wrongHash", Reply::of(other), RadioError::integrity()},
        {"longer", Reply::of(song + "more"), RadioError::integrity()},
        {"longerWithoutLength", Reply::of(song + "more").withoutLength(), RadioError::integrity()},
        {"shorterWithoutLength", Reply::of(song.left(size - 1)).withoutLength(),
         RadioError::integrity()},
        {"empty", Reply::of({}), RadioError::integrity()},
    };
    for (const Case& c : cases) {
        // serve replaces the previous case's reply for the same path.
        server_.serve(songPath(0), c.reply);
        const auto result = audio(track(0));
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), c.expected)
            << c.name << " gave " << testing::kindOf(result.error());
        EXPECT_TRUE(testing::namesIn(cache_).empty()) << c.name;
    }
    // Cut off before its announced end: the connection's error.
    server_.serve(songPath(0), Reply::of(song).cutAfter(size / 2));
    const auto truncated = audio(track(0));
    ASSERT_FALSE(truncated);
    EXPECT_TRUE(isNetwork(truncated.error())) << testing::kindOf(truncated.error());
    EXPECT_TRUE(testing::namesIn(cache_).empty());
}

TEST_F(RadioNetwork, EndlessBodiesAreCutOffAsSoonAsTheyPassTheirLimit) {
    // 256 MiB of holes, sent without a length: only a little of it may ever be taken.
    const fs::path endless = testing::freshFolder() / "endless.bin";
    { std::ofstream(endless).flush(); }
    // 256 MiB of holes, far more than either limit allows.
    fs::resize_file(endless, std::uintmax_t{256} << 20);
    const Reply reply = Reply::ofFile(endless).withoutLength();
    // 16 MiB: the most the server may hand out before the library must have stopped reading.
    constexpr qint64 kFew = 16 << 20;

    server_.serve("/endless/catalog.json", reply);
    const auto document = complete(server_.url("/endless/catalog.json"));
    ASSERT_FALSE(document);
    EXPECT_EQ(document.error(), RadioFailure(RadioError::invalidCatalog()));
    // bytesSent counts what the server handed to the connection, so staying under 16 MiB shows
    // that the client closed early.
    EXPECT_LT(server_.bytesSent("/endless/catalog.json"), kFew);

    server_.serve(songPath(0), reply);
    const auto song = audio(track(0));
    ASSERT_FALSE(song);
    // An endless song fails as an integrity error, and nothing enters the cache.
    EXPECT_EQ(song.error(), RadioFailure(RadioError::integrity()));
    EXPECT_LT(server_.bytesSent(songPath(0)), kFew);
    EXPECT_TRUE(testing::namesIn(cache_).empty());
}

TEST_F(RadioNetwork, SongDownloadCanBeCancelledMidwayOrTimeOut) {
    const QByteArray song = QByteArray::fromStdString(songBytes(1));
    // Half the song is sent, then the connection goes silent.
    server_.serve(songPath(1), Reply::of(song).stallAfter(song.size() / 2));
    std::optional<RadioResult<QUrl>> result;
    const int before = server_.stalled();
    const RadioRequest request = library_->localAudio(
        track(1), server_.url("/catalog.json"), [&](auto r) { result.emplace(std::move(r)); });
    ASSERT_TRUE(testing::waitUntil([&] { return server_.stalled() > before; }));
    // While the connection is stalled, the request has not finished.
    EXPECT_FALSE(result.has_value());
    request.cancel();
    ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }, std::chrono::seconds(60)));
    ASSERT_FALSE(*result);
    EXPECT_TRUE(isCancellation(result->error()));
    EXPECT_TRUE(testing::namesIn(cache_).empty());

    RadioLibrary::Options options = testing::libraryOptions(cache_);
    // A second library with a 300 ms audio idle time-out times out on the same stalled reply.
    options.audioIdleTimeout = std::chrono::milliseconds(300);
    RadioLibrary impatient(options);
    const auto timedOut = testing::await<QUrl>([&](auto done) {
        return impatient.localAudio(track(1), server_.url("/catalog.json"), done);
    });
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(timedOut.error(), RadioFailure(NetworkError{radio_strings::kTimedOut}));
    EXPECT_TRUE(testing::namesIn(cache_).empty());
}

// A server that sends a byte now and then never goes silent long enough for the idle time-out;
// the floor on the rate ends it (the floor's window is short here, 30 s in the application).
TEST_F(RadioNetwork, TricklingDownloadsFailOnTheirRateFloor) {
    const QByteArray song = QByteArray::fromStdString(songBytes(1));
    // One byte every 20 ms is about 50 bytes per second.
    server_.serve(songPath(1), Reply::of(song).trickled(std::chrono::milliseconds(20)));
    server_.serve("/catalog.json",
                  Reply::of(QByteArray(2000, ' ')).trickled(std::chrono::milliseconds(20)));
    RadioLibrary::Options options = testing::libraryOptions(cache_);
    // A window far shorter than the application's, so the floor ends the trickles within the
    // test's time.
    options.rateFloor = HttpsFetcher::RateFloor{1000, std::chrono::milliseconds(400)};
    RadioLibrary floored(options);
    const auto slowSong = testing::await<QUrl>([&](auto done) {
        return floored.localAudio(track(1), server_.url("/catalog.json"), done);
    });
    // The catalogue-only request is ended by the same floor.
    const auto slowLibrary = testing::await<RadioCatalog>(
        [&](auto done) { return floored.catalog(server_.url("/catalog.json"), done); });
    ASSERT_FALSE(slowSong);
    EXPECT_EQ(slowSong.error(), RadioFailure(NetworkError{radio_strings::kTooSlow}));
    ASSERT_FALSE(slowLibrary);
    EXPECT_EQ(slowLibrary.error(), RadioFailure(NetworkError{radio_strings::kTooSlow}));
    // The floor ended both early, not the ends of the bodies (a busy machine only trickles
    // slower).
    EXPECT_LT(server_.bytesSent(songPath(1)), song.size() / 2);
    EXPECT_LT(server_.bytesSent("/catalog.json"), 1000);
    EXPECT_TRUE(testing::namesIn(cache_).empty());
}

TEST_F(RadioNetwork, DestroyedLibraryStopsItsWorkAndNeverCallsBack) {
    const QByteArray song = QByteArray::fromStdString(songBytes(1));
    // Stalls after 100 bytes, so the download is in progress when the library goes away.
    server_.serve(songPath(1), Reply::of(song).stallAfter(100));
    bool called = false;
    const int before = server_.stalled();
    library_->localAudio(track(1), server_.url("/catalog.json"), [&](auto) { called = true; });
    library_->catalog(server_.url("/catalog.json"), [&](auto) { called = true; });
    ASSERT_TRUE(testing::waitUntil([&] { return server_.stalled() > before; }));
    // Destroying the library while requests are running must stop them without calling their
    // callbacks.
    library_.reset();
    // A predicate that is never true makes this a 200 ms wait for any late callback.
    testing::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(called);
    // The interrupted download left no file.
    EXPECT_TRUE(testing::namesIn(cache_).empty());
}

// ---- songs of a local library folder ----

class LocalSongs : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testing::freshFolder();
        folder_ = root_ / "library";
        testing::writeSong(folder_ / "a.wav", 0.4, 3);
        cache_ = root_ / "cache";
        library_ = std::make_unique<RadioLibrary>(testing::libraryOptions(cache_));
        // No catalog.json is written; the URL serves as the base against which "a.wav" resolves.
        catalogURL_ = testing::fileUrl(folder_ / "catalog.json");
        // The track records the size and digest of a.wav's actual bytes.
        song_ = testing::trackFor("a.wav", testing::readFile(folder_ / "a.wav"));
    }
    RadioResult<QUrl> audio(const RadioTrack& track) {
        return testing::await<QUrl>(
            [&](auto done) { return library_->localAudio(track, catalogURL_, done); });
    }

    fs::path root_, folder_, cache_;
    std::unique_ptr<RadioLibrary> library_;
    QUrl catalogURL_;
    RadioTrack song_;
};

TEST_F(LocalSongs, AreCopiedIntoTheCacheAndLeftUntouched) {
    const std::string before = testing::readFile(folder_ / "a.wav");
    const auto result = audio(song_);
    ASSERT_TRUE(result) << testing::kindOf(result.error());
    EXPECT_EQ(*result, testing::fileUrl(cache_ / (song_.sha256 + ".wav")));
    EXPECT_EQ(testing::readFile(cache_ / (song_.sha256 + ".wav")), before);
    // The source is only read, never moved or changed.
    EXPECT_EQ(testing::readFile(folder_ / "a.wav"), before);
}

TEST_F(LocalSongs, WrongSizeFifoHugeFileAndLinksOutAreRefused) {
    // A terabyte of holes: refused by its size, so it is never read.
    RadioTrack huge = song_;
    huge.audio = "huge.wav";
    { std::ofstream(folder_ / "huge.wav").flush(); }
    // One TiB of holes.
    fs::resize_file(folder_ / "huge.wav", std::uintmax_t{1} << 40);
    RadioTrack fifo = song_;
    fifo.audio = "pipe.wav";
    ASSERT_EQ(::mkfifo((folder_ / "pipe.wav").c_str(), 0600), 0);
    RadioTrack shorter = song_;
    // One byte less than the real size.
    shorter.byteCount -= 1;
    RadioTrack changed = song_;
    // Swapping the first hex digit between a and b always gives a digest that differs from the
    // real one.
    changed.sha256[0] = changed.sha256[0] == 'a' ? 'b' : 'a';
    testing::writeFile(root_ / "secret.wav", testing::readFile(folder_ / "a.wav"));
    // "up" links to the folder above the library, so "up/secret.wav" reaches a file outside the
    // library.
    fs::create_symlink(root_, folder_ / "up");
    RadioTrack outside = song_;
    outside.audio = "up/secret.wav";

    // All four fail as integrity errors: by size, as a FIFO, by size, and by digest.
    for (const RadioTrack& t : {huge, fifo, shorter, changed}) {
        const auto result = audio(t);
        ASSERT_FALSE(result) << t.audio;
        EXPECT_EQ(result.error(), RadioFailure(RadioError::integrity()))
            << testing::kindOf(result.error());
    }
    const auto escaped = audio(outside);
    ASSERT_FALSE(escaped);
    // Leaving the library folder through a link is a catalogue error, not an integrity one.
    EXPECT_EQ(escaped.error(), RadioFailure(RadioError::invalidCatalog()));
    // No attempt left anything in the cache.
    EXPECT_TRUE(testing::namesIn(cache_).empty());
}

// The cache writes through the one checked writer: a song whose bytes did not all reach the disk
// never becomes a verified entry, and the user reads why.
TEST_F(LocalSongs, ASongTheDiskRefusedNeverEntersTheCache) {
    for (const int code : {ENOSPC, EIO}) {
        RadioLibrary::Options options = testing::libraryOptions(cache_);
        // Every fsync made through the library's file calls fails with the chosen errno.
        options.fileCalls.fsync = [code](int) {
            errno = code;
            return -1;
        };
        RadioLibrary failing(options);
        const auto result = testing::await<QUrl>(
            [&](auto done) { return failing.localAudio(song_, catalogURL_, done); });
        ASSERT_FALSE(result);
        const auto* error = std::get_if<FileError>(&result.error());
        ASSERT_NE(error, nullptr) << testing::kindOf(result.error());
        // The message carries the system's text for the error code, such as the one for ENOSPC.
        EXPECT_NE(error->message.find(std::strerror(code)), std::string::npos) << error->message;
        EXPECT_TRUE(testing::namesIn(cache_).empty());
    }
    // With the normal calls the same song caches, so the failures left nothing in the way.
    ASSERT_TRUE(audio(song_));
}

TEST_F(LocalSongs, CacheEntriesThatAreLinksFifosOrFoldersAreNeitherFollowedNorReplaced) {
    const fs::path entry = cache_ / (song_.sha256 + ".wav");
    const fs::path outside = root_ / "outside.wav";
    fs::create_directories(cache_);
    // Each trap puts something other than a regular file at the entry's name, then checks
    // afterwards that the thing and anything it points at are unchanged.
    const struct {
        const char* name;
        std::function<void()> make;
        std::function<bool()> unchanged;
    } traps[] = {
        // Even a link to the very bytes of the song is no entry of the cache.
        {"link to the song",
         [&] {
             testing::writeFile(outside, testing::readFile(folder_ / "a.wav"));
             fs::create_symlink(outside, entry);
         },
         [&] { return fs::is_symlink(entry) && fs::is_regular_file(fs::symlink_status(outside)); }},
        {"link to nothing", [&] { fs::create_symlink(root_ / "made.wav", entry); },
         [&] { return !fs::exists(fs::symlink_status(root_ / "made.wav")); }},
        {"FIFO", [&] { ::mkfifo(entry.c_str(), 0600); },
         [&] { return fs::is_fifo(fs::symlink_status(entry)); }},
        {"folder", [&] { fs::create_directory(entry); },
         [&] { return fs::is_directory(fs::symlink_status(entry)); }},
    };
    for (const auto& trap : traps) {
        SCOPED_TRACE(trap.name);
        trap.make();
        const auto result = audio(song_);
        ASSERT_FALSE(result);
        const auto* error = std::get_if<FileError>(&result.error());
        ASSERT_NE(error, nullptr) << testing::kindOf(result.error());
        // The entry is named, and why the song cannot play: its cached copy cannot be read.
        EXPECT_EQ(error->message, "The song\u2019s cached copy \u201C" + entry.filename().string() +
                                      "\u201D can\u2019t be read because it isn\u2019t a "
                                      "regular file.");
        // The library neither followed the link nor replaced the entry.
        EXPECT_TRUE(trap.unchanged());
        // The cache still holds only the trap, with no second file beside it.
        EXPECT_EQ(testing::namesIn(cache_), std::vector<std::string>{entry.filename().string()});
        // Clears the trap and the outside file before the next trap.
        fs::remove_all(entry);
        fs::remove(outside);
    }
}

TEST_F(LocalSongs, TracksNoCatalogueWouldAcceptNeverNameACacheFile) {
    RadioTrack traversal = song_;
    // 64 characters like a digest, but starting with "../../", which would leave the cache folder
    // if used as a name.
    traversal.sha256 = "../../" + std::string(58, 'a');
    RadioTrack oversized = song_;
    // One byte over 100,000,000.
    oversized.byteCount = 100'000'001;
    for (const RadioTrack& t : {traversal, oversized}) {
        const auto result = audio(t);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), RadioFailure(RadioError::invalidCatalog()));
    }
    // The cache folder was never created.
    EXPECT_FALSE(fs::exists(cache_));
}

}  // namespace
}  // namespace tess
