/*
 * Tests ExportStarter in two parts. proposedFileName turns a scene name into
 * "Tessaluvine-<name>.mp4": spaces and slashes become hyphens, and the name is cut to 120
 * characters and to a byte limit without splitting a character. startExport asks the scripted save
 * panel for a destination, and only if one comes back does it pause Radio, pause the soundtrack,
 * store the edited look and send a single request to the fake exporter. The fixture builds a
 * MainShell over the harness's controllers. Each test queues the panel's answer before calling
 * startExport.
 */
#include "app/ExportStarter.h"

#include "app/MainShell.h"
#include "audio/AudioController.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

#include "ScriptedFilePanels.h"
#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace tess {
namespace {

namespace fs = std::filesystem;

// Builds from UTF-8, so literals holding accents and emoji keep their characters.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Zero or negative counts give an empty string.
QString repeated(const QString& piece, int times) {
    QString text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Each space and each slash turns into its own hyphen, and runs are never merged: "Rock / Roll"
// becomes "Rock---Roll". An empty scene still gets the prefix and the extension.
TEST(ProposedVideoName, SlashesAndSpacesBecomeHyphensAndTheNameIsCut) {
    const QString x120 = repeated(q("x"), 120);
    const struct {
        const char* name;
        QString scene;
        QString expected;
    } cases[] = {
        {"plain", q("Aurora"), q("Tessaluvine-Aurora.mp4")},
        {"space and slash", q("A B/C"), q("Tessaluvine-A-B-C.mp4")},
        {"space, slash, space", q("Rock / Roll"), q("Tessaluvine-Rock---Roll.mp4")},
        {"leading and trailing", q(" /Edge/ "), q("Tessaluvine---Edge--.mp4")},
        {"120 characters kept", x120, q("Tessaluvine-") + x120 + q(".mp4")},
        {"121 cut to 120", x120 + q("y"), q("Tessaluvine-") + x120 + q(".mp4")},
        {"empty", QString(), q("Tessaluvine-.mp4")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExportStarter::proposedFileName(c.scene), c.expected) << c.name;
    }
}

// In every case one more character would bring the name part to 240 bytes: 119 × 2, 79 × 3, 59 × 4
// and 29 × 8 are 238, 237, 236 and 232 bytes.
TEST(ProposedVideoName, LongNamesAreCutBetweenCharactersAndFitAFileName) {
    const struct {
        const char* name;
        QString character;  // one user-perceived character
        int count;
        int kept;
    } cases[] = {
        // Two bytes each: 120 characters fit in 239 bytes.
        {"accented letters", q("é"), 130, 119},
        // A letter and a combining accent (three bytes): cut by bytes, never inside the pair.
        {"combining accents", q("e\u0301"), 130, 79},
        // Four bytes each.
        {"emoji", q("\U0001F3B5"), 121, 59},
        // A flag is two code points of four bytes that make one character.
        {"flags", q("\U0001F1EB\U0001F1F7"), 40, 29},
    };
    for (const auto& c : cases) {
        const QString proposed = ExportStarter::proposedFileName(repeated(c.character, c.count));
        EXPECT_EQ(proposed, q("Tessaluvine-") + repeated(c.character, c.kept) + q(".mp4"))
            << c.name;
        // The whole proposed name, prefix and extension included, must fit in kFileNameBytes of
        // UTF-8.
        EXPECT_LE(proposed.toUtf8().size(), ExportStarter::kFileNameBytes) << c.name;
    }
}

// "Save video" over the shell's real audio and Studio, a fake export and Radio, and scripted
// file panels.
class ExportStarterTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    // Members are built in declaration order, so shell_ and panels_ already exist when starter_ is
    // given them.
    ExportStarterTest() : shell_(controllers()), starter_(shell_, panels_) {}

    void playSong() {
        ASSERT_TRUE(loadSong());
        audio.playPause();
        ASSERT_TRUE(audio.isPlaying());
    }
    // A Studio timeline with two sections, built from nothing but the store.
    void makeSections() {
        studio->setSegments(
            {StudioSegment{0.0, 0.5, 1, std::nullopt}, StudioSegment{0.5, 1.0, 2, std::nullopt}});
        ASSERT_EQ(studio->segments().size(), 2u);
    }

    MainShell shell_;
    testing::ScriptedFilePanels panels_;
    ExportStarter starter_;
    // Nothing is ever written here; the fake exporter only records the destination.
    const fs::path destination_ = "/videos/out.mp4";
};

// No answer is queued, and only the panel's request is checked.
TEST_F(ExportStarterTest, ThePanelAsksForAnMp4NamedAfterTheVisualizer) {
    starter_.startExport();
    ASSERT_EQ(panels_.saved.size(), 1u);
    const SavePanelRequest& request = panels_.saved.front();
    EXPECT_EQ(request.title, "Save video");
    EXPECT_EQ(request.confirmLabel, "Save video");
    EXPECT_EQ(request.message, "Choose where to save your finished video");
    EXPECT_EQ(request.kind, FileKind::video);
    ASSERT_FALSE(shell_.sceneName().isEmpty());
    EXPECT_EQ(request.proposedName,
              ExportStarter::proposedFileName(shell_.sceneName()).toStdString());
}

TEST_F(ExportStarterTest, ACancelledPanelPausesNothingAndExportsNothing) {
    playSong();
    // An empty answer stands for a cancelled panel, which must leave the song playing and send no
    // request.
    panels_.answer(std::nullopt);
    starter_.startExport();
    EXPECT_EQ(panels_.saved.size(), 1u);
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_EQ(radio.count("radio.pause"), 0);
    EXPECT_TRUE(exporter.requests.empty());
}

// Each hook records what it sees in order. Radio must pause while the soundtrack still plays. The
// export must come after the soundtrack stopped and after the edited chaos of 0.77 reached the
// store's presets.
TEST_F(ExportStarterTest, PausesRadioThenTheSoundtrackStoresTheLookAndExports) {
    playSong();
    // 0.77f is compared exactly, because the same float value is stored and read back.
    render().setChaos(0.77f);  // a look edited but not stored yet
    const auto before = studio->presets().find(render().scene());
    ASSERT_TRUE(before == studio->presets().end() || before->second.chaos != 0.77f);
    std::vector<std::string> order;
    radio.onPause = [&] {
        order.push_back(audio.isPlaying() ? "radio paused, soundtrack playing" : "radio late");
    };
    exporter.onExport = [&] {
        const auto& looks = studio->presets();
        const auto look = looks.find(render().scene());
        order.push_back(!audio.isPlaying() && look != looks.end() && look->second.chaos == 0.77f
                            ? "export after pause and store"
                            : "export too early");
    };
    panels_.answer(destination_);
    starter_.startExport();

    EXPECT_EQ(order, (std::vector<std::string>{"radio paused, soundtrack playing",
                                               "export after pause and store"}));
    ASSERT_EQ(exporter.requests.size(), 1u);
    const auto& request = exporter.requests.front();
    EXPECT_EQ(request.audioURL, audio.selectedURL());
    // The song's analysis the window plays from goes along, so the export does not repeat it.
    const auto song = audio.retainedSoundtrack();
    ASSERT_NE(song, nullptr);
    // The pointers must be the same object, so the export reuses the song's analysis.
    EXPECT_EQ(request.analysis, song->analyzer());
    EXPECT_EQ(request.destination, destination_);
    EXPECT_EQ(request.scene, render().scene());
    EXPECT_EQ(request.appearances, studio->presets());
}

// The same starter exports twice; requests.back() checks only the request just made.
TEST_F(ExportStarterTest, SectionsGoOnlyInStudioMode) {
    makeSections();
    const struct {
        bool studioMode;
        std::size_t sections;
    } cases[] = {{false, 0}, {true, 2}};
    for (const auto& c : cases) {
        studio->setStudio(c.studioMode);
        panels_.answer(destination_);
        starter_.startExport();
        ASSERT_FALSE(exporter.requests.empty());
        EXPECT_EQ(exporter.requests.back().segments.size(), c.sections) << c.studioMode;
    }
}

TEST_F(ExportStarterTest, WithoutASoundtrackTheExportGetsNone) {
    panels_.answer(destination_);
    starter_.startExport();
    ASSERT_EQ(exporter.requests.size(), 1u);
    EXPECT_EQ(exporter.requests.front().audioURL, std::nullopt);
    EXPECT_EQ(exporter.requests.front().analysis, nullptr);
}

TEST_F(ExportStarterTest, DuringAnExportTheButtonDoesNothing) {
    playSong();
    // With the exporter marked busy, startExport must return before showing any panel, leaving the
    // song playing.
    exporter.exporting = true;
    panels_.answer(destination_);
    starter_.startExport();
    EXPECT_TRUE(panels_.saved.empty()) << "no panel";
    EXPECT_TRUE(exporter.requests.empty());
    EXPECT_TRUE(audio.isPlaying());
}

}  // namespace
}  // namespace tess
