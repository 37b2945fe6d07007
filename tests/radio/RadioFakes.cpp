/*
 * Builds the test catalogues and scene lists and implements RadioHarness, which wires a
 * RadioController to an in-memory store, a fake radio library, a fake preparer, a manual main loop
 * and a FakeRadioAudio. The test calls make first, because loadBare and deliver go through the
 * controller it creates. Requests the controller makes wait in the fakes until loadBare or deliver
 * answers them. Those helpers then settle, so that callbacks posted to the loop or queued in Qt
 * reach the controller before the test checks its state.
 */
#include "RadioFakes.h"

#include "LibraryFixture.h"
#include "RadioTestSupport.h"

#include "visuals/NativeEffects.h"

#include <QUrl>

namespace tess::testing {

RadioCatalog makeCatalogue(int count, const std::string& title) {
    RadioCatalog catalog;
    catalog.title = title;
    // Songs are numbered from 1, so count 3 gives song1.mp3 to song3.mp3 and an empty catalogue
    // when count is zero.
    for (int i = 1; i <= count; ++i) {
        auto track = trackFor("song" + std::to_string(i) + ".mp3", "audio " + std::to_string(i), i);
        // The id puts i % 10 into the first group and i / 10 at the end, so i = 12 gives
        // "00000002-1111-4222-8333-444444444441", and each i keeps a distinct id.
        track.id = "0000000" + std::to_string(i % 10) + "-1111-4222-8333-44444444444" +
                   std::to_string(i / 10);
        track.genre = "Genre " + std::to_string(i);
        catalog.tracks.push_back(track);
    }
    return catalog;
}

std::vector<int> activeScenes(int count, int skip) {
    std::vector<int> scenes;
    for (int scene = 0; scene < NativeEffects::count && static_cast<int>(scenes.size()) < count;
         ++scene) {
        // skip is decremented only for scenes that are not retired, so the first `skip` active
        // scenes are passed over; with count 3 and skip 2 the result holds the third, fourth and
        // fifth active scenes, or fewer if the native scenes run out.
        if (!NativeEffects::isRetired(scene) && skip-- <= 0) {
            scenes.push_back(scene);
        }
    }
    return scenes;
}

QUrl localFileFor(const std::string& trackId) {
    return QUrl::fromLocalFile(QString::fromStdString("/cache/" + trackId + ".mp3"));
}

struct RadioHarness::Presets {
    CatalogueFixture fixture;
    std::unique_ptr<ProjectMPresets> presets;
};

// The preset library gets a one-preset catalogue, the harness store and the harness random source;
// make passes the same random source to the controller.
RadioHarness::RadioHarness() : presets_(std::make_unique<Presets>()) {
    presets_->fixture.catalogue({presetJson("p1", "A/p1.milk", "Preset One", "Glow")});
    auto options = presets_->fixture.options(*store);
    options.random = &random;
    presets_->presets = std::make_unique<ProjectMPresets>(options);
}

RadioHarness::~RadioHarness() {
    // The controller goes first, while the preset library, fakes and store it was built on still
    // exist.
    radio_.reset();
}

ProjectMPresets& RadioHarness::presets() {
    return *presets_->presets;
}

RadioController& RadioHarness::make(std::optional<std::string> info) {
    // Each part is a harness member, so the controller must not outlive the harness.
    radio_ = std::make_unique<RadioController>(RadioController::Parts{
        .defaults = *store,
        .library = library,
        .presets = presets(),
        .preparer = preparer,
        .loop = loop,
        .infoCatalogURL = std::move(info),
        .personalRoot = "/personal",
        .random = &random,
    });
    auto audio = std::make_unique<FakeRadioAudio>();
    // The raw pointer stays valid because the controller now owns the fake audio, and audio()
    // reads through it.
    audio_ = audio.get();
    radio_->attach(std::move(audio));
    return *radio_;
}

void RadioHarness::settle() {
    // One round can post more work, so several rounds are run; work chained deeper than five
    // rounds stays pending.
    for (int i = 0; i < 5; ++i) {
        loop.runPosted();
        QCoreApplication::processEvents();
    }
}

void RadioHarness::loadBare(const RadioCatalog& catalog) {
    // The newest catalogue request is answered, which is the one this call just added.
    radio_->loadCatalog(catalogURL());
    ASSERT_FALSE(library.catalogues.empty());
    FakeSongSource::answer(library.catalogues, library.catalogues.size() - 1,
                           RadioResult<RadioCatalog>(catalog));
    settle();
    // The refresh after a full load asks for the favorites' libraries; none are waited for here.
    library.completes.clear();
}

void RadioHarness::deliver(const std::string& trackId) {
    // The index is not advanced after an answer, because answer erases that entry and the next one
    // shifts into its place.
    for (std::size_t i = 0; i < library.audio.size();) {
        if (library.audio[i].track == trackId) {
            FakeSongSource::answer(library.audio, i, RadioResult<QUrl>(localFileFor(trackId)));
        } else {
            ++i;
        }
    }
    // Analyses are matched by the local file that localFileFor handed out for the track, turned
    // back into a filesystem path.
    const auto file = std::filesystem::path(localFileFor(trackId).toLocalFile().toStdString());
    for (std::size_t i = 0; i < preparer.pending.size();) {
        if (preparer.pending[i].file == file) {
            preparer.finish(i);
        } else {
            ++i;
        }
    }
    settle();
}

void RadioHarness::deliverFirst() {
    ASSERT_FALSE(library.audio.empty());
    deliver(library.audio.front().track);
}

void RadioHarness::limitVisualizers(const std::vector<int>& scenes) {
    auto& library = presets();
    // toggleFavorite is called only where a scene's favorite state differs from the wanted set, so
    // scenes already right are left alone.
    for (int scene = 0; scene < library.catalogue().sceneCount(); ++scene) {
        const bool wanted = std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
        if (wanted != library.isFavorite(scene)) {
            library.toggleFavorite(scene, std::nullopt);
        }
    }
    presets().setPool(VisualizerPool{true, "", "", true});
    settle();
}

}  // namespace tess::testing
