/*
 * Runs the preset catalogue generator over a small temporary preset tree and checks the files it
 * writes to the output folder. The fixture builds the same seven .milk files and an overrides file
 * for every test. run() generates into out/, and byPath() parses catalog.json back, keyed by path.
 * Tests that call run twice reuse that output folder, which is how stable ids, retirement and the
 * failing-presets list kept there are exercised. The last test calls the naming and classifying
 * helpers directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LibraryFixture.h"
#include "PresetCatalogueGenerator.h"

namespace tess {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using namespace tess::testing;
using gen::generateCatalogue;
using gen::GeneratorInput;

// A small preset tree in the shape of Debian's: flat folders of "Author - Title.milk" files.
class Generator : public ::testing::Test {
protected:
    // Two kinds of duplicate are built in. Tunnel Vision sits in two folders with different
    // content. The two pond files differ only by CRLF line ends, trailing spaces and a final blank
    // line. The jpg is not a preset and must not be counted.
    Generator() {
        preset("presets_milkdrop_200", "Geiss - Tunnel Vision.milk", "zoom=1.1\n");
        preset("presets_stock", "Geiss - Tunnel Vision.milk", "zoom=1.2\n");
        preset("presets_stock", "flexi - quiet pond.milk", "warp=2.0\r\nzoom=1.0\r\n");
        preset("presets_yin", "Flexi - Same Pond Renamed.milk", "warp=2.0  \nzoom=1.0\n\n");
        preset("presets_yin", "yin - 317 - Ocean of Light.milk", "zoom=1.0\nrot=0.0\nwarp=0.1\n");
        preset("presets_yin", "124.milk", "zoom=0.9\nrot=0.3\n");
        preset("presets_yin", "Zed - Plain.milk", "zoom=1.0\nrot=0.0\n");
        writeText(presets() / "presets_yin" / "texture.jpg", "jpg");
        writeText(overrides(),
                  R"({"authors":{"zed":"Zed"},"categories":{"Zed - Plain":"Geometric"}})");
    }

    void preset(const std::string& folder, const std::string& name, const std::string& content) {
        writeText(presets() / folder / name, content);
    }
    fs::path presets() const { return dir_.path() / "presets"; }
    fs::path out() const { return dir_.path() / "out"; }
    fs::path overrides() const { return dir_.path() / "overrides.json"; }

    // The braced list fills GeneratorInput as presets, output, overrides, and dir_ keeps the
    // output folder alive across calls within one test.
    gen::GeneratorReport run() { return generateCatalogue({presets(), out(), overrides()}); }
    nlohmann::json read(const std::string& name) const {
        return nlohmann::json::parse(readText(out() / name));
    }
    // std::map orders keys by byte value, so within presets_yin the order is 124, then Zed, then
    // yin, because digits sort before capitals and capitals before lower case.
    std::map<std::string, nlohmann::json> byPath() const {
        std::map<std::string, nlohmann::json> entries;
        for (const auto& entry : read("catalog.json")) {
            entries[entry["path"].get<std::string>()] = entry;
        }
        return entries;
    }

    TempDir dir_;
};

TEST_F(Generator, KeepsOneVersionOfEachPresetWithCleanNames) {
    const auto report = run();
    // Dropping one name duplicate and one content duplicate from the seven files leaves five
    // entries.
    EXPECT_EQ(report.milkFiles, 7u);
    EXPECT_EQ(report.duplicateNames, 1u);
    EXPECT_EQ(report.duplicateContents, 1u);
    const auto entries = byPath();
    std::vector<std::string> paths;
    for (const auto& [path, entry] : entries) {
        paths.push_back(path);
        // rfind at position 0 only tests the prefix, so this fails just when an id starts with
        // native:.
        EXPECT_NE(entry["id"].get<std::string>().rfind("native:", 0), 0u);
        EXPECT_TRUE(entry.contains("icon"));
    }
    // Of the Tunnel Vision pair the presets_milkdrop_200 copy is kept, and of the pond pair the
    // presets_stock name is kept.
    EXPECT_THAT(paths, ElementsAre("presets_milkdrop_200/Geiss - Tunnel Vision.milk",
                                   "presets_stock/flexi - quiet pond.milk", "presets_yin/124.milk",
                                   "presets_yin/Zed - Plain.milk",
                                   "presets_yin/yin - 317 - Ocean of Light.milk"));
    const struct {
        const char* path;
        const char* title;
        const char* top;
    } cases[] = {
        {"presets_milkdrop_200/Geiss - Tunnel Vision.milk", "Tunnel Vision", "Tunnels"},
        {"presets_stock/flexi - quiet pond.milk", "Quiet pond", "Liquid & flow"},
        {"presets_yin/yin - 317 - Ocean of Light.milk", "Ocean of Light", "Liquid & flow"},
        {"presets_yin/124.milk", "Untitled 124", "Fractal"},
        {"presets_yin/Zed - Plain.milk", "Plain", "Geometric"},
    };
    // Titles drop the author and a leading number (yin - 317 - Ocean of Light gives Ocean of
    // Light) and capitalise the first letter. A bare number becomes Untitled 124. The category is
    // the top level plus /Various, and Zed - Plain takes Geometric from the overrides file.
    for (const auto& c : cases) {
        const auto& entry = entries.at(c.path);
        EXPECT_EQ(entry["title"], c.title) << c.path;
        EXPECT_EQ(entry["category"], std::string(c.top) + "/Various") << c.path;
        EXPECT_EQ(entry["originalTitle"], fs::path(c.path).stem().string()) << c.path;
    }
    EXPECT_EQ(read("naming.json")["icons"].size(), gen::rotatingIcons().size());
}

TEST_F(Generator, OutputIsTheSameOnEveryRun) {
    run();
    const std::string first = readText(out() / "catalog.json");
    const std::string legacy = readText(out() / "legacy-identities.json");
    run();
    // Byte equality means neither ids nor ordering may depend on the run. A second run over its
    // own output must also not invent retirements.
    EXPECT_EQ(readText(out() / "catalog.json"), first);
    EXPECT_EQ(readText(out() / "legacy-identities.json"), legacy);
    EXPECT_EQ(read("retired-presets.json"), nlohmann::json::array());
}

TEST_F(Generator, VanishedPresetsRetireAndKeepTheirIdsOut) {
    run();
    const auto before = byPath();
    const std::string legacy = readText(out() / "legacy-identities.json");
    const std::string removedId =
        before.at("presets_yin/Zed - Plain.milk")["id"].get<std::string>();
    fs::remove(presets() / "presets_yin" / "Zed - Plain.milk");
    const auto report = run();
    EXPECT_EQ(report.retiredNow, 1u);
    // The retired list holds one object carrying only the vanished id, while
    // legacy-identities.json stays byte-identical and every remaining preset keeps its id.
    EXPECT_EQ(read("retired-presets.json"), nlohmann::json::array({{{"id", removedId}}}));
    EXPECT_EQ(readText(out() / "legacy-identities.json"), legacy);
    for (const auto& [path, entry] : byPath()) {
        EXPECT_EQ(entry["id"], before.at(path)["id"]) << path;
    }
    // A preset that comes back is current again, not retired.
    preset("presets_yin", "Zed - Plain.milk", "zoom=1.0\nrot=0.0\n");
    run();
    EXPECT_EQ(read("retired-presets.json"), nlohmann::json::array());
}

TEST_F(Generator, FailingPresetsAreLeftOutInFavourOfAnotherVersion) {
    // The failing list is read from the output folder and can name a preset by path or by id. Here
    // the pond is named by its id.
    writeText(out() / "failing-presets.json",
              R"(["presets_milkdrop_200/Geiss - Tunnel Vision.milk", "milk:flexi-quiet-pond"])");
    const auto report = run();
    EXPECT_EQ(report.failing, 2u);
    const auto entries = byPath();
    EXPECT_EQ(entries.count("presets_stock/Geiss - Tunnel Vision.milk"), 1u);
    EXPECT_EQ(entries.count("presets_milkdrop_200/Geiss - Tunnel Vision.milk"), 0u);
    EXPECT_EQ(entries.count("presets_stock/flexi - quiet pond.milk"), 0u);
    // Its content twin under another name stays, since only the named one fails.
    EXPECT_EQ(entries.count("presets_yin/Flexi - Same Pond Renamed.milk"), 0u);
}

TEST(GeneratorRules, NamesAndContentGiveCategories) {
    const struct {
        const char* name;
        const char* expected;
    } names[] = {
        {"escape the worm", "Tunnels"},
        {"rovastar", ""},
        {"bring it", ""},
        {"rings of fire", "Nature & space"},
        {"snow flakes", "Particles"},
        {"string theory", ""},
    };
    // An empty string means no category. Rings of fire matches, while bring it and string theory
    // get nothing, so letters inside a longer word do not make a match.
    for (const auto& c : names) {
        EXPECT_EQ(gen::classifyByName(c.name), c.expected) << c.name;
    }
    // Shapes count as Particles only with many instances (20 here), and a shape alone is
    // Geometric.
    EXPECT_EQ(gen::classifyByContent(gen::parseMilk("zoom=1.08\n")), "Tunnels");
    EXPECT_EQ(gen::classifyByContent(gen::parseMilk("bWaveDots=1\n")), "Waveform");
    EXPECT_EQ(
        gen::classifyByContent(gen::parseMilk("wavecode_0_enabled=1\nwavecode_0_bUseDots=1\n")),
        "Particles");
    EXPECT_EQ(
        gen::classifyByContent(gen::parseMilk("shapecode_0_enabled=1\nshapecode_0_num_inst=20\n")),
        "Particles");
    EXPECT_EQ(gen::classifyByContent(gen::parseMilk("shapecode_0_enabled=1\n")), "Geometric");
    EXPECT_EQ(
        gen::classifyByContent(gen::parseMilk("fVideoEchoAlpha=0.5\nnVideoEchoOrientation=1\n")),
        "Kaleidoscope");
    // Spaces, dashes and brackets collapse into single hyphens in the slug. cleanTitle trims,
    // drops the leading 317 and separator, turns underscores into spaces, collapses the double
    // space and capitalises only the first letter.
    EXPECT_EQ(gen::slug("Geiss - Tunnel Vision (v2)"), "geiss-tunnel-vision-v2");
    EXPECT_EQ(gen::cleanTitle("  317 - ocean_of  light "), "Ocean of light");
}

}  // namespace
}  // namespace tess
