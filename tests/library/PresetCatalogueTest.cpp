/*
 * Checks how PresetCatalogue builds one scene list from the native effects, a bundled catalog.json
 * and an imported imports.json. Scene indices run natively from 0 to N-1, then bundled entries in
 * file order, then imports. Malformed, escaping or colliding entries are dropped one by one and
 * reported in problems(), while a file that cannot be read whole leaves the catalogue incomplete.
 * The remaining tests cover icons, categories and folders, search order, index edges, file and
 * texture resolution through links, and the catalogue committed with the project.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "LibraryFixture.h"
#include "library/LibraryStrings.h"
#include "library/PresetCatalogue.h"
#include "visuals/NativeEffects.h"

namespace tess {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace tess::testing;
namespace lib = strings::library;

// Native effects fill scenes 0 to N-1, so the first catalogue preset is always scene N.
constexpr int N = NativeEffects::count;

// Builds a catalogue from the fixture's bundled and imported folders, reading whatever files the
// test wrote before the call.
PresetCatalogue load(const CatalogueFixture& fixture) {
    return PresetCatalogue({fixture.bundled(), fixture.imported()});
}

// With a bundled root that does not exist, only native scenes remain and no problems stop the
// imports from loading.
TEST(PresetCatalogue, WithoutResourcesListsTheNativeScenesAndImports) {
    CatalogueFixture fixture;
    const PresetCatalogue bare({fixture.root() / "nowhere", fixture.imported()});
    EXPECT_EQ(bare.sceneCount(), N);
    EXPECT_TRUE(bare.entries().empty());
    EXPECT_THAT(bare.collections(), ElementsAre(lib::kCollectionNative));
    // Index N+4 lies past the last scene, and it still yields the "sparkles" icon rather than
    // failing.
    EXPECT_EQ(bare.icon(N + 4), "sparkles");
    EXPECT_EQ(bare.sceneNames(), NativeEffects::names());

    // One readable import adds exactly one scene after the natives and brings the imported
    // collection into the list.
    fixture.imports({presetJson("x", "x.milk", "Ex", "Mine")});
    const PresetCatalogue withImport({fixture.root() / "nowhere", fixture.imported()});
    EXPECT_EQ(withImport.sceneCount(), N + 1);
    EXPECT_THAT(withImport.collections(),
                ElementsAre(lib::kCollectionNative, lib::kCollectionImported));
}

// Each case pairs an entry list with the ids expected to survive. A missing category, a non-string
// title or icon, or a non-object element drops only that element. Null optional fields and unknown
// keys are accepted.
TEST(PresetCatalogue, OneMalformedEntryCostsOnlyItself) {
    const nlohmann::json good = presetJson("a", "a.milk", "Alpha", "Glow");
    const nlohmann::json other = presetJson("b", "b.milk", "Beta", "Glow");
    nlohmann::json withoutCategory = other;
    withoutCategory.erase("category");
    nlohmann::json numericTitle = other;
    numericTitle["title"] = 7;
    nlohmann::json numericIcon = other;
    numericIcon["icon"] = 3;
    nlohmann::json nullOptionals = good;
    nullOptionals["originalTitle"] = nullptr;
    nullOptionals["icon"] = nullptr;
    nullOptionals["extra"] = true;
    const struct {
        const char* name;
        std::vector<nlohmann::json> catalogue;
        std::vector<std::string> ids;
    } cases[] = {
        {"all good", {good}, {"a"}},
        {"missing category", {good, withoutCategory}, {"a"}},
        {"number as title", {numericTitle, good}, {"a"}},
        {"number as icon", {numericIcon}, {}},
        {"not an object", {good, "b.milk", other}, {"a", "b"}},
        {"null optionals and extra keys", {nullOptionals}, {"a"}},
    };
    for (const auto& c : cases) {
        CatalogueFixture fixture;
        fixture.catalogue(c.catalogue);
        const auto catalogue = load(fixture);
        std::vector<std::string> ids;
        for (const auto& entry : catalogue.entries()) {
            ids.push_back(entry.id);
        }
        EXPECT_EQ(ids, c.ids) << c.name;
        // The catalogue counts as complete only when every element was kept.
        const bool whole = c.ids.size() == c.catalogue.size();
        EXPECT_EQ(catalogue.isComplete(), whole) << c.name;
        // Each skipped entry is said, by its position.
        EXPECT_EQ(catalogue.problems().size(), c.catalogue.size() - c.ids.size()) << c.name;
    }
    // Here the bad entry is third, so its single problem names position 3 and the file
    // catalog.json.
    CatalogueFixture oneBad;
    oneBad.catalogue({good, other, withoutCategory});
    ASSERT_EQ(load(oneBad).problems().size(), 1u);
    EXPECT_THAT(load(oneBad).problems().front(), HasSubstr("3"));
    EXPECT_THAT(load(oneBad).problems().front(), HasSubstr("catalog.json"));
}

// Covers failures of a whole file rather than of one entry. A missing catalog.json counts as a
// problem, but a missing imports.json does not. The last case shows that a duplicate id is
// reported without making the catalogue incomplete.
TEST(PresetCatalogue, ACatalogueFileThatCannotBeReadWholeLeavesItIncomplete) {
    const auto good = presetJson("a", "a.milk", "Alpha", "Glow");
    // 100,000 nested arrays, enough to test that overly deep JSON is reported as one problem
    // rather than parsed.
    const auto deep = std::string(100'000, '[') + std::string(100'000, ']');
    const struct {
        const char* name;
        std::optional<std::string> catalogue;  // nothing: no file
        std::optional<std::string> imports;
        std::size_t entries;
        bool complete;
        std::size_t problems;
    } cases[] = {
        {"both whole", nlohmann::json::array({good}).dump(),
         nlohmann::json::array({presetJson("x", "x.milk", "Ex", "Mine")}).dump(), 2, true, 0},
        {"no imports", nlohmann::json::array({good}).dump(), std::nullopt, 1, true, 0},
        {"no catalogue", std::nullopt, std::nullopt, 0, false, 1},
        {"catalogue not JSON", "[{\"id\":", std::nullopt, 0, false, 1},
        {"catalogue not a list", good.dump(), std::nullopt, 0, false, 1},
        {"catalogue nested too deeply", deep, std::nullopt, 0, false, 1},
        {"imports nested too deeply", nlohmann::json::array({good}).dump(), deep, 1, false, 1},
        {"imports with a path out of its folder", nlohmann::json::array({good}).dump(),
         nlohmann::json::array({presetJson("x", "../x.milk", "Ex", "Mine")}).dump(), 1, false, 1},
        // The repeated id is still listed by its first entry.
        {"imports repeating a catalogue id", nlohmann::json::array({good}).dump(),
         nlohmann::json::array({presetJson("a", "a.milk", "Again", "Mine")}).dump(), 1, true, 1},
    };
    for (const auto& c : cases) {
        CatalogueFixture fixture;
        if (c.catalogue) {
            writeText(fixture.bundled() / "catalog.json", *c.catalogue);
        }
        if (c.imports) {
            writeText(fixture.imported() / "imports.json", *c.imports);
        }
        const auto catalogue = load(fixture);
        EXPECT_EQ(catalogue.entries().size(), c.entries) << c.name;
        EXPECT_EQ(catalogue.isComplete(), c.complete) << c.name;
        EXPECT_EQ(catalogue.problems().size(), c.problems) << c.name;
    }
}

// Native scenes take their icon from the NativeEffects table, and a preset's own icon is used as
// given, even an empty one. Without one, the icon comes from the naming "icons" list by scene
// index modulo its length: scene N+3 gets "i" followed by (N+3) % 5.
TEST(PresetCatalogue, IconsComeFromTheNativeTableThePresetOrTheRotation) {
    CatalogueFixture fixture;
    fixture
        .catalogue({presetJson("p0", "p0.milk", "P0", "Glow"),
                    presetJson("p1", "p1.milk", "P1", "Glow", std::nullopt, "drop"),
                    presetJson("p2", "p2.milk", "P2", "Glow", std::nullopt, ""),
                    presetJson("p3", "p3.milk", "P3", "Glow")})
        .naming({{"icons", {"i0", "i1", "i2", "i3", "i4"}}});
    const auto catalogue = load(fixture);
    EXPECT_EQ(catalogue.icon(10), std::string(NativeEffects::all()[10].icon));
    EXPECT_EQ(catalogue.icon(N + 1), "drop");
    EXPECT_EQ(catalogue.icon(N + 2), "");
    EXPECT_EQ(catalogue.icon(N + 3), std::string("i").append(std::to_string((N + 3) % 5)));
    // A negative index is expected to give the first rotated icon, "i0".
    EXPECT_EQ(catalogue.icon(-4), "i0");

    // An empty rotation list leaves presets without their own icon on the "sparkles" fallback.
    CatalogueFixture emptyNaming;
    emptyNaming.catalogue({presetJson("p0", "p0.milk", "P0", "Glow")})
        .naming({{"icons", nlohmann::json::array()}});
    EXPECT_EQ(load(emptyNaming).icon(N), "sparkles");
}

// The category is the first segment of the category path. "Glow/Soft/Warm" gives "Glow", "/Waves"
// gives "Waves", and an empty path or "/" gives "ProjectM". A bundled entry named "Imported/Mine"
// still belongs to the classics collection, since the collection follows the source file. The six
// bundled entries put the two imports at N+6 and N+7.
TEST(PresetCatalogue, CategoriesCollectionsAndFolders) {
    CatalogueFixture fixture;
    fixture
        .catalogue({presetJson("a", "a.milk", "A", "Imported/Mine"),
                    presetJson("b", "b.milk", "B", "Glow/Soft/Warm"),
                    presetJson("c", "c.milk", "C", ""), presetJson("d", "d.milk", "D", "/Waves"),
                    presetJson("e", "e.milk", "E", "Glow/Soft"),
                    presetJson("f", "f.milk", "F", "Glow")})
        .imports({presetJson("x", "x.milk", "X", "Glow"), presetJson("y", "y.milk", "Y", "/")});
    const auto catalogue = load(fixture);
    const struct {
        int scene;
        const char* category;
        const char* collection;
    } cases[] = {
        {N + 0, "Imported", lib::kCollectionClassics},
        {N + 1, "Glow", lib::kCollectionClassics},
        {N + 2, "ProjectM", lib::kCollectionClassics},
        {N + 3, "Waves", lib::kCollectionClassics},
        {N + 6, "Glow", lib::kCollectionImported},
        {N + 7, "ProjectM", lib::kCollectionImported},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(catalogue.category(c.scene), c.category) << c.scene;
        EXPECT_EQ(catalogue.collection(c.scene), c.collection) << c.scene;
    }
    // Indices outside the preset range, negative or native, defer to NativeEffects::category.
    EXPECT_EQ(catalogue.category(-1), std::string(NativeEffects::category(-1)));
    EXPECT_EQ(catalogue.category(4), std::string(NativeEffects::category(4)));
    EXPECT_EQ(catalogue.collection(4), lib::kCollectionNative);
    EXPECT_THAT(catalogue.categoriesIn(lib::kCollectionImported), ElementsAre("Glow", "ProjectM"));
    // folders() lists only the deeper paths under a category, sorted, and leaves out the bare
    // category itself. Asking within the imported collection, which has no Glow subfolders, gives
    // nothing.
    EXPECT_THAT(catalogue.folders("Glow"), ElementsAre("Glow/Soft", "Glow/Soft/Warm"));
    EXPECT_THAT(catalogue.folders("Glow", lib::kCollectionImported), ElementsAre());
    EXPECT_TRUE(catalogue.folders("").empty());
    const auto all = catalogue.categories();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
}

// filter() keeps the order of the given scene list, not catalogue order. It matches a trimmed
// query case-insensitively against title, original title and category path. "Wave" matches "Quiet"
// through its original title "Wave Field", and "soft" matches through "Glow/Soft". Folding covers
// ASCII only, so "Wäve" finds nothing. Category filters are exact and case-sensitive but include
// subfolders.
TEST(PresetCatalogue, SearchMatchesNamesTitlesAndCategoriesInTheGivenOrder) {
    CatalogueFixture fixture;
    fixture.catalogue({presetJson("a", "a.milk", "Ocean WAVES", "Glow"),
                       presetJson("b", "b.milk", "Quiet", "Glow/Soft", "Wave Field"),
                       presetJson("c", "c.milk", "Wave", "Sparks"),
                       presetJson("d", "d.milk", "Other", "Glow/Soft")});
    const auto catalogue = load(fixture);
    // Scene 10 is a native effect mixed into the order, so collection filters can be seen to pick
    // it out.
    const std::vector<int> order = {N + 2, N + 1, N + 0, N + 3, 10};
    const struct {
        const char* query;
        const char* collection;
        const char* category;
        const char* folder;
        std::vector<int> expected;
    } cases[] = {
        {"  wave\n", "", "", "", {N + 2, N + 1, N + 0}},
        {"W\u00E4ve", "", "", "", {}},
        {"", "", "", "Glow/Soft", {N + 1, N + 3}},
        {"soft", "", "", "", {N + 1, N + 3}},
        {"", "", "Glow", "", {N + 1, N + 0, N + 3}},
        {"", lib::kCollectionNative, "", "", {10}},
        {"", lib::kCollectionClassics, "Sparks", "", {N + 2}},
        {"", "", "glow", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(catalogue.filter(order, c.query, c.collection, c.category, c.folder), c.expected)
            << c.query << "|" << c.collection << "|" << c.category << "|" << c.folder;
    }
    // Native scenes are searched by their display names, with case ignored just as for presets.
    const std::string nativeName = NativeEffects::names()[10];
    QString lowered = QString::fromStdString(nativeName).toLower();
    EXPECT_THAT(catalogue.filter(order, lowered.toStdString(), "", "", ""), ElementsAre(10));
}

// The fixture from writeMigrationFixture yields four presets, the last at N+3. preset() returns
// null for every index that is not a preset, including natives. identity() gives "native:" plus
// the index for any non-preset index, even -1. An id absent from the catalogue maps to no scene.
TEST(PresetCatalogue, IndexLookupsAtTheEdges) {
    CatalogueFixture fixture;
    writeMigrationFixture(fixture);
    const auto catalogue = load(fixture);
    EXPECT_EQ(catalogue.preset(-1), nullptr);
    EXPECT_EQ(catalogue.preset(catalogue.sceneCount()), nullptr);
    EXPECT_EQ(catalogue.preset(N - 1), nullptr);
    ASSERT_NE(catalogue.preset(N + 2), nullptr);
    EXPECT_EQ(catalogue.preset(N + 2)->id, "d");
    EXPECT_EQ(catalogue.identity(-1), "native:-1");
    EXPECT_EQ(catalogue.identity(12), "native:12");
    EXPECT_EQ(catalogue.identity(N + 3), "x");
    EXPECT_EQ(catalogue.scene("x"), N + 3);
    EXPECT_EQ(catalogue.scene("c"), std::nullopt);
    EXPECT_EQ(catalogue.sceneNames()[N + 1], "Beta");
    // availableScenes() is the native library order followed by every preset scene, so it grows by
    // exactly the four presets.
    EXPECT_EQ(catalogue.availableScenes().size(), NativeEffects::libraryOrder().size() + 4);
    EXPECT_EQ(catalogue.availableScenes().back(), N + 3);
}

// When no legacy identity map exists, or the map is an empty object, legacyIDs() falls back to the
// bundled catalogue ids only, never the imports.
TEST(PresetCatalogue, LegacyIdentitiesFallBackToTheCatalogueIds) {
    CatalogueFixture fixture;
    fixture.catalogue({presetJson("a", "a.milk", "A", "G"), presetJson("b", "b.milk", "B", "G")})
        .imports({presetJson("x", "x.milk", "X", "G")});
    EXPECT_THAT(load(fixture).legacyIDs(), ElementsAre("a", "b"));
    fixture.bundledFile("legacy-identities.json", nlohmann::json::object());
    EXPECT_THAT(load(fixture).legacyIDs(), ElementsAre("a", "b"));
}

// Bundled presets resolve under the bundled Presets folder and imports directly under the imported
// folder. Textures are searched in the preset's own folder first, then the imported folder, then
// the bundled Textures folder.
TEST(PresetCatalogue, PresetFilesAndTextureFolders) {
    CatalogueFixture fixture;
    fixture.catalogue({presetJson("a", "Set/a.milk", "A", "G")})
        .imports({presetJson("x", "Mine/x.milk", "X", "G")});
    const auto catalogue = load(fixture);
    const auto& preset = *catalogue.preset(N);
    EXPECT_EQ(catalogue.url(preset), fixture.bundled() / "Presets" / "Set" / "a.milk");
    EXPECT_THAT(catalogue.texturePaths(preset),
                ElementsAre(fixture.bundled() / "Presets" / "Set", fixture.imported(),
                            fixture.bundled() / "Textures"));
    EXPECT_EQ(catalogue.url(*catalogue.preset(N + 1)), fixture.imported() / "Mine" / "x.milk");
}

// Paths that climb out, are absolute, start with "./", pass through ".." or are empty are dropped.
// So are ids that take the "native:" form and any id already seen, where the first entry keeps it.
// An import repeating a bundled id is dropped, leaving importedIDs() with only "y". With one
// bundled survivor, "y" becomes scene N+1.
TEST(PresetCatalogue, EntriesThatCouldEscapeOrCollideAreLeftOut) {
    CatalogueFixture fixture;
    fixture
        .catalogue(
            {presetJson("ok", "ok.milk", "Ok", "G"), presetJson("up", "../outside.milk", "Up", "G"),
             presetJson("abs", "/etc/passwd", "Abs", "G"),
             presetJson("dot", "./ok.milk", "Dot", "G"),
             presetJson("inner", "Set/../../x.milk", "Inner", "G"),
             presetJson("empty", "", "Empty", "G"), presetJson("native:3", "n.milk", "Native", "G"),
             presetJson("ok", "again.milk", "Again", "G")})
        .imports({presetJson("ok", "mine.milk", "Mine", "G"),
                  presetJson("native:12", "n.milk", "N", "G"),
                  presetJson("x", "../../x.milk", "X", "G"), presetJson("y", "y.milk", "Y", "G")});
    const auto catalogue = load(fixture);
    std::vector<std::string> ids;
    for (const auto& entry : catalogue.entries()) {
        ids.push_back(entry.id);
    }
    EXPECT_THAT(ids, ElementsAre("ok", "y"));
    EXPECT_EQ(catalogue.scene("ok"), N);
    EXPECT_EQ(catalogue.scene("y"), N + 1);
    EXPECT_EQ(catalogue.collection(N), lib::kCollectionClassics);
    EXPECT_THAT(catalogue.importedIDs(), ElementsAre("y"));
}

// The Presets folder is a directory link, and files reached through it still resolve. A file link
// inside it that points outside the real presets folder keeps its entry listed but gets no url.
TEST(PresetCatalogue, PresetFilesResolveThroughALinkedFolderButNotOutOfIt) {
    CatalogueFixture fixture;
    const fs::path realPresets = fixture.root() / "real-presets";
    writeText(realPresets / "Set" / "a.milk", "[preset00]\n");
    writeText(fixture.root() / "secret.milk", "secret\n");
    fs::create_directories(fixture.bundled());
    fs::create_directory_symlink(realPresets, fixture.bundled() / "Presets");
    fs::create_symlink(fixture.root() / "secret.milk", realPresets / "Set" / "leak.milk");
    fixture.catalogue({presetJson("a", "Set/a.milk", "A", "G"),
                       presetJson("leak", "Set/leak.milk", "Leak", "G")});
    const auto catalogue = load(fixture);
    ASSERT_EQ(catalogue.entries().size(), 2u);
    EXPECT_EQ(catalogue.url(*catalogue.preset(N)),
              fixture.bundled() / "Presets" / "Set" / "a.milk");
    EXPECT_EQ(catalogue.url(*catalogue.preset(N + 1)), std::nullopt);
}

// Loads the catalogue shipped with the project from its default root. kMissingRoot is the value
// returned when that root cannot be found.
TEST(PresetCatalogue, CommittedCatalogueIsUsable) {
    const fs::path root = PresetCatalogue::defaultBundledRoot();
    ASSERT_NE(root, fs::path(PresetCatalogue::kMissingRoot));
    TempDir imports;
    const PresetCatalogue catalogue({root, imports.path()});
    ASSERT_GT(catalogue.entries().size(), 1000u);
    std::set<std::string> ids;
    for (const auto& entry : catalogue.entries()) {
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
        // rfind with position 0 returns 0 only for a "native:" prefix, so this rejects ids that
        // would clash with native identities.
        EXPECT_NE(entry.id.rfind("native:", 0), 0u) << entry.id;
        EXPECT_TRUE(isSafeRelativePath(entry.path)) << entry.path;
        EXPECT_FALSE(entry.title.empty()) << entry.id;
        EXPECT_TRUE(entry.icon && !entry.icon->empty()) << entry.id;
        // The preset folder is a link to Debian's presets; every file is found through it.
        const auto file = catalogue.url(entry);
        EXPECT_TRUE(file && fs::is_regular_file(*file)) << entry.path;
    }
    // Every category of the catalogue is a real choice: none holds nearly everything.
    for (const auto& category : catalogue.categoriesIn(lib::kCollectionClassics)) {
        const auto scenes = catalogue.filter(catalogue.availableScenes(), "",
                                             lib::kCollectionClassics, category, "");
        EXPECT_LT(scenes.size(), catalogue.entries().size() / 2) << category;
    }
    // Retired ids must no longer resolve to any scene.
    for (const auto& retired : catalogue.retiredIDs()) {
        EXPECT_EQ(catalogue.scene(retired), std::nullopt) << retired;
    }
}

}  // namespace
}  // namespace tess
