/*
 * Tests RadioLibraryView, the library sheet built over the harness's RadioController, presets and
 * services, with a dismiss callback that the fixture counts. Library requests go to the harness's
 * fake song source, which queues them as directories, catalogues, completes and imports. Each test
 * answers the request it needs with FakeSongSource::answer and then settles. The fixture's open
 * shows the sheet and answers the reload the sheet starts on show with the library Radio already
 * holds, so each test starts from a steady sheet. The tests cover the loading and failure panels,
 * song rows and lengths, the start/next/leave button, developer controls, local folders, favorites
 * as source, personal music and station descriptions.
 */
#include "RadioViewHarness.h"

#include "radio/views/EmptyStateView.h"
#include "radio/views/FavoriteSongsView.h"
#include "radio/views/LazyRowList.h"
#include "radio/views/RadioLibraryView.h"
#include "radio/views/RadioViewStrings.h"
#include "radio/views/RowButton.h"
#include "radiolibrary/PersonalRadioMusic.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace tess::testing {
namespace {

namespace s = radio_view_strings;
using C = RadioController;

class RadioLibraryViewTest : public ::testing::Test {
protected:
    RadioLibraryView& open() {
        // The callback only counts dismissals, so a test can tell when an action closes the sheet.
        sheet = std::make_unique<RadioLibraryView>(h.radio(), h.presets(), h.services,
                                                   [this] { ++dismissed; });
        sheet->show();
        h.settle();
        // Opened while idle, the sheet reloads the library on show: it comes back unchanged.
        if (!h.library.directories.empty()) {
            RadioStationDirectory same;
            same.stations = radio().stations();
            FakeSongSource::answer(h.library.directories, h.library.directories.size() - 1,
                                   RadioResult<RadioStationDirectory>(same));
            h.settle();
        }
        // In the same way, the latest catalogue request gets Radio's current catalogue back. The
        // completes queue is then cleared so that tests count only their own requests.
        if (!h.library.catalogues.empty() && radio().catalog()) {
            FakeSongSource::answer(h.library.catalogues, h.library.catalogues.size() - 1,
                                   RadioResult<RadioCatalog>(*radio().catalog()));
            h.settle();
            h.library.completes.clear();
        }
        return *sheet;
    }
    RadioController& radio() { return h.radio(); }
    // Looks a button up by the text of a named view string, not by an object name.
    QAbstractButton* button(const char* name) {
        return named<QAbstractButton>(sheet.get(), text(name));
    }
    QString statusLine() { return sheet->findChild<QLabel*>("radioStatus")->text(); }
    // The song rows' main buttons, in list order.
    std::vector<QAbstractButton*> songButtons() {
        std::vector<QAbstractButton*> rows;
        LazyRowList* list = sheet->songList();
        // Only the rows the lazy list has made are read. The small catalogues these tests use are
        // made in full.
        for (int i = 0; i < list->madeRows(); ++i) {
            // Each row's RowButton is its main button, and its accessible name is the song title.
            rows.push_back(list->row(i)->findChild<RowButton*>());
        }
        return rows;
    }

    RadioViewHarness h;
    std::unique_ptr<RadioLibraryView> sheet;
    int dismissed = 0;
};

TEST_F(RadioLibraryViewTest, LoadingThenTheLibraryThenAFailureThatKeepsIt) {
    // Made, not yet shown: the loading panel.
    sheet = std::make_unique<RadioLibraryView>(h.radio(), h.presets(), h.services, [] {});
    EXPECT_TRUE(sheet->loadingPanel()->isVisibleTo(sheet.get()));

    // Shown while idle with no library: the saved address loads; the panel stays while it does.
    sheet->show();
    // The sum covers whichever of the three kinds of request the saved address is asked as.
    ASSERT_EQ(
        h.library.completes.size() + h.library.catalogues.size() + h.library.directories.size(), 1u)
        << "the saved library is asked for";
    EXPECT_TRUE(radio().isCatalogLoading());
    EXPECT_TRUE(shows(sheet.get(), text(s::kLoadingTitle)));
    EXPECT_FALSE(shows(sheet.get(), text(s::kMusicSourceAccessible)));
    EXPECT_EQ(statusLine(), QString()) << "no status while a catalogue loads";

    // It fails with nothing loaded before: the failure and its reason take the empty space,
    // with a way to try again; nothing promises a library that is still to come.
    h.library.directories.clear();
    h.library.completes.clear();
    h.library.catalogues.clear();
    radio().loadCatalog(RadioHarness::catalogURL());
    FakeSongSource::answer(h.library.catalogues, 0,
                           RadioResult<RadioCatalog>(Unexpected(RadioError::download())));
    h.settle();
    // The failure's description is what both the failed state and the status line show.
    const QString reason = QString::fromUtf8(RadioError::download().description());
    EXPECT_FALSE(sheet->loadingPanel()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(shows(sheet.get(), text(s::kNoLibraryTitle)));
    EXPECT_FALSE(sheet->noLibraryState()->isVisibleTo(sheet.get()));
    EXPECT_TRUE(shows(sheet.get(), text(s::kLoadFailedTitle)));
    EXPECT_EQ(sheet->loadFailedState()->description(), reason);
    EXPECT_EQ(statusLine(), reason);
    QAbstractButton* retry = sheet->findChild<QAbstractButton*>("radioTryAgain");
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(retry->isVisibleTo(sheet.get()));
    // Requests are counted across all three kinds, so the retry is seen whichever kind it uses.
    const std::size_t asked =
        h.library.completes.size() + h.library.catalogues.size() + h.library.directories.size();
    retry->click();
    EXPECT_EQ(
        h.library.completes.size() + h.library.catalogues.size() + h.library.directories.size(),
        asked + 1)
        << "trying again asks for the library again";
    EXPECT_TRUE(radio().isCatalogLoading());
    EXPECT_TRUE(sheet->loadingPanel()->isVisibleTo(sheet.get()));
    h.library.directories.clear();
    h.library.completes.clear();
    h.library.catalogues.clear();

    // A library loads: its songs in catalogue order with their lengths.
    h.loadBare(catalogueOf({{"First", 185.9}, {"Second", 59.99}}));
    EXPECT_FALSE(shows(sheet.get(), text(s::kNoLibraryTitle)));
    ASSERT_EQ(songButtons().size(), 2u);
    EXPECT_EQ(songButtons()[0]->accessibleName(), "First");
    EXPECT_EQ(statusLine(), "2 songs · Ready to play");

    // A later failure leaves the loaded library on show.
    radio().loadCatalog(QUrl("https://down.test/catalog.json"));
    EXPECT_TRUE(sheet->loadingPanel()->isVisibleTo(sheet.get()));
    FakeSongSource::answer(h.library.catalogues, h.library.catalogues.size() - 1,
                           RadioResult<RadioCatalog>(Unexpected(RadioError::invalidCatalog())));
    h.settle();
    EXPECT_EQ(songButtons().size(), 2u);
    EXPECT_EQ(statusLine(), QString::fromUtf8(RadioError::invalidCatalog().description()));
}

TEST_F(RadioLibraryViewTest, OpeningRefreshesTheLibraryOnlyWhileRadioIsIdle) {
    h.loadBare(makeCatalogue(3));
    h.library.catalogues.clear();
    sheet = std::make_unique<RadioLibraryView>(h.radio(), h.presets(), h.services, [] {});
    sheet->show();
    // While Radio is idle, showing the sheet asks for the saved catalogue again. That request is
    // answered and the sheet destroyed before the active case.
    EXPECT_EQ(h.library.catalogues.size(), 1u) << "idle: the saved library is loaded afresh";
    FakeSongSource::answer(h.library.catalogues, 0, RadioResult<RadioCatalog>(makeCatalogue(3)));
    h.settle();
    h.library.completes.clear();
    sheet.reset();

    // start(0) makes Radio active. open then finds no new catalogue request to answer, and the
    // loading panel stays hidden.
    radio().start(0);
    ASSERT_TRUE(radio().isActive());
    h.library.catalogues.clear();
    open();
    EXPECT_TRUE(h.library.catalogues.empty()) << "active: the library on show stays";
    EXPECT_FALSE(sheet->loadingPanel()->isVisibleTo(sheet.get()));
}

TEST_F(RadioLibraryViewTest, SongLengthsAreMinutesAndTwoDigitSecondsTruncated) {
    struct Case {
        double seconds;
        const char* shown;
    };
    // Seconds are truncated, not rounded: 185.9 gives 3:05, 59.99 gives 0:59 and 0.4 gives 0:00.
    // Minutes are never folded into hours, so 7200 gives 120:00 and 3725 gives 62:05.
    const std::vector<Case> cases = {
        {185.9, "3:05"}, {59.99, "0:59"}, {7200, "120:00"}, {3725, "62:05"}, {0.4, "0:00"}};
    std::vector<std::pair<std::string, double>> songs;
    for (const Case& c : cases) {
        // Each title carries its expected text, which keeps the titles distinct.
        songs.emplace_back(std::string("Song ") + c.shown, c.seconds);
    }
    h.loadBare(catalogueOf(songs));
    open();
    LazyRowList* list = sheet->songList();
    ASSERT_EQ(list->madeRows(), static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(list->row(int(i))->findChild<QLabel*>("radioSongLength")->text(), cases[i].shown)
            << cases[i].seconds;
    }
}

TEST_F(RadioLibraryViewTest, RowsStartTheirSongAndCloseHeartsToggleAndStay) {
    h.loadBare(makeCatalogue(3));
    open();
    const RadioTrack second = radio().catalog()->tracks[1];
    const QString title = QString::fromStdString(second.title);

    // The heart saves the song and the sheet stays.
    auto* heart = named<QAbstractButton>(sheet.get(), text(s::kFavoriteSongNamed).arg(title));
    ASSERT_NE(heart, nullptr);
    heart->click();
    EXPECT_TRUE(radio().isFavoriteSong(second));
    EXPECT_EQ(dismissed, 0);
    EXPECT_NE(named(sheet.get(), text(s::kUnfavoriteSongNamed).arg(title)), nullptr);

    // A row starts Radio on its song, then the sheet closes; the mark follows the song.
    songButtons()[1]->click();
    EXPECT_TRUE(radio().isActive());
    EXPECT_EQ(dismissed, 1);
    h.deliverSong();
    ASSERT_EQ(radio().currentIndex(), 1);
    // The row's label carries the name of its symbol as its accessible name.
    EXPECT_EQ(sheet->songList()->row(1)->findChild<QLabel*>()->accessibleName(),
              "speaker.wave.2.fill");
    EXPECT_EQ(sheet->songList()->row(0)->findChild<QLabel*>()->accessibleName(), "play.circle");

    // While Radio plays, another row still starts its own song.
    songButtons()[2]->click();
    EXPECT_EQ(dismissed, 2);
    EXPECT_TRUE(radio().isLoading());
    EXPECT_NE(radio().status().indexOf(radio().catalog()->tracks[2].title.c_str()), -1);
}

TEST_F(RadioLibraryViewTest, SongRowsAreBroughtUpToDateOnceForEachChangeTheyShow) {
    h.loadBare(makeCatalogue(3));
    open();
    const RadioTrack second = radio().catalog()->tracks[1];
    struct Step {
        const char* what;
        std::function<void()> act;
        int refreshes;
    };
    // The steps run in order, each from the state the one before left. A 0 marks a change that the
    // rows do not display.
    const std::vector<Step> steps = {
        {"a heart", [&] { radio().toggleFavoriteSong(second); }, 1},
        {"Radio starting", [&] { radio().start(1); }, 1},
        {"the song arriving", [&] { h.deliverSong(); }, 1},
        {"another song being prepared", [&] { radio().start(2); }, 0},
        {"pausing while it is prepared", [&] { radio().pause(); }, 0},
        {"leaving Radio", [&] { radio().leave(); }, 1},
    };
    for (const Step& step : steps) {
        // The count is read before each step and compared after settling, so each step is measured
        // on its own.
        const int before = sheet->songRowRefreshes();
        step.act();
        h.settle();
        EXPECT_EQ(sheet->songRowRefreshes() - before, step.refreshes) << step.what;
    }
    // The one refresh left every row right: no song plays and the heart stays.
    EXPECT_EQ(sheet->songList()->row(1)->findChild<QLabel*>()->accessibleName(), "play.circle");
    EXPECT_NE(
        named(sheet.get(), text(s::kUnfavoriteSongNamed).arg(QString::fromStdString(second.title))),
        nullptr);
}

TEST_F(RadioLibraryViewTest, TheStartButtonPlaysSkipsAndIsDisabledWhenNothingCanPlay) {
    h.loadBare(makeCatalogue(2));
    open();
    QAbstractButton* play = button(s::kPlayRadio);
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->isEnabled());

    // No song Radio may play (the favorites are the source, and there are none): disabled.
    radio().selectMusicGroup(C::kFavoriteSongs);
    h.settle();
    EXPECT_FALSE(play->isEnabled());
    radio().selectMusicGroup(C::kAllMusic);
    h.settle();
    EXPECT_TRUE(play->isEnabled());
    // While a catalogue loads: disabled (the loading panel covers it).
    radio().loadCatalog(RadioHarness::catalogURL());
    EXPECT_FALSE(play->isEnabled());
    // The answer is the same two-song catalogue, so the button comes back enabled.
    FakeSongSource::answer(h.library.catalogues, h.library.catalogues.size() - 1,
                           RadioResult<RadioCatalog>(makeCatalogue(2)));
    h.settle();
    h.library.completes.clear();
    EXPECT_TRUE(play->isEnabled());

    play->click();
    EXPECT_TRUE(radio().isActive());
    EXPECT_EQ(dismissed, 1);
    QAbstractButton* next = button(s::kNextSong);
    ASSERT_NE(next, nullptr);
    // next and play are looked up by different strings, yet both lookups must find the same
    // widget, whose text changes while Radio is active.
    EXPECT_EQ(next, play) << "the same button reads Next song while Radio runs";
    EXPECT_TRUE(shows(sheet.get(), text(s::kLeaveRadio)));

    // While a song is prepared the small indicator shows before the status.
    EXPECT_TRUE(sheet->findChild<QWidget*>("radioSongSpinner")->isVisibleTo(sheet.get()));
    h.deliverSong();
    EXPECT_FALSE(sheet->findChild<QWidget*>("radioSongSpinner")->isVisibleTo(sheet.get()));

    // currentIndex is optional, and value_or(-1) prints -1 when no song is current.
    const auto before = radio().currentIndex();
    next->click();
    EXPECT_EQ(dismissed, 2);
    EXPECT_TRUE(radio().isLoading()) << "skipped from song " << before.value_or(-1);

    // Leaving dismisses too, which brings the count to 3, and the button reads Play Radio again.
    button(s::kLeaveRadio)->click();
    EXPECT_FALSE(radio().isActive());
    EXPECT_EQ(dismissed, 3);
    EXPECT_FALSE(shows(sheet.get(), text(s::kLeaveRadio)));
    EXPECT_TRUE(shows(sheet.get(), text(s::kPlayRadio)));
}

TEST_F(RadioLibraryViewTest, DeveloperControlsShowOnlyInDeveloperBuildsAndCheckTheAddress) {
    // The developer flag is set before each open, and the first sheet is reset in between so the
    // second is built afresh.
    h.developer = false;
    open();
    EXPECT_FALSE(sheet->developerControls()->isVisibleTo(sheet.get()));
    sheet.reset();

    h.developer = true;
    open();
    EXPECT_TRUE(sheet->developerControls()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->catalogueField()->isVisibleTo(sheet.get())) << "the group opens collapsed";
    // The library source button expands the collapsed group. The field then starts with Radio's
    // current source text.
    named<QAbstractButton>(sheet.get(), text(s::kLibrarySource))->click();
    ASSERT_TRUE(sheet->catalogueField()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->catalogueField()->text(), radio().sourceText());

    // Settle the load the sheet started on opening.
    h.library.directories.clear();
    h.library.completes.clear();
    h.library.catalogues.clear();
    radio().loadCatalog(RadioHarness::catalogURL());
    FakeSongSource::answer(h.library.catalogues, 0, RadioResult<RadioCatalog>(makeCatalogue(1)));
    h.settle();
    h.library.completes.clear();

    struct Case {
        const char* typed;
        bool enabled;
    };
    // Only an exact lowercase https address enables Load. An empty field, http, an uppercase
    // scheme and a leading space each keep it disabled.
    const std::vector<Case> cases = {{"", false},
                                     {"http://radio.test/a.json", false},
                                     {"HTTPS://radio.test/a.json", false},
                                     {" https://radio.test/a.json", false},
                                     {"https://radio.test/a.json", true}};
    auto* load = named<QAbstractButton>(sheet.get(), text(s::kLoadLibrary));
    ASSERT_NE(load, nullptr);
    for (const Case& c : cases) {
        sheet->catalogueField()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(load->isEnabled(), c.enabled) << c.typed;
    }

    // Load queues one catalogue request for the typed address and keeps the sheet open.
    load->click();
    ASSERT_EQ(h.library.catalogues.size(), 1u);
    EXPECT_EQ(h.library.catalogues[0].url, QUrl("https://radio.test/a.json"));
    EXPECT_EQ(dismissed, 0) << "loading a library leaves the sheet open";
    EXPECT_FALSE(load->isEnabled()) << "disabled while a catalogue loads";
}

TEST_F(RadioLibraryViewTest, ALocalLibraryLoadsThroughStationsJsonWhenThereIsOne) {
    struct Case {
        std::vector<const char*> files;
        const char* loaded;
    };
    // libraryFile picks stations.json when it exists and otherwise names catalog.json, even when
    // the folder holds neither file.
    const std::vector<Case> cases = {{{"stations.json", "catalog.json"}, "stations.json"},
                                     {{"catalog.json"}, "catalog.json"},
                                     {{}, "catalog.json"}};
    h.developer = true;
    open();
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const std::filesystem::path root = folder.path().toStdString();
        for (const char* file : c.files) {
            // Each file holds "{}". libraryFile is judged only by which file names exist.
            std::ofstream(root / file) << "{}";
        }
        EXPECT_EQ(RadioLibraryView::libraryFile(root), root / c.loaded);

        h.library.directories.clear();
        h.library.completes.clear();
        h.library.catalogues.clear();
        // panelAnswer sets the folder that the harness's folder panel returns when the button asks
        // for one.
        h.panelAnswer = root;
        named<QAbstractButton>(sheet.get(), text(s::kOpenLocalLibrary))->click();
        // Processing events lets the panel's answer and the load request it starts go through
        // before the requests are counted.
        QApplication::processEvents();
        const QUrl expected =
            QUrl::fromLocalFile(QString::fromStdString((root / c.loaded).string()));
        std::vector<QUrl> asked;
        for (const auto& r : h.library.completes)
            asked.push_back(r.url);
        for (const auto& r : h.library.directories)
            asked.push_back(r.url);
        for (const auto& r : h.library.catalogues)
            asked.push_back(r.url);
        // There must be exactly one request of any kind, for the chosen file given as a local-file
        // URL.
        ASSERT_EQ(asked.size(), 1u) << c.loaded;
        EXPECT_EQ(asked[0], expected);
        ASSERT_FALSE(h.panelRequests.empty());
        EXPECT_EQ(h.panelRequests.back().title, text(s::kOpenLocalLibraryTitle));
        EXPECT_EQ(h.panelRequests.back().message, text(s::kOpenLocalLibraryPanel));
        // Finish the load, so the next case can start one.
        radio().loadCatalog(RadioHarness::catalogURL());
        FakeSongSource::answer(h.library.catalogues, h.library.catalogues.size() - 1,
                               RadioResult<RadioCatalog>(makeCatalogue(1)));
        h.settle();
    }

    // A cancelled panel changes nothing.
    h.library.completes.clear();
    h.library.catalogues.clear();
    // With no panel answer set, the panel returns nothing, as if cancelled.
    h.panelAnswer.reset();
    named<QAbstractButton>(sheet.get(), text(s::kOpenLocalLibrary))->click();
    QApplication::processEvents();
    EXPECT_TRUE(h.library.catalogues.empty());
    EXPECT_TRUE(h.library.completes.empty());
}

TEST_F(RadioLibraryViewTest, TheFavoriteSongsSourceListsThemAndClosesWhenRadioStarts) {
    h.loadBare(makeCatalogue(3));
    // With one favorite, the favorites source has something to list, and the sheet shows that list
    // in place of the song list and the station description.
    radio().toggleFavoriteSong(radio().catalog()->tracks[0]);
    radio().selectMusicGroup(C::kFavoriteSongs);
    h.settle();
    open();
    EXPECT_EQ(sheet->findChild<QLabel*>("radioHeading")->text(), text(s::kFavoriteSongs));
    ASSERT_NE(sheet->favoriteSongs(), nullptr);
    EXPECT_TRUE(sheet->favoriteSongs()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->songList()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->findChild<QLabel*>("radioStationDescription")->isVisibleTo(sheet.get()));

    // Radio starting while the favorites are the source closes the sheet.
    h.library.catalogues.clear();
    h.library.completes.clear();
    radio().start();
    EXPECT_TRUE(radio().isActive());
    EXPECT_EQ(dismissed, 1);
}

TEST_F(RadioLibraryViewTest, PersonalMusicHasNoHeartsNoDescriptionAndTheFolderTexts) {
    // The import's answer points at a copied catalogue with a count of 2, which the sheet shows as
    // "2 unsupported files were skipped."
    const QUrl copy =
        QUrl::fromLocalFile("/personal/22222222-2222-4222-8222-222222222222/catalog.json");
    radio().importMusicFolder("/music/album");
    FakeSongSource::answer(h.library.imports, 0,
                           RadioResult<PersonalImport>(PersonalImport{copy, 2}));
    h.settle();
    // The import then asks for the copied catalogue, which is answered with a two-song catalogue.
    ASSERT_FALSE(h.library.catalogues.empty());
    FakeSongSource::answer(h.library.catalogues, h.library.catalogues.size() - 1,
                           RadioResult<RadioCatalog>(makeCatalogue(2, "Album")));
    h.settle();
    ASSERT_TRUE(radio().isPersonalMusic());
    open();
    EXPECT_TRUE(shows(sheet.get(), text(s::kPersonalCaption)));
    EXPECT_FALSE(shows(sheet.get(), text(s::kDownloadCaption)));
    EXPECT_TRUE(shows(sheet.get(), "2 unsupported files were skipped."));
    const QString first = QString::fromStdString(radio().catalog()->tracks[0].title);
    // Personal songs still have hearts, only hidden, so the lookup finds one whose visibility is
    // false.
    auto* heart = named(sheet.get(), text(s::kFavoriteSongNamed).arg(first));
    ASSERT_NE(heart, nullptr);
    EXPECT_FALSE(heart->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->findChild<QLabel*>("radioStationDescription")->isVisibleTo(sheet.get()));
}

TEST_F(RadioLibraryViewTest, AStationShowsItsDescription) {
    // Loading the stations address asks for the directory and then a catalogue. The description
    // shown afterwards is the first station's.
    radio().loadCatalog(RadioHarness::stationsURL());
    RadioStationDirectory directory;
    directory.stations = {{"all-music", "All Music", "Everything at once", "all/catalog.json"},
                          {"jazz", "Jazz", "Late night jazz", "jazz/catalog.json"}};
    FakeSongSource::answer(h.library.directories, 0, RadioResult<RadioStationDirectory>(directory));
    FakeSongSource::answer(h.library.catalogues, 0, RadioResult<RadioCatalog>(makeCatalogue(2)));
    h.settle();
    h.library.completes.clear();
    open();
    auto* description = sheet->findChild<QLabel*>("radioStationDescription");
    EXPECT_TRUE(description->isVisibleTo(sheet.get()));
    EXPECT_EQ(description->text(), "Everything at once");
    EXPECT_TRUE(shows(sheet.get(), text(s::kDownloadCaption)));
}

}  // namespace
}  // namespace tess::testing
