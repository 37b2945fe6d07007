/*
 * Drives the favorites backup menu of a visualizer browser through its import, export and folder
 * actions, with the file panel and folder opener replaced by test functions. Each test's fixture
 * builds a three-preset catalogue, an in-memory settings store and a fixed clock, wraps them in a
 * ProjectMPresets library and a VisualizerBrowser, and takes the browser's backup menu. The test
 * panel records every request and completes at once with `answer`, so a test sets `answer`, calls
 * importFavorites or exportFavorites, and then reads the menu's message, its failed flag and the
 * browser's status line. Documents to import come from a second library whose favorites are
 * exported.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <sys/stat.h>

#include <memory>

#include "../LibraryFixture.h"
#include "library/ProjectMPresets.h"
#include "library/views/FavoritesBackupMenu.h"
#include "library/views/VisualizerBrowser.h"
#include "platform/SettingsStore.h"

namespace tess {
namespace {

using testing::CatalogueFixture;
using testing::presetJson;
namespace fs = std::filesystem;

// Builds one preset description per id, each in category Glow with path P/<id>.milk and title
// "Title <id>", so catalogues differ only in their ids.
std::vector<nlohmann::json> presets(std::initializer_list<const char*> ids) {
    std::vector<nlohmann::json> list;
    for (const char* id : ids) {
        list.push_back(
            presetJson(id, std::string("P/") + id + ".milk", std::string("Title ") + id, "Glow"));
    }
    return list;
}

class BackupMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.catalogue(presets({"a", "b", "c"}));
        store = SettingsStore::inMemory();
        // A fixed clock: the export is compared with a second export, which must carry the same
        // time even when the two straddle a second boundary.
        auto options = fixture.options(*store);
        options.now = [] { return FavoritesBackup::Time{std::chrono::seconds{1'765'000'000}}; };
        library = std::make_unique<ProjectMPresets>(std::move(options));
        browser = std::make_unique<VisualizerBrowser>(*library, -1, std::nullopt,
                                                      VisualizerBrowser::Appearance{}, [](int) {});
        menu = browser->backupMenu();
        // The test panel keeps each request so tests can check its kind, title and suggested name,
        // then answers synchronously with whatever `answer` holds at that moment.
        menu->setFilePanel([this](const FilePanelRequest& request, QWidget*,
                                  FavoritesBackupMenu::Completion done) {
            requests.push_back(request);
            done(answer);
        });
    }

    // A backup document holding favorites `ids` of a catalogue with those presets.
    std::string backupOf(std::initializer_list<const char*> ids) {
        // A separate catalogue and store, so favoriting here never touches the fixture's library;
        // ids such as x and y exist here but not in the fixture's a, b and c.
        CatalogueFixture other;
        other.catalogue(presets(ids));
        auto otherStore = SettingsStore::inMemory();
        ProjectMPresets source(other.options(*otherStore));
        for (const char* id : ids) {
            // Every id becomes a favorite, so the exported document lists all of `ids`, whether
            // the fixture's library knows them or not.
            source.toggleFavorite(*source.catalogue().scene(id), std::nullopt);
        }
        return *source.exportFavorites();
    }

    // Writes the bytes to a file under fixture.root() and returns its full path, ready to be
    // handed to the test panel as `answer`.
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path file = fixture.root() / name;
        testing::writeText(file, bytes);
        return file;
    }

    QStringList menuTexts() {
        // Rebuilds first, because the entries are read straight from the menu; separators become
        // "--" so whole menus compare as string lists.
        menu->rebuildMenu();
        QStringList texts;
        for (QAction* action : menu->menu()->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
        }
        return texts;
    }

    CatalogueFixture fixture;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ProjectMPresets> library;
    std::unique_ptr<VisualizerBrowser> browser;
    FavoritesBackupMenu* menu = nullptr;
    std::vector<FilePanelRequest> requests;
    // What the test panel answers next; std::nullopt plays a cancelled panel.
    std::optional<fs::path> answer;
};

TEST_F(BackupMenuTest, EntriesDependOnTheAutomaticBackupFolder) {
    // Without an automatic backup folder the menu holds only the two manual entries.
    EXPECT_EQ(menu->text(), QStringLiteral("Back up favorites"));
    EXPECT_EQ(menuTexts(), (QStringList{QStringLiteral("Export favorites\u2026"),
                                        QStringLiteral("Import favorites\u2026")}));

    auto options = fixture.options(*store);
    // Giving the library a backup folder adds the separator and the "Show automatic backups" entry
    // checked below.
    options.favoritesBackupDirectory = fixture.backups();
    ProjectMPresets withFolder(std::move(options));
    // This menu is built on the library alone, with no browser, so its results are read from the
    // menu itself.
    FavoritesBackupMenu folderMenu(withFolder);
    std::optional<fs::path> opened;
    bool opens = true;
    // Records which folder was asked for and reports success or failure through `opens`,
    // synchronously.
    folderMenu.setOpenFolder([&](const fs::path& folder, std::function<void(bool)> answer) {
        opened = folder;
        answer(opens);
    });
    folderMenu.rebuildMenu();
    const auto actions = folderMenu.menu()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Show automatic backups"));
    actions[3]->trigger();
    EXPECT_EQ(opened, fixture.backups());
    EXPECT_EQ(folderMenu.message(), QString()) << "the file manager shows the folder";

    // With no file manager and nothing that opens folders, the menu says where the backups are.
    opens = false;
    // A failed open is not a failure of the menu: the message gives the folder's path, while
    // failed() stays false.
    actions[3]->trigger();
    EXPECT_EQ(
        folderMenu.message(),
        QStringLiteral("No file manager or folder window opened. The automatic backups are in ") +
            QFile::decodeName(fixture.backups().c_str()));
    EXPECT_FALSE(folderMenu.failed());
}

TEST_F(BackupMenuTest, ImportMessages) {
    // `expected` is the whole message on success but only its prefix when `failed`, since the
    // reason after the prefix is not fixed here.
    struct Case {
        const char* name;
        std::string document;
        const char* expected;
        bool failed;
    };
    // The cases run in order against one library and build on each other: the first adds a and b,
    // the same document then adds nothing, the next adds only c and skips x and y, the last adds
    // nothing and skips x. A count of one takes the singular wording.
    const Case cases[] = {
        {"two new", backupOf({"a", "b"}), "Added 2 favorites.", false},
        {"nothing new", backupOf({"a", "b"}), "Added 0 favorites.", false},
        {"one new, two unknown", backupOf({"a", "b", "c", "x", "y"}),
         "Added 1 favorite. Skipped 2 effects that aren't in this edition\u2019s gallery.", false},
        {"nothing new, one unknown", backupOf({"a", "x"}),
         "Added 0 favorites. Skipped 1 effect that isn't in this edition\u2019s gallery.", false},
        {"not a backup", "{\"hello\": 1}", "Couldn't import favorites: ", true},
        {"not JSON", "garbage", "Couldn't import favorites: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = write("import.json", c.document);
        // Favorites before the import, to show that a rejected document leaves them as they were.
        const auto before = library->favoriteIDs();
        menu->importFavorites();
        EXPECT_EQ(requests.back().kind, FilePanelRequest::Kind::open);
        EXPECT_EQ(requests.back().title, QStringLiteral("Restore favorites"));
        EXPECT_TRUE(menu->message().startsWith(QString::fromUtf8(c.expected)))
            << menu->message().toStdString();
        if (!c.failed) {
            EXPECT_EQ(menu->message(), QString::fromUtf8(c.expected));
        } else {
            // A failure message must carry some reason after the fixed prefix.
            EXPECT_GT(menu->message().size(), QString::fromUtf8(c.expected).size());
            EXPECT_EQ(library->favoriteIDs(), before) << "a rejected backup changes nothing";
        }
        EXPECT_EQ(menu->failed(), c.failed);
        // The browser copies each menu message into its status line and makes the line visible.
        EXPECT_EQ(browser->statusLine()->text(), menu->message());
        EXPECT_FALSE(browser->statusLine()->isHidden());
    }
}

TEST_F(BackupMenuTest, OversizedImportIsRefusedUnread) {
    // Ten million and one spaces would fail as JSON anyway, so only the exact "too large" message
    // below shows the size is what refuses the file.
    answer = write("huge.json", std::string(10'000'001, ' '));
    menu->importFavorites();
    EXPECT_TRUE(menu->failed());
    EXPECT_EQ(menu->message(),
              QStringLiteral("Couldn't import favorites: The favorites backup is too large."));
}

TEST_F(BackupMenuTest, ExportWritesTheDocumentAndRecoversFromAFailure) {
    library->toggleFavorite(*library->catalogue().scene("b"), std::nullopt);
    answer = write("bad.json", "garbage");
    menu->importFavorites();
    ASSERT_TRUE(menu->failed());
    // The status line's text colour after a failed import; the successful export below must change
    // it.
    const QColor red = browser->statusLine()->palette().color(QPalette::WindowText);

    // The panel answers with a file in a freshly made folder, under the name the menu suggests.
    answer = fixture.root() / "out" / "Tessaluvine-Favorites.json";
    fs::create_directories(answer->parent_path());
    menu->exportFavorites();
    EXPECT_EQ(requests.back().kind, FilePanelRequest::Kind::save);
    EXPECT_EQ(requests.back().suggestedName, QStringLiteral("Tessaluvine-Favorites.json"));
    EXPECT_EQ(requests.back().title, QStringLiteral("Back up favorites"));
    EXPECT_FALSE(menu->failed());
    EXPECT_EQ(menu->message(), QStringLiteral("Favorites backup saved."));
    EXPECT_EQ(testing::readText(*answer), *library->exportFavorites());
    // A success must clear the colour the failed import left behind.
    EXPECT_NE(browser->statusLine()->palette().color(QPalette::WindowText), red);

    // The parent folder is never created, so saving fails and the message takes the save prefix.
    answer = fixture.root() / "no such folder" / "x.json";
    menu->exportFavorites();
    EXPECT_TRUE(menu->failed());
    EXPECT_TRUE(menu->message().startsWith(QStringLiteral("Couldn't save favorites: ")));
}

TEST_F(BackupMenuTest, ExportWritesThroughALinkToAFileAndRefusesOtherLinks) {
    library->toggleFavorite(*library->catalogue().scene("b"), std::nullopt);
    const fs::path elsewhere = fixture.root() / "elsewhere";
    fs::create_directories(elsewhere);
    // A regular file elsewhere that the link below points at; its old content must be replaced by
    // the export.
    const fs::path kept = write("elsewhere/kept.json", "old backup");
    ::mkfifo((elsewhere / "fifo").c_str(), 0600);
    answer = fixture.root() / "Tessaluvine-Favorites.json";

    fs::create_symlink(kept, *answer);
    menu->exportFavorites();
    EXPECT_FALSE(menu->failed());
    EXPECT_EQ(menu->message(), QStringLiteral("Favorites backup saved."));
    // The export writes through the link into `kept` and leaves the link itself in place.
    EXPECT_TRUE(fs::is_symlink(*answer));
    EXPECT_EQ(testing::readText(kept), *library->exportFavorites());
    fs::remove(*answer);

    // Links whose target is missing or is not a regular file are each refused with their own
    // message.
    const struct {
        const char* name;
        fs::path target;
        const char* message;
    } refused[] = {
        {"link to nothing", elsewhere / "missing.json",
         "Couldn't save favorites: it is a link to a file that doesn\u2019t exist."},
        {"link to a FIFO", elsewhere / "fifo",
         "Couldn't save favorites: it is a link to something that isn\u2019t a regular file."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        fs::create_symlink(c.target, *answer);
        menu->exportFavorites();
        EXPECT_TRUE(menu->failed());
        EXPECT_EQ(menu->message(), QString::fromUtf8(c.message));
        // A refused export leaves the link as it was; each case removes it before the next makes a
        // new one.
        EXPECT_TRUE(fs::is_symlink(*answer));
        fs::remove(*answer);
    }
    // Nothing was created at the missing target, and the FIFO was not replaced by a file.
    EXPECT_FALSE(fs::exists(elsewhere / "missing.json"));
    EXPECT_TRUE(fs::is_fifo(elsewhere / "fifo"));
}

TEST_F(BackupMenuTest, WhileTheAutomaticBackupFailsTheLineStillShowsWhatTheUserJustDid) {
    // The automatic backups' folder cannot be made: a file stands where its parent should be.
    write("blocked", "a file");
    // Only this library uses the blocked folder; the fixture's own library is untouched.
    auto options = fixture.options(*store);
    options.favoritesBackupDirectory = fixture.root() / "blocked" / "backups";
    ProjectMPresets failing(std::move(options));
    VisualizerBrowser failingBrowser(failing, -1, std::nullopt, VisualizerBrowser::Appearance{},
                                     [](int) {});
    FavoritesBackupMenu* failingMenu = failingBrowser.backupMenu();
    // This panel only answers and records nothing, since this test reads the status line alone.
    failingMenu->setFilePanel([this](const FilePanelRequest&, QWidget*,
                                     FavoritesBackupMenu::Completion done) { done(answer); });
    // Changing a favorite makes the library attempt an automatic backup, which fails and leaves an
    // error that the browser shows.
    failing.toggleFavorite(*failing.catalogue().scene("b"), std::nullopt);
    ASSERT_TRUE(failing.favoritesBackupError());
    const QString automatic = QString::fromStdString(*failing.favoritesBackupError());
    EXPECT_EQ(failingBrowser.statusLine()->text(), automatic);

    // One export that succeeds and one that fails: in both, the line must keep the automatic error
    // beside the new result.
    const struct {
        const char* name;
        fs::path file;
        const char* result;
    } cases[] = {
        {"saved", fixture.root() / "Tessaluvine-Favorites.json", "Favorites backup saved."},
        {"refused", fixture.root() / "no such folder" / "x.json", "Couldn't save favorites: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.file;
        failingMenu->exportFavorites();
        ASSERT_TRUE(failingMenu->message().startsWith(QString::fromUtf8(c.result)));
        const QString shown = failingBrowser.statusLine()->text();
        // Both texts are looked for in HTML-escaped form, the form in which the combined line
        // holds them.
        EXPECT_TRUE(shown.contains(failingMenu->message().toHtmlEscaped())) << shown.toStdString();
        EXPECT_TRUE(shown.contains(automatic.toHtmlEscaped())) << shown.toStdString();
        EXPECT_FALSE(failingBrowser.statusLine()->isHidden());
    }
}

TEST_F(BackupMenuTest, CancelledPanelsChangeNothing) {
    answer = std::nullopt;
    menu->exportFavorites();
    menu->importFavorites();
    // Both panels were still requested, once each; only their answers were empty.
    EXPECT_EQ(requests.size(), 2u);
    // A cancel sets no message, so the browser keeps its status line hidden.
    EXPECT_TRUE(menu->message().isEmpty());
    EXPECT_TRUE(browser->statusLine()->isHidden());
}

}  // namespace
}  // namespace tess
