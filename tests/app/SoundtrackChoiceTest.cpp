/*
 * Drives SoundtrackChoice against the harness's real audio controller and Studio store, with
 * ScriptedFilePanels standing in for the open panel and a temporary folder receiving library
 * copies. A file picked from the panel is loaded directly; a library song is imported
 * asynchronously, its callback getting no error on success or a message otherwise. Tests wait on
 * that callback while spinning the Qt event loop, then check the selected soundtrack, Studio mode,
 * the fake Radio's calls and what is left under the music folder.
 */
#include "app/SoundtrackChoice.h"

#include "app/AppStrings.h"
#include "app/MainShell.h"
#include "audio/AudioController.h"
#include "studio/StudioStore.h"
#include "studio/StudioStrings.h"

#include "ScriptedFilePanels.h"
#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <chrono>
#include <fstream>
#include <thread>

namespace tess {
namespace {

namespace fs = std::filesystem;

const fs::path kSong = testing::audioFixture("sine-44k-stereo.mp3");
const fs::path kOtherSong = testing::audioFixture("sine-22k-mono.flac");
const fs::path kNoAudio = testing::audioFixture("video-only.mp4");

// Turns app_strings constants into QString so they compare with import outcomes.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Every file under a folder, at any depth.
std::vector<fs::path> filesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::exists(folder)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    return files;
}

class SoundtrackChoiceTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    // Members are built in declaration order: ShellHarness first, so controllers() is ready, then
    // dir_, panels_ and shell_, which music_ and choice_ use. Reordering the fields would hand
    // choice_ unbuilt references.
    SoundtrackChoiceTest()
        : shell_(controllers()),
          music_(fs::path(dir_.path().toStdString()) / "StudioMusic"),
          choice_(std::make_unique<SoundtrackChoice>(shell_, panels_, music_)) {}

    // Runs pending Qt events so work queued after an import finishes is done before the checks.
    void settle() { QCoreApplication::processEvents(); }

    // Starts an import and waits for its outcome.
    std::optional<QString> import(const fs::path& song, const QString& title) {
        bool finished = false;
        std::optional<QString> outcome;
        choice_->importLibrarySong(song, title, [&](std::optional<QString> error) {
            finished = true;
            outcome = std::move(error);
        });
        // qWaitFor keeps processing events while it waits, up to 30 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 30'000));
        settle();
        return outcome;
    }

    QTemporaryDir dir_;
    testing::ScriptedFilePanels panels_;
    MainShell shell_;
    fs::path music_;
    std::unique_ptr<SoundtrackChoice> choice_;
};

// --- An audio file of the user's own ------------------------------------------------------------

TEST_F(SoundtrackChoiceTest, AChosenFileBecomesTheSoundtrackAfterRadioEnds) {
    radio.setActive(true);
    shell_.setMessage(QStringLiteral("Project saved"));
    // One scripted answer; any further panel would cancel.
    panels_.answer(kSong);
    choice_->selectSoundtrack();
    ASSERT_EQ(panels_.opened.size(), 1u);
    EXPECT_EQ(panels_.opened[0].message, app_strings::kChooseSoundtrack);
    EXPECT_EQ(panels_.opened[0].kind, FileKind::audio);
    // The fake Radio sees exactly one leave.
    EXPECT_EQ(radio.calls, std::vector<std::string>{"radio.leave"});
    EXPECT_EQ(audio.selectedURL(), kSong);
    EXPECT_TRUE(shell_.message().isEmpty());
}

TEST_F(SoundtrackChoiceTest, ACancelledOrUnreadableChoiceKeepsTheSoundtrackAndMessage) {
    ASSERT_TRUE(audio.load(kSong, std::nullopt));
    shell_.setMessage(QStringLiteral("Project saved"));
    radio.setActive(true);
    // No answer is scripted, so the panel cancels and nothing changes, Radio included.
    choice_->selectSoundtrack();  // cancelled
    EXPECT_TRUE(radio.calls.empty()) << "a cancelled panel leaves Radio running";

    // A video-only file fails to load: the earlier soundtrack and the shell's message stay, and
    // the reason goes to the audio status instead.
    panels_.answer(kNoAudio);
    choice_->selectSoundtrack();
    EXPECT_EQ(audio.selectedURL(), kSong);
    EXPECT_EQ(shell_.message(), QStringLiteral("Project saved"));
    EXPECT_TRUE(audio.status().startsWith(QStringLiteral("Cannot open soundtrack: ")))
        << audio.status().toStdString();
}

// --- Songs from the library ---------------------------------------------------------------------

TEST_F(SoundtrackChoiceTest, ALibrarySongIsCopiedUnderItsTitleAndInstalledInStudioMode) {
    radio.setActive(true);
    shell_.setMessage(QStringLiteral("Project saved"));
    EXPECT_EQ(import(kSong, QStringLiteral("Night / Drive?")), std::nullopt);

    const auto installed = audio.selectedURL();
    ASSERT_TRUE(installed);
    // The file name has a space where the slash was and no question mark, keeping the source's
    // extension, while the title itself is kept unchanged.
    EXPECT_EQ(installed->filename(), "Night   Drive.mp3");
    // The copy sits two levels under the music folder: a folder, then the file.
    EXPECT_EQ(installed->parent_path().parent_path(), music_);
    EXPECT_FALSE(
        QUuid::fromString(QString::fromStdString(installed->parent_path().filename())).isNull())
        << "each copy lives in a folder named by a UUID";
    EXPECT_EQ(audio.title(), QStringLiteral("Night / Drive?"));
    EXPECT_EQ(radio.count("radio.leave"), 1);
    EXPECT_TRUE(studio->isStudio());
    EXPECT_TRUE(shell_.message().isEmpty());
    EXPECT_FALSE(studio->segments().empty()) << "the new song gets its timeline";
}

TEST_F(SoundtrackChoiceTest, AFailedImportLeavesNothingBehindAndChangesNothing) {
    ASSERT_TRUE(audio.load(kOtherSong, std::nullopt));
    // Both cases share one fixture, so each must leave the music folder empty for the next.
    const struct {
        const char* name;
        fs::path song;
    } cases[] = {
        {"no audio in the file", kNoAudio},
        {"the fetched file is gone", fs::path(dir_.path().toStdString()) / "gone.mp3"},
    };
    for (const auto& c : cases) {
        const auto error = import(c.song, QStringLiteral("Song"));
        ASSERT_TRUE(error) << c.name;
        EXPECT_FALSE(error->isEmpty()) << c.name;
        EXPECT_TRUE(filesUnder(music_).empty()) << c.name;
        EXPECT_EQ(audio.selectedURL(), kOtherSong) << c.name;
        EXPECT_FALSE(studio->isStudio()) << c.name;
        EXPECT_TRUE(radio.calls.empty()) << c.name;
    }
}

TEST_F(SoundtrackChoiceTest, ACancelledImportInstallsNothingAndLeavesNoCopy) {
    ASSERT_TRUE(audio.load(kOtherSong, std::nullopt));
    bool finished = false;
    std::optional<QString> outcome;
    choice_->importLibrarySong(kSong, QStringLiteral("Song"), [&](std::optional<QString> error) {
        finished = true;
        outcome = std::move(error);
    });
    // Cancelled straight away, before any copy exists; the callback still runs, with the cancel
    // message.
    choice_->cancelImport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 30'000));
    settle();
    EXPECT_EQ(outcome, q(app_strings::kSongImportCancelled));
    EXPECT_EQ(audio.selectedURL(), kOtherSong);
    EXPECT_FALSE(studio->isStudio());
    EXPECT_TRUE(filesUnder(music_).empty());

    // A cancel that comes once the copy exists removes it as well.
    finished = false;
    choice_->importLibrarySong(kSong, QStringLiteral("Song"), [&](std::optional<QString> error) {
        finished = true;
        outcome = std::move(error);
    });
    // Waits without taking the worker's result, which is then handed over before the cancel.
    for (int waited = 0; filesUnder(music_).empty() && waited < 30'000; waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Sleeping without processing events lets the worker finish while its result waits in the
    // queue; the extra 300 ms gives it time after the copy first appears.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    choice_->cancelImport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 30'000));
    EXPECT_EQ(outcome, q(app_strings::kSongImportCancelled));
    EXPECT_EQ(audio.selectedURL(), kOtherSong);
    EXPECT_TRUE(filesUnder(music_).empty());
}

TEST_F(SoundtrackChoiceTest, ClosingDuringAnImportLeavesNoCopy) {
    bool finished = false;
    choice_->importLibrarySong(kSong, QStringLiteral("Song"),
                               [&](std::optional<QString>) { finished = true; });
    // Destroying the choice mid-import must drop the callback and remove the copy; settle runs
    // anything queued so a late result would show.
    choice_.reset();
    settle();
    EXPECT_FALSE(finished);
    EXPECT_TRUE(filesUnder(music_).empty());
    EXPECT_FALSE(audio.selectedURL());
}

TEST_F(SoundtrackChoiceTest, ANewImportCancelsTheOneBefore) {
    std::optional<QString> first;
    choice_->importLibrarySong(kOtherSong, QStringLiteral("First"),
                               [&](std::optional<QString> error) { first = std::move(error); });
    // The first import is never awaited; starting the second cancels it, and its callback arrives
    // during or after the second's wait.
    EXPECT_EQ(import(kSong, QStringLiteral("Second")), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 30'000));
    EXPECT_EQ(first, q(app_strings::kSongImportCancelled));
    EXPECT_EQ(audio.title(), QStringLiteral("Second"));
    // Two entries mean only the second import's folder and file remain; the first left nothing.
    EXPECT_EQ(filesUnder(music_).size(), 2u) << "one folder and the second song's copy";
}

}  // namespace
}  // namespace tess
