// Importing a music folder: which files count, their order, what is skipped, the written
// catalogue, clean-up on every failure, and removing copies.

#include "audio/AudioProbe.h"
#include "radiolibrary/HashingFileWriter.h"
#include "radiolibrary/PersonalMusicImport.h"
#include "radiolibrary/RadioLibrary.h"
#include "radiolibrary/StagingFolder.h"

#include "RadioLibraryMaker.h"

#include "AudioTestSupport.h"
#include "RadioTestSupport.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <map>
#include <set>

namespace tess {
namespace {

namespace fs = std::filesystem;

// Permission bits count for the calling thread even when the tests run as root.
class UnprivilegedFiles {
public:
    // Only a process whose effective uid is 0 changes anything. setfsgid and setfsuid alter only
    // the identity used for file permission checks, and only for the calling thread, so the rest
    // of the process keeps its ids.
    UnprivilegedFiles() : active_(::geteuid() == 0) {
        if (active_) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
    }
    // Undoes the constructor in reverse order, uid before gid, and only when the constructor
    // acted, so a run that did not start as root is left as it was.
    ~UnprivilegedFiles() {
        if (active_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    UnprivilegedFiles(const UnprivilegedFiles&) = delete;
    UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;

private:
    // True only when the constructor found effective uid 0.
    bool active_;
};

// Appends the low `bytes` bytes of `value`, least significant first. For example, 0x12345678 with
// bytes 2 appends 0x78 then 0x56.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// An 8-bit mono WAV at 1000 Hz of `seconds` of silence; its body is a hole in the file.
void writeLongWav(const fs::path& path, std::uint32_t seconds) {
    // At 1000 samples per second and one byte per mono sample, each second is 1000 data bytes, so
    // 7201 seconds gives 7,201,000.
    const std::uint32_t data = seconds * 1000;
    std::string header = "RIFF";
    // The RIFF size counts everything after its own 8 bytes: the 44-byte header minus 8 is 36,
    // plus the data.
    putLittleEndian(header, 36 + data, 4);
    header += "WAVEfmt ";
    putLittleEndian(header, 16, 4);
    putLittleEndian(header, 1, 2);     // PCM
    putLittleEndian(header, 1, 2);     // mono
    putLittleEndian(header, 1000, 4);  // rate
    putLittleEndian(header, 1000, 4);  // bytes per second
    putLittleEndian(header, 1, 2);     // block
    putLittleEndian(header, 8, 2);     // bits
    header += "data";
    putLittleEndian(header, data, 4);
    testing::writeFile(path, header);
    // Extending the file to header plus data adds zero bytes without writing them, so even a
    // two-hour file takes almost no disk or time.
    fs::resize_file(path, header.size() + data);
}

// Creates the file empty and, for a non-zero size, extends it with unwritten zero bytes to exactly
// that size.
void writeEmpty(const fs::path& path, std::uintmax_t size = 0) {
    testing::writeFile(path, "");
    if (size > 0) {
        fs::resize_file(path, size);
    }
}

class PersonalImport : public ::testing::Test {
protected:
    // Each test gets a fresh base with the music folder made; the root is left for the import to
    // create.
    void SetUp() override {
        base_ = testing::freshFolder();
        music_ = base_ / "music";
        root_ = base_ / "PersonalRadio";
        fs::create_directories(music_);
    }

    // The token is never cancelled, so the import runs to its end. root_ is read at each call, so
    // a test may point later imports elsewhere.
    RadioResult<tess::PersonalImport> import(const fs::path& folder) {
        const CancelToken cancel;
        return PersonalMusicImport::importFolder(folder, root_, cancel);
    }

    fs::path base_, music_, root_;
};

TEST_F(PersonalImport, CopiesPlayableSongsInBrowserOrderAndSkipsTheRest) {
    fs::copy_file(testing::fixture("sine-44k-stereo.mp3"), music_ / "Song.MP3");
    testing::writeSong(music_ / "Track 10.wav", 0.3, 1);
    testing::writeSong(music_ / "Track 2.wav", 0.4, 2);
    testing::writeSong(music_ / "sub" / "Track 2.wav", 0.5, 3);
    // Skipped and counted.
    testing::writeFile(music_ / "fake.mp3", "These are my notes, not a song.\n");
    writeEmpty(music_ / "empty.wav");
    // 100,000,001 bytes is one more than the 100 MB the empty-folder message allows.
    writeEmpty(music_ / "big.wav", 100'000'001);
    // 7201 seconds is one second past the two hours that message allows.
    writeLongWav(music_ / "long.wav", 7201);
    fs::copy_file(testing::fixture("video-only.mp4"), music_ / "video.m4a");
    testing::writeSong(music_ / "locked.wav", 0.2, 4);
    // With no permission bits the file is unreadable only while permission checks apply, hence the
    // lowered identity around the import below.
    fs::permissions(music_ / "locked.wav", fs::perms::none);
    // Not candidates at all.
    testing::writeSong(music_ / ".hidden.wav", 0.2, 5);
    testing::writeSong(music_ / ".secret" / "inside.wav", 0.2, 6);
    testing::writeFile(music_ / "notes.txt", "text");
    // A link to a file and a link to a folder are both passed over, so the linked folder's song
    // never appears.
    fs::create_symlink(music_ / "Track 2.wav", music_ / "link.wav");
    testing::writeSong(base_ / "elsewhere" / "other.wav", 0.2, 7);
    fs::create_directory_symlink(base_ / "elsewhere", music_ / "linked");
    // A FIFO named like audio is neither imported nor counted as skipped.
    ASSERT_EQ(::mkfifo((music_ / "pipe.wav").c_str(), 0600), 0);

    fs::create_directories(root_);
    // The root gets every permission bit so that the lowered identity can still create the import
    // folder inside it.
    fs::permissions(root_, fs::perms::all);
    // Starts as a failure so that the result exists outside the block below, which overwrites it.
    RadioResult<tess::PersonalImport> imported =
        RadioResult<tess::PersonalImport>(Unexpected(Cancellation{}));
    {
        // The scope holds the lowered identity for the import call only; the checks after it read
        // files with the test's own rights.
        const UnprivilegedFiles unprivileged;
        imported = import(music_);
    }
    ASSERT_TRUE(imported) << testing::kindOf(imported.error());
    // The six skipped files are fake.mp3, empty.wav, big.wav, long.wav, video.m4a and locked.wav.
    // Hidden entries, links, the text file and the FIFO are not counted.
    EXPECT_EQ(imported->skipped, 6);

    const fs::path catalogueFile = imported->url.toLocalFile().toStdString();
    const fs::path folder = catalogueFile.parent_path();
    EXPECT_EQ(folder.parent_path(), root_);
    EXPECT_TRUE(isUuidText(folder.filename().string()));
    // Only the finished import folder remains under the root, with no staging folder or other
    // leftover beside it.
    EXPECT_EQ(testing::namesIn(root_), std::vector<std::string>{folder.filename().string()});

    const auto catalog = RadioCatalog::decode(testing::readFile(catalogueFile), imported->url);
    ASSERT_TRUE(catalog) << testing::kindOf(catalog.error());
    // The catalogue is titled after the imported folder's name.
    EXPECT_EQ(catalog->title, "music");
    std::vector<std::string> titles;
    for (const RadioTrack& t : catalog->tracks) {
        titles.push_back(t.title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Song", "Track 2", "Track 2", "Track 10"}));

    // Ordered by relative path, ignoring case and comparing numbers by value: "Song.MP3" comes
    // before "sub/…", which comes before "Track 2" and then "Track 10". So the subfolder's Track 2
    // precedes the top-level one.
    const std::vector<fs::path> sources = {music_ / "Song.MP3", music_ / "sub" / "Track 2.wav",
                                           music_ / "Track 2.wav", music_ / "Track 10.wav"};
    std::vector<std::string> expectedNames = {"catalog.json"};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const RadioTrack& t = catalog->tracks[i];
        const std::string extension = i == 0 ? ".mp3" : ".wav";
        EXPECT_TRUE(isUuidText(t.id));
        // Ids are UUID text in upper case.
        EXPECT_EQ(t.id, QString::fromStdString(t.id).toUpper().toStdString());
        // Each copy is named by its id with the extension lower-cased, so Song.MP3 is stored as
        // <id>.mp3.
        EXPECT_EQ(t.audio, t.id + extension);
        EXPECT_EQ(t.genre, "My music");
        EXPECT_EQ(testing::readFile(folder / t.audio), testing::readFile(sources[i]));
        EXPECT_EQ(t.byteCount, static_cast<std::int64_t>(fs::file_size(sources[i])));
        expectedNames.push_back(t.audio);
    }
    // Songs with the same title still get distinct ids and files.
    EXPECT_NE(catalog->tracks[1].id, catalog->tracks[2].id);
    // The MP3 fixture lasts about a second. Track 10 was written as 0.3 seconds of WAV and is
    // listed within a millisecond of that.
    EXPECT_NEAR(catalog->tracks[0].duration, 1.0, 0.06);
    EXPECT_NEAR(catalog->tracks[3].duration, 0.3, 0.001);
    std::sort(expectedNames.begin(), expectedNames.end());
    // The folder holds the catalogue and exactly one copy per track, nothing more.
    EXPECT_EQ(testing::namesIn(folder), expectedNames);

    // It plays like any local catalogue.
    RadioLibrary library(testing::libraryOptions(base_ / "cache"));
    // The imported catalogue loads through the library like any local file catalogue and equals
    // the decoded one.
    const auto loaded = testing::await<CompleteCatalog>(
        [&](auto done) { return library.completeCatalog(imported->url, done); });
    ASSERT_TRUE(loaded) << testing::kindOf(loaded.error());
    EXPECT_EQ(loaded->catalog, *catalog);
    // Asking for a song of the imported catalogue yields a file with the same bytes as the
    // original source.
    const auto song = testing::await<QUrl>(
        [&](auto done) { return library.localAudio(catalog->tracks[3], loaded->url, done); });
    ASSERT_TRUE(song) << testing::kindOf(song.error());
    EXPECT_EQ(testing::readFile(song->toLocalFile().toStdString()),
              testing::readFile(music_ / "Track 10.wav"));
}

TEST_F(PersonalImport, TakesEveryFormatTheDecoderPlaysAndProbesEachFile) {
    fs::copy_file(testing::fixture("sine-44k-mono.ogg"), music_ / "Ogg.ogg");
    fs::copy_file(testing::fixture("sine-44k-mono.ogg"), music_ / "Oga.OGA");
    fs::copy_file(testing::fixture("sine-22k-mono.flac"), music_ / "Flac.flac");
    fs::copy_file(testing::fixture("sine-48k-mono.opus"), music_ / "Opus.opus");
    // Titles come from names that are not one line of valid UTF-8: the byte that is not UTF-8
    // reads as the replacement character, as in the file manager.
    fs::copy_file(testing::fixture("sine-22k-mono.flac"), music_ / "Night\nDrive.flac");
    fs::copy_file(testing::fixture("sine-44k-mono.ogg"), music_ / "Caf\xe9.ogg");
    // Named like audio but not playable: counted as skipped.
    testing::writeFile(music_ / "notes.ogg", "These are my notes, not a song.\n");
    fs::copy_file(testing::fixture("video-only.mp4"), music_ / "clip.opus");
    // Not in the list of audio files at all: neither imported nor counted.
    fs::copy_file(testing::fixture("sine-44k-mono.caf"), music_ / "Caf.caf");
    fs::copy_file(testing::fixture("video-only.mp4"), music_ / "clip.mp4");

    const auto imported = import(music_);
    ASSERT_TRUE(imported) << testing::kindOf(imported.error());
    // The skipped files are notes.ogg and clip.opus; the .caf and .mp4 files are not candidates at
    // all.
    EXPECT_EQ(imported->skipped, 2);
    const auto catalog = RadioCatalog::decode(
        testing::readFile(imported->url.toLocalFile().toStdString()), imported->url);
    ASSERT_TRUE(catalog) << testing::kindOf(catalog.error());

    std::map<std::string, double> durations;
    for (const RadioTrack& t : catalog->tracks) {
        durations[t.title] = t.duration;
    }
    // The ogg and opus fixtures last about half a second and the flac one a quarter; titles drop
    // the extension.
    const std::map<std::string, double> expected = {
        {"Ogg", 0.5},  {"Oga", 0.5},          {"Flac", 0.25},
        {"Opus", 0.5}, {"Night Drive", 0.25}, {"Caf\xef\xbf\xbd", 0.5}};
    ASSERT_EQ(durations.size(), expected.size());
    for (const auto& [title, seconds] : expected) {
        ASSERT_TRUE(durations.count(title)) << title;
        EXPECT_NEAR(durations[title], seconds, 0.02) << title;
    }

    // The radio library tool takes the same files and skips the same ones, and also the name its
    // catalogue could not refer to (a catalogue's references are UTF-8 text).
    const auto made = RadioLibraryMaker::make(music_, {});
    ASSERT_TRUE(made) << made.error();
    std::set<std::string> madeTitles;
    for (const RadioTrack& t : made->catalog.tracks) {
        madeTitles.insert(t.title);
    }
    EXPECT_EQ(madeTitles, (std::set<std::string>{"Ogg", "Oga", "Flac", "Opus", "Night Drive"}));
    std::set<fs::path> skipped(made->skipped.begin(), made->skipped.end());
    EXPECT_EQ(skipped, (std::set<fs::path>{"Caf\xe9.ogg", "clip.opus", "notes.ogg"}));
}

// An MP3 of varying bit rate without its header states no length: the container's guess from
// its first, quiet frames is far too long, and the catalogue lists what the decoder plays.
TEST_F(PersonalImport, ASongWhoseLengthIsOnlyGuessedIsListedAtItsDecodedLength) {
    const fs::path song = music_ / "Unheaded.mp3";
    // Builds 0.5 s of silence followed by 1.5 s of noise, 2.0 s in all, as a variable-bit-rate MP3
    // with its length header turned off.
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i anullsrc=r=44100:cl=stereo:d=0.5 -f lavfi -i "
        "anoisesrc=d=1.5:a=0.5:r=44100 -filter_complex '[0][1]concat=n=2:v=0:a=1' -ac 2 "
        "-c:a libmp3lame -q:a 0 -write_xing 0 '" +
        song.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto stated = AudioProbe::probe(song);
    ASSERT_TRUE(stated);
    // The test shows something only if the probe admits its duration is a guess and that guess is
    // well past the real 2 s.
    ASSERT_TRUE(stated->durationEstimated);
    ASSERT_GT(stated->durationSeconds, 2.2) << "a guess that shows nothing";

    const auto imported = import(music_);
    ASSERT_TRUE(imported) << testing::kindOf(imported.error());
    const auto catalog = RadioCatalog::decode(
        testing::readFile(imported->url.toLocalFile().toStdString()), imported->url);
    ASSERT_TRUE(catalog) << testing::kindOf(catalog.error());
    ASSERT_EQ(catalog->tracks.size(), 1U);
    // The decoder cannot know the encoder's delay without the header: it plays a few
    // milliseconds more.
    EXPECT_NEAR(catalog->tracks[0].duration, 2.0, 0.06);
}

TEST_F(PersonalImport, AtMostFiveHundredCandidatesCountingSubfolders) {
    // The 499 empty WAVs alternate between subfolders a and b; each one is a candidate and each is
    // skipped for being empty.
    for (int i = 0; i < 499; ++i) {
        writeEmpty(music_ / (i % 2 == 0 ? "a" : "b") / ("song " + std::to_string(i) + ".wav"));
    }
    // With real.wav the count reaches exactly 500, the most allowed; the JPEG is not counted.
    testing::writeSong(music_ / "real.wav", 0.2, 1);
    testing::writeFile(music_ / "cover.jpg", "not counted");
    const auto five = import(music_);
    ASSERT_TRUE(five) << testing::kindOf(five.error());
    // Only real.wav is imported; all 499 empty files count as skipped.
    EXPECT_EQ(five->skipped, 499);

    const fs::path root = root_;
    // A fresh root for the failing import, so that its emptiness is checked apart from the earlier
    // success.
    root_ = base_ / "other-root";
    // An upper-case extension still counts, making 501 candidates.
    writeEmpty(music_ / "one-more.FLAC");
    const auto tooMany = import(music_);
    ASSERT_FALSE(tooMany);
    EXPECT_EQ(tooMany.error(), RadioFailure(PersonalRadioMusic::FolderError::tooMany()));
    EXPECT_TRUE(testing::namesIn(root_).empty());
    // The earlier import's folder is untouched by the later failure.
    EXPECT_EQ(testing::namesIn(root).size(), 1u);
}

TEST_F(PersonalImport, FailuresLeaveNothingUnderTheRoot) {
    // Both candidates are skipped (an empty WAV and a video-only M4A) and the text file is no
    // candidate, so nothing is playable.
    writeEmpty(music_ / "empty.wav");
    fs::copy_file(testing::fixture("video-only.mp4"), music_ / "clip.m4a");
    testing::writeFile(music_ / "notes.txt", "text");
    const auto empty = import(music_);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), RadioFailure(PersonalRadioMusic::FolderError::empty()));
    EXPECT_STREQ(PersonalRadioMusic::FolderError::empty().description(),
                 "No playable songs found. Use MP3, M4A, AAC, WAV, AIFF, FLAC, OGG or Opus files "
                 "up to 100 MB and two hours each.");
    EXPECT_TRUE(testing::namesIn(root_).empty());

    // A folder that does not exist fails as unreadable, not as empty.
    const auto missing = import(base_ / "no-such-folder");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), RadioFailure(PersonalRadioMusic::FolderError::unreadable()));
    EXPECT_TRUE(testing::namesIn(root_).empty());

    // A regular file where the root's parent folder should be makes the root impossible to create,
    // and the failure is a file error.
    testing::writeFile(base_ / "blocked", "a file where the root's folder should be");
    const CancelToken cancel;
    const auto unwritable =
        PersonalMusicImport::importFolder(music_, base_ / "blocked" / "x", cancel);
    ASSERT_FALSE(unwritable);
    EXPECT_TRUE(std::holds_alternative<FileError>(unwritable.error()));
}

TEST_F(PersonalImport, CancellationStopsTheImportAndRemovesWhatWasCopied) {
    // Sixty songs keep the import busy long enough for it to be cancelled partway.
    for (int i = 0; i < 60; ++i) {
        testing::writeSong(music_ / ("song " + std::to_string(i) + ".wav"), 0.5, i);
    }
    RadioLibrary library(testing::libraryOptions(base_ / "cache"));
    std::optional<RadioResult<tess::PersonalImport>> result;
    const RadioRequest request =
        library.importMusicFolder(music_, root_, [&](auto r) { result.emplace(std::move(r)); });
    const auto copied = [&] {
        std::error_code error;
        // The error_code form makes a root that does not exist yet yield false instead of
        // throwing.
        for (const auto& entry : fs::recursive_directory_iterator(root_, error)) {
            if (entry.path().extension() == ".wav") {
                return true;
            }
        }
        return false;
    };
    // Cancels only once at least one song copy exists under the root, so the clean-up has
    // something to remove.
    ASSERT_TRUE(testing::waitUntil(copied));
    request.cancel();
    ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(*result);
    EXPECT_TRUE(isCancellation(result->error())) << testing::kindOf(result->error());
    // The partly filled import folder is gone, not merely left unfinished.
    EXPECT_TRUE(testing::namesIn(root_).empty());
}

TEST(PersonalCopies, AreRemovedOnlyWhenTheyAreImportFoldersDirectlyUnderTheRoot) {
    const fs::path root = testing::freshFolder() / "PersonalRadio";
    const std::string id = "0A1B2C3D-ABCD-4EF0-8123-0123456789AB";
    // Each folder looks like an import, with a catalogue and a song.
    const auto makeFolder = [](const fs::path& folder) {
        testing::writeFile(folder / "catalog.json", "{}");
        testing::writeFile(folder / "song.wav", "x");
    };
    makeFolder(root / id);
    makeFolder(root / "not-a-uuid");
    makeFolder(root / "nested" / id);
    const fs::path outside = root.parent_path() / id;
    makeFolder(outside);

    // Each URL fails one condition: it is absent, names another file, has the right name in the
    // wrong case, sits in a folder that is not a UUID, sits in a UUID folder one level too deep,
    // sits in a UUID folder beside the root rather than in it, or is not a file URL.
    const std::vector<std::optional<QUrl>> ignored = {
        std::nullopt,
        testing::fileUrl(root / id / "other.json"),
        testing::fileUrl(root / id / "Catalog.json"),
        testing::fileUrl(root / "not-a-uuid" / "catalog.json"),
        testing::fileUrl(root / "nested" / id / "catalog.json"),
        testing::fileUrl(outside / "catalog.json"),
        QUrl(QString::fromStdString("https://radio.example/" + id + "/catalog.json")),
    };
    for (const auto& url : ignored) {
        PersonalMusicImport::removeCopy(url, root);
    }
    // None of those calls removed anything.
    EXPECT_TRUE(fs::exists(root / id / "song.wav"));
    EXPECT_TRUE(fs::exists(root / "not-a-uuid" / "song.wav"));
    EXPECT_TRUE(fs::exists(root / "nested" / id / "song.wav"));
    EXPECT_TRUE(fs::exists(outside / "song.wav"));

    // A "." component in the URL's path and a trailing separator on the root still count as the
    // same folder directly under the root.
    PersonalMusicImport::removeCopy(testing::fileUrl(root / "." / id / "catalog.json"), root / "");
    EXPECT_FALSE(fs::exists(root / id));
    // Only the matching folder went; the non-UUID sibling stays.
    EXPECT_TRUE(fs::exists(root / "not-a-uuid"));
}

// A run killed in the middle of an import (here: a process that has copied part of a song into
// its staging folder when it is killed) leaves nothing once the library starts again.
TEST_F(PersonalImport, AnImportKilledHalfwayLeavesNothingAfterTheNextStart) {
    testing::writeSong(music_ / "song.wav", 0.5, 1);
    // The pipe lets the child report whether its partial copy reached the disk before the parent
    // kills it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child makes a staging folder under the root, writes 200,000 bytes of a song into it, and
    // then waits to be killed.
    if (child == 0) {
        auto staging = StagingFolder::create(root_);
        // The fallback path keeps the writer constructible if staging failed; `started` is then
        // false and the child reports '0'.
        HashingFileWriter copy(staging ? (*staging)->path() / "song.wav" : root_ / "x");
        // Past the writer's buffer, so part of the song is on disk when the process dies.
        const bool started = staging && !copy.open() && copy.write(std::string(100'000, 'a')) &&
                             copy.write(std::string(100'000, 'b'));
        // Reports '1' only when staging, opening and both writes all succeeded. open() is negated,
        // so a falsy result means the file opened.
        const char said = started ? '1' : '0';
        [[maybe_unused]] const auto written = ::write(ready[1], &said, 1);
        ::pause();
        ::_exit(0);
    }
    char said = 0;
    // Blocks until the child has written its byte, so the SIGKILL lands after the writes. The
    // child runs no clean-up of its own, which leaves only the next start to remove the leftover.
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(said, '1');
    // Exactly one entry survives the killed process: the staging folder.
    ASSERT_EQ(testing::namesIn(root_).size(), 1U);
    EXPECT_TRUE(testing::namesIn(root_).front().starts_with(StagingFolder::kPrefix));

    {
        RadioLibrary library(testing::libraryOptions(base_ / "cache"));
        // The sweep run at start removes the staging folder before the next import begins.
        library.sweepLeftovers({root_});
        const auto imported = testing::await<tess::PersonalImport>(
            [&](auto done) { return library.importMusicFolder(music_, root_, done); });
        ASSERT_TRUE(imported) << testing::kindOf(imported.error());
        const auto names = testing::namesIn(root_);
        // After the sweep and a new import, only the new UUID folder remains.
        ASSERT_EQ(names.size(), 1U);
        EXPECT_TRUE(isUuidText(names.front()));
        EXPECT_EQ(imported->url, testing::fileUrl(root_ / names.front() / "catalog.json"));
        EXPECT_EQ(testing::namesIn(root_ / names.front()).size(), 2U);  // the song, the catalogue
    }
}

// A song download killed halfway (a process that has written part of a song into the song cache
// when it is killed) is gone once the library starts again, before any song is asked for.
TEST_F(PersonalImport, ASongDownloadKilledHalfwayIsGoneAfterTheNextStartAlone) {
    const fs::path cache = base_ / "cache";
    fs::create_directories(cache);
    // A complete entry, which the sweep must keep.
    testing::writeFile(cache / "kept.wav", "a whole entry");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A name shaped like a cache entry, 64 characters plus .wav, written by the same writer
        // that a real download uses.
        HashingFileWriter download(cache / (std::string(64, 'c') + ".wav"));
        const bool started = !download.open() && download.write(std::string(100'000, 'a')) &&
                             download.write(std::string(100'000, 'b'));
        const char said = started ? '1' : '0';
        [[maybe_unused]] const auto written = ::write(ready[1], &said, 1);
        ::pause();
        ::_exit(0);
    }
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(said, '1');
    ASSERT_EQ(testing::namesIn(cache).size(), 2U) << "the partial song is on disk";

    {
        // The start's sweep alone: no song is fetched, so the cache itself is never made.
        RadioLibrary library(testing::libraryOptions(cache));
        // Only the library is constructed and swept here; afterwards the partial file must be gone
        // while kept.wav stays.
        library.sweepLeftovers({root_});
    }
    EXPECT_EQ(testing::namesIn(cache), std::vector<std::string>{"kept.wav"});
}

}  // namespace
}  // namespace tess
