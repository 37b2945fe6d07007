/*
 * Tests how a soundtrack file is reached and opened. SecurityScopedAccess starts access to a path
 * and makes a read-only bookmark; that bookmark resolves back to the path, or to a fallback.
 * BundledSoundtrack finds the built-in song under the folder named by TESSALUVINE_RESOURCES and
 * maps it to and from an identifier. PreparedSoundtrack opens a file once and keeps three things:
 * the access, the decoded sample store, and an analyzer over that same store. Opening can be
 * cancelled through the decoder options.
 */
#include "audio/BundledSoundtrack.h"
#include "audio/PreparedSoundtrack.h"
#include "audio/SecurityScopedAccess.h"

#include "audio/AudioStrings.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace tess {
namespace {

namespace fs = std::filesystem;

// Writes one byte so the file exists and is not empty. The temporary stream closes at the end of
// the statement, before the path is returned.
fs::path touch(const fs::path& path) {
    std::ofstream(path) << "x";
    return path;
}

TEST(SecurityScopedAccess, BookmarkResolvesToTheSameFile) {
    const auto folder = testing::scratchFolder();
    const auto file = touch(folder / "song.wav");
    SecurityScopedAccess access(file);
    EXPECT_TRUE(access.didStart());
    const auto bookmark = access.readOnlyBookmark();
    ASSERT_TRUE(bookmark);
    // A valid bookmark wins over the fallback, and a missing bookmark gives the fallback
    // unchanged.
    EXPECT_EQ(SecurityScopedAccess::resolve(*bookmark, "/fallback.wav"), file);
    EXPECT_EQ(SecurityScopedAccess::resolve(std::nullopt, "/fallback.wav"), "/fallback.wav");
}

TEST(SecurityScopedAccess, BadBookmarksFallBackSilently) {
    const auto folder = testing::scratchFolder();
    const auto file = touch(folder / "song.wav");
    const Bookmark good = *SecurityScopedAccess(file).readOnlyBookmark();
    const fs::path fallback = "/elsewhere/song.wav";

    // Copies the valid bookmark and applies the given change, so each case differs from a working
    // bookmark only by that change.
    auto mutate = [&](auto change) {
        Bookmark b = good;
        change(b);
        return b;
    };
    // Every malformed form must give back the fallback. This covers bookmarks that are cut short,
    // altered at chosen bytes, of a foreign kind, or larger than kMaxBookmarkBytes.
    const std::vector<std::pair<const char*, Bookmark>> cases = {
        {"empty", {}},
        {"truncated", Bookmark(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"one byte short", Bookmark(good.begin(), good.end() - 1)},
        {"other version", mutate([](Bookmark& b) { b[4] = 2; })},
        {"other platform", mutate([](Bookmark& b) { b[6] = 'M'; })},
        {"bad magic", mutate([](Bookmark& b) { b[0] = 'X'; })},
        {"length too large", mutate([](Bookmark& b) {
             b[23] = 0xFF;
             b[24] = 0xFF;
         })},
        {"relative path", mutate([](Bookmark& b) { b[27] = 'x'; })},
        {"embedded NUL", mutate([](Bookmark& b) { b[28] = 0; })},
        {"macOS bookmark", Bookmark{'b', 'o', 'o', 'k', 0, 0, 0, 0, 'm', 'a', 'r', 'k'}},
        {"huge", Bookmark(SecurityScopedAccess::kMaxBookmarkBytes + 1, 'T')},
    };
    for (const auto& [name, bookmark] : cases) {
        EXPECT_EQ(SecurityScopedAccess::resolve(bookmark, fallback), fallback) << name;
    }
    fs::remove(file);
    // Even an intact bookmark falls back once the file it names is deleted.
    EXPECT_EQ(SecurityScopedAccess::resolve(good, fallback), fallback) << "deleted file";
}

TEST(SecurityScopedAccess, UnreadableLocationDoesNotStartAndIsSharedByHolders) {
    // A path that does not exist neither starts access nor yields a bookmark.
    SecurityScopedAccess missing("/no/such/file.mp3");
    EXPECT_FALSE(missing.didStart());
    EXPECT_FALSE(missing.readOnlyBookmark());

    const auto folder = testing::scratchFolder();
    auto access = std::make_shared<SecurityScopedAccess>(touch(folder / "a.wav"));
    // The weak pointer expires only when the last shared holder is released, so one access object
    // lives on while any owner remains.
    std::weak_ptr<SecurityScopedAccess> watch = access;
    auto second = access;
    access.reset();
    EXPECT_FALSE(watch.expired()) << "the other holder keeps access";
    second.reset();
    EXPECT_TRUE(watch.expired());
}

class BuiltInSongLookup : public ::testing::Test {
protected:
    // Points TESSALUVINE_RESOURCES at a fresh folder that has an Audio subfolder. The previous
    // value is kept so TearDown can put it back.
    void SetUp() override {
        folder_ = testing::scratchFolder();
        fs::create_directories(folder_ / "Audio");
        const char* old = std::getenv("TESSALUVINE_RESOURCES");
        // An unset variable is saved as nullopt, which TearDown turns back into unset rather than
        // into an empty value.
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("TESSALUVINE_RESOURCES", folder_.c_str(), 1);
    }
    // Restores the environment so that later tests see the variable as it was before this one ran.
    void TearDown() override {
        if (saved_) {
            ::setenv("TESSALUVINE_RESOURCES", saved_->c_str(), 1);
        } else {
            ::unsetenv("TESSALUVINE_RESOURCES");
        }
    }
    fs::path folder_;
    std::optional<std::string> saved_;
};

TEST_F(BuiltInSongLookup, FindsTheSongAndItsIdentifier) {
    const auto song = touch(folder_ / "Audio" / "Tessaluvine.mp3");
    ASSERT_EQ(BundledSoundtrack::url(), song);
    // The song maps to "tessaluvine". A path reaching the same file through "." and ".." maps to
    // it too, while another file or no path gives no identifier.
    EXPECT_EQ(BundledSoundtrack::identifier(song), "tessaluvine");
    EXPECT_EQ(
        BundledSoundtrack::identifier(folder_ / "Audio" / "." / ".." / "Audio" / "Tessaluvine.mp3"),
        "tessaluvine");
    EXPECT_EQ(BundledSoundtrack::identifier(folder_ / "other.mp3"), std::nullopt);
    EXPECT_EQ(BundledSoundtrack::identifier(std::nullopt), std::nullopt);
    // A known identifier resolves to the bundled song, and the given path is not used.
    const auto resolved = BundledSoundtrack::resolve("tessaluvine", fs::path("/x.mp3"));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(*resolved, song);
}

TEST_F(BuiltInSongLookup, PrefersNativeAssets) {
    // With the song in both places, the copy under NativeAssets is chosen.
    touch(folder_ / "Audio" / "Tessaluvine.mp3");
    fs::create_directories(folder_ / "NativeAssets" / "Audio");
    const auto native = touch(folder_ / "NativeAssets" / "Audio" / "Tessaluvine.mp3");
    EXPECT_EQ(BundledSoundtrack::url(), native);
}

TEST_F(BuiltInSongLookup, MissingSongAndUnknownIdentifiers) {
    // A song in the working directory's development-tree path is never taken.
    const auto cwd = testing::scratchFolder();
    fs::create_directories(cwd / "Sources/Tessaluvine/Resources/Audio");
    touch(cwd / "Sources/Tessaluvine/Resources/Audio/Tessaluvine.mp3");
    // The working directory is changed only around the url() call and put back at once. EXPECT
    // rather than ASSERT is used there, so a failure cannot skip the restore.
    const auto saved = fs::current_path();
    fs::current_path(cwd);
    EXPECT_EQ(BundledSoundtrack::url(), std::nullopt);
    fs::current_path(saved);
    // The song has not been created yet at this point. A path to where it would be therefore has
    // no identifier, and resolving its identifier fails with NoSuchFile.
    EXPECT_EQ(BundledSoundtrack::identifier(folder_ / "Audio" / "Tessaluvine.mp3"), std::nullopt);
    const auto missing = BundledSoundtrack::resolve("tessaluvine", std::nullopt);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, SoundtrackLookupError::Code::NoSuchFile);

    touch(folder_ / "Audio" / "Tessaluvine.mp3");
    // An unknown identifier fails with CorruptFile even when a fallback path is given.
    const auto other = BundledSoundtrack::resolve("other", fs::path("/song.mp3"));
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().code, SoundtrackLookupError::Code::CorruptFile);
    // With no identifier the fallback is returned as it is, and that includes having no path at
    // all.
    const auto none = BundledSoundtrack::resolve(std::nullopt, std::nullopt);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, std::nullopt);
    EXPECT_EQ(*BundledSoundtrack::resolve(std::nullopt, fs::path("/a.mp3")), fs::path("/a.mp3"));
}

TEST(PreparedSoundtrack, OpensAnalysesAndRefusesEmptyFiles) {
    const auto folder = testing::scratchFolder();
    // A WAV with no samples is refused with kNoAudioSamples. A file that is not audio is refused
    // with a message naming the file.
    testing::writeWav(folder / "zero.wav", testing::Signal{44100, 2, {}});
    const auto zero = PreparedSoundtrack::open(folder / "zero.wav");
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.error().message, audio_strings::kNoAudioSamples);

    std::ofstream(folder / "text.mp3") << "not audio";
    const auto text = PreparedSoundtrack::open(folder / "text.mp3");
    ASSERT_FALSE(text);
    EXPECT_NE(text.error().message.find("text.mp3"), std::string::npos);

    // Two seconds at 44100 Hz decode to 88200 frames.
    testing::writeWav(folder / "clicks.wav", testing::clickTrack(44100, 2, 2.0, 0.5));
    const auto ok = PreparedSoundtrack::open(folder / "clicks.wav");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)->url(), folder / "clicks.wav");
    EXPECT_TRUE((*ok)->access()->didStart());
    EXPECT_EQ((*ok)->file()->frames(), 88200);
    // The pointers are the same, meaning the analyzer reads the very store that the decode
    // produced.
    EXPECT_EQ((*ok)->analyzer()->store(), (*ok)->file()) << "one decode serves both";
}

TEST(PreparedSoundtrack, AGivenUpPreparationStopsDecodingOrAnalysing) {
    const auto folder = testing::scratchFolder();
    testing::writeWav(folder / "clicks.wav", testing::clickTrack(44100, 2, 20.0, 0.5));
    int asked = 0;
    AudioDecoder::Options options;
    // This first run never cancels, since asked stays positive. It only counts how many times a
    // full open asks the question.
    options.isCancelled = [&] { return ++asked < 0; };
    ASSERT_TRUE(PreparedSoundtrack::open(folder / "clicks.wav", options));
    const int total = asked;
    // Given up before the first packet, part-way through decoding, and at the last question,
    // which the analysis asks once decoding is done.
    for (const int allowed : {0, 5, total - 1}) {
        asked = 0;
        // Cancels on question number allowed + 1. With allowed = 0 it cancels at the first
        // question, so asked ends at 1. Any further question would push asked past allowed + 1.
        options.isCancelled = [&] { return asked++ >= allowed; };
        const auto result = PreparedSoundtrack::open(folder / "clicks.wav", options);
        ASSERT_FALSE(result) << allowed;
        EXPECT_EQ(result.error().message, audio_strings::kCancelled);
        EXPECT_EQ(asked, allowed + 1) << "nothing more is done once it is given up";
    }
}

}  // namespace
}  // namespace tess
