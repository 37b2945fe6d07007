/*
 * These tests cover RavellineProject's JSON encoding and decoding and ProjectOpening's rule checks
 * and messages. They also cover remapping saved scene indices through effect identities to the
 * current catalogue, opening a project into a StudioStore, building a project back from the store,
 * and reading project files from disk. minimalDocument is the baseline that each refusal case
 * changes in one place. Refusals carry either a ProjectRule, which yields the generic corrupt-file
 * message, or no rule, in which case the message explains a decoding or migration failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "StudioFixture.h"
#include "library/LibraryStrings.h"
#include "studio/ProjectOpening.h"
#include "studio/RavellineProject.h"
#include "studio/StudioStrings.h"
#include "studio/StudioTimeline.h"
#include "visuals/LookRange.h"

namespace tess {
namespace {

using namespace tess::testing;
using ::testing::ElementsAre;
using ::testing::Pair;
namespace text = strings::studio;

// A refusal that names a rule produces this message: the cannot-open prefix followed by the
// corrupt-file text.
const std::string kCorrupt = std::string(text::kCannotOpenProject) + text::kCorruptFile;

// The six required keys of a document, as a file would hold them. Without identities, only the
// oldest native scenes keep their indices.
nlohmann::json minimalDocument() {
    return {{"version", 1},
            {"scene", 12},
            {"appearance", VisualPreset::defaults(12)},
            {"aspect", "16:9 \u00B7 Wide"},
            {"resolution", 1080},
            {"fps", 30}};
}

// Every optional field is set, so the round trip checks all of them. The boundary-type values
// include an end of 1/3 + 5, bars at kMaxBars and bookmark bytes up to 255.
RavellineProject fullProject() {
    RavellineProject project;
    project.soundtrack = "file:///music/My%20Song.mp3";
    project.scene = kFirstPreset;
    project.appearance = lookWithPalette(2, 0.75f);
    project.aspect = "9:16 \u00B7 Phone";
    project.resolution = 2160;
    project.fps = 60;
    project.timeline = std::vector<StudioSegment>{{0, 2.5, 101, 3}, {2.5, 1.0 / 3.0 + 5, 7, {}}};
    project.studioEnabled = true;
    project.visualPresets = LookTable{{7, lookWithPalette(1)}, {101, lookWithPalette(3, 0.1f)}};
    project.barsPerSection = StudioTimeline::kMaxBars;
    project.effectIdentities =
        IdentityTable{{7, "native:7"}, {101, "native:101"}, {kFirstPreset, "a"}};
    project.soundtrackBookmark = std::vector<std::uint8_t>{0, 1, 2, 250, 255};
    project.loopPlayback = false;
    return project;
}

class Project : public ::testing::Test {
protected:
    const PresetCatalogue& catalogue() { return harness_.library().catalogue(); }

    // The document is dumped to text and read back, so each case passes through decoding,
    // migration and the opening rules.
    Expected<RavellineProject, ProjectRefusal> open(const nlohmann::json& document) {
        return ProjectOpening::read(document.dump(), catalogue());
    }

    StudioHarness harness_;
};

TEST_F(Project, RoundTripsEveryField) {
    const RavellineProject project = fullProject();
    const auto encoded = project.encoded();
    ASSERT_TRUE(encoded);
    const auto decoded = RavellineProject::decode(*encoded);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, project);

    // Pretty-printed, sorted keys, no nulls, scene maps keyed by decimal strings.
    EXPECT_NE(encoded->find('\n'), std::string::npos);
    EXPECT_EQ(encoded->find("null"), std::string::npos);
    const auto json = nlohmann::json::parse(*encoded);
    EXPECT_TRUE(json.at("visualPresets").contains("101"));
    EXPECT_TRUE(json.at("effectIdentities").contains(std::to_string(kFirstPreset)));
    // The bookmark bytes are stored as Base64 text.
    EXPECT_EQ(json.at("soundtrackBookmark"), "AAEC+v8=");
    std::vector<std::size_t> positions;
    for (const char* key :
         {"appearance", "aspect", "barsPerSection", "effectIdentities", "fps", "loopPlayback",
          "resolution", "scene", "soundtrack", "soundtrackBookmark", "studioEnabled", "timeline",
          "version", "visualPresets"}) {
        // Each key is located by its quoted name followed by " :". Ascending positions prove the
        // keys were written in sorted order.
        positions.push_back(encoded->find(std::string("\"") + key + "\" :"));
        ASSERT_NE(positions.back(), std::string::npos) << key;
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

TEST_F(Project, LeavesAbsentFieldsOut) {
    RavellineProject project;
    project.aspect = "1:1 \u00B7 Square";
    const auto json = nlohmann::json::parse(*project.encoded());
    // With only the required fields set, exactly six keys are written.
    EXPECT_EQ(json.size(), 6u);
    EXPECT_EQ(json.at("version"), 1);
}

TEST_F(Project, RefusesToWriteNumbersJsonCannotHold) {
    RavellineProject project = fullProject();
    // An infinite look value, or a NaN section end, makes encoded fail rather than write something
    // JSON cannot hold.
    project.appearance.fog = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(project.encoded());
    project = fullProject();
    (*project.timeline)[1].end = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(project.encoded());
}

TEST_F(Project, DecodingFailsTheWholeDocument) {
    // with replaces or adds a single key, and without removes one. Each case therefore differs
    // from a valid document in one place.
    const auto with = [](const char* key, nlohmann::json value) {
        auto document = minimalDocument();
        document[key] = std::move(value);
        return document.dump();
    };
    const auto without = [](const char* key) {
        auto document = minimalDocument();
        document.erase(key);
        return document.dump();
    };
    // Each message is a sentence of ours that names the field as a user knows it; the JSON
    // library's own texts (meant for programmers) never reach the status line.
    const struct {
        // names is a fragment the user-facing message must contain.
        const char* name;
        std::string document;
        const char* names;
    } cases[] = {
        {"missing scene", without("scene"), "The visualizer number is missing."},
        {"missing appearance", without("appearance"), "The look is missing."},
        {"missing fps", without("fps"), "The frame rate is missing."},
        {"null version", with("version", nullptr), "document version"},
        {"scene as text", with("scene", "101"), "The visualizer number must be"},
        {"fractional fps", with("fps", 29.97), "The frame rate must be a whole number."},
        {"huge fps", with("fps", 1e30), "The frame rate must be a whole number."},
        {"aspect as number", with("aspect", 1), "The canvas shape must be text."},
        {"appearance missing a key", with("appearance", {{"speed", 1}}), "brightness is missing"},
        {"appearance as text", with("appearance", "bright"), "look"},
        {"look speed as text",
         with("appearance",
              [] {
                  nlohmann::json look = VisualPreset::defaults(12);
                  look["speed"] = "fast";
                  return look;
              }()),
         "The look\u2019s speed must be a number."},
        {"timeline as object", with("timeline", nlohmann::json::object()),
         "The timeline must be a list."},
        {"section without a scene", with("timeline", {{{"start", 0}, {"end", 1}}}),
         "visualizer number is missing"},
        {"section start as text", with("timeline", {{{"start", "0"}, {"end", 1}, {"scene", 1}}}),
         "section\u2019s start must be a number"},
        {"section not an object", with("timeline", {1}), "group of named values"},
        {"look key not decimal", with("visualPresets", {{"x1", VisualPreset()}}), "x1"},
        {"identity key not decimal", with("effectIdentities", {{"1.5", "native:1"}}), "1.5"},
        {"identity not text", with("effectIdentities", {{"1", 1}}), "identity"},
        {"two keys for one scene",
         with("visualPresets", {{"7", VisualPreset()}, {"+7", VisualPreset()}}), "twice"},
        {"soundtrack not a URL", with("soundtrack", "http://exa mple.com/a b"),
         "soundtrack\u2019s address"},
        {"empty soundtrack", with("soundtrack", ""), "soundtrack\u2019s address"},
        {"bookmark not Base64", with("soundtrackBookmark", "***"), "bookmark"},
        {"studio flag as number", with("studioEnabled", 1), "Studio switch"},
        {"bars as text", with("barsPerSection", "4"), "bars per section"},
        {"not an object", "[1,2]", "group of named values"},
        {"not JSON", "{\"version\":1,", "valid JSON"},
        {"deeply nested", std::string(500, '[') + std::string(500, ']'), "nested too deeply"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(RavellineProject::decode(c.document)) << c.name;
        const auto opened = ProjectOpening::read(c.document, catalogue());
        ASSERT_FALSE(opened) << c.name;
        // Decoding failures carry no rule, so their own message, not the corrupt-file one, reaches
        // the user.
        EXPECT_EQ(opened.error().rule, std::nullopt) << c.name;
        const std::string message = opened.error().message();
        EXPECT_THAT(message, ::testing::StartsWith(text::kCannotOpenProject));
        EXPECT_THAT(message, ::testing::HasSubstr(c.names)) << c.name;
        for (const char* libraryText :
             {"json", "exception", "type_error", "out_of_range", "key \""}) {
            EXPECT_THAT(message, ::testing::Not(::testing::HasSubstr(libraryText)))
                << c.name << ": " << message;
        }
    }
}

TEST_F(Project, ReadsOptionalKeysAbsentOrNull) {
    auto document = minimalDocument();
    for (const char* key :
         {"soundtrack", "timeline", "studioEnabled", "visualPresets", "barsPerSection",
          "effectIdentities", "bundledSoundtrack", "soundtrackBookmark", "loopPlayback"}) {
        // An explicit null for an optional key reads the same as leaving the key out.
        document[key] = nullptr;
    }
    // Unknown keys are ignored.
    document["unknown"] = {1, 2, 3};
    const auto decoded = RavellineProject::decode(document.dump());
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, RavellineProject::decode(minimalDocument().dump()).value());
    EXPECT_FALSE(decoded->timeline);
    // An absent loopPlayback stays empty after decoding.
    EXPECT_FALSE(decoded->loopPlayback);
}

// Each rule, with the document changed in one place only.
TEST_F(Project, EachOpenRuleRefusesWithTheCorruptFileError) {
    const auto changed = [](const char* key, nlohmann::json value) {
        auto document = minimalDocument();
        document[key] = std::move(value);
        return document;
    };
    // Thirteen halos is a value the appearance check refuses, used both as the current look and as
    // a stored look.
    VisualPreset halos = VisualPreset::defaults(12);
    halos.haloCount = 13;
    const int sceneCount = harness_.library().catalogue().sceneCount();
    const struct {
        const char* name;
        nlohmann::json document;
        std::optional<ProjectRule> rule;  // none: refused by the migration, with its message
    } cases[] = {
        {"version 2", changed("version", 2), ProjectRule::version},
        {"version 0", changed("version", 0), ProjectRule::version},
        {"negative scene", changed("scene", -1), std::nullopt},
        {"fps 25", changed("fps", 25), ProjectRule::format},
        {"resolution 1440", changed("resolution", 1440), ProjectRule::format},
        {"aspect 16:9", changed("aspect", "16:9"), ProjectRule::aspect},
        {"invalid appearance", changed("appearance", halos), ProjectRule::appearance},
        {"no bars per section", changed("barsPerSection", 0), ProjectRule::barsPerSection},
        {"bars per section 2^61", changed("barsPerSection", StudioTimeline::kMaxBars + 1),
         ProjectRule::barsPerSection},
        {"timeline not from 0", changed("timeline", {StudioSegment{1, 2, 12, {}}}),
         ProjectRule::timeline},
        {"an invalid stored look", changed("visualPresets", {{"15", halos}}),
         ProjectRule::visualPresets},
        {"remote soundtrack", changed("soundtrack", "https://example.com/a.mp3"),
         ProjectRule::soundtrack},
        {"soundtrack on another host", changed("soundtrack", "file://server/a.mp3"),
         ProjectRule::soundtrack},
        {"soundtrack with an encoded NUL", changed("soundtrack", "file:///music/a.mp3%00.png"),
         ProjectRule::soundtrack},
    };
    for (const auto& c : cases) {
        const auto opened = open(c.document);
        ASSERT_FALSE(opened) << c.name;
        EXPECT_EQ(opened.error().rule, c.rule) << c.name;
        if (c.rule) {
            EXPECT_EQ(opened.error().message(), kCorrupt) << c.name;
        }
    }
    // A negative scene fails in the migration, which reports the library's invalid-index text
    // followed by the number.
    EXPECT_EQ(open(changed("scene", -1)).error().message(),
              std::string(text::kCannotOpenProject) + strings::library::kInvalidIndex + "-1.");
    // The last scene of the catalogue is a scene; a section with no bars breaks the timeline.
    auto document = changed("timeline", {StudioSegment{0, 2, sceneCount - 1, {}}});
    document["effectIdentities"] = {{std::to_string(sceneCount - 1), "x"}};
    // The catalogue's last index is accepted as a scene in a single-section timeline that starts
    // at 0.
    EXPECT_TRUE(open(document));
    document["timeline"] = {StudioSegment{0, 2, sceneCount - 1, {}},
                            StudioSegment{2, 3, sceneCount - 1, 0}};
    EXPECT_EQ(open(document).error().rule, ProjectRule::timeline);
}

TEST_F(Project, TheVersionIsCheckedBeforeTheMigration) {
    auto document = minimalDocument();
    document["version"] = 2;
    // Only a version check that runs first explains a version refusal for this document.
    document["scene"] = 5000;  // no identity: the migration alone would fail
    const auto opened = open(document);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().rule, ProjectRule::version);
}

TEST_F(Project, MigrationErrorsCarryTheCatalogueMessage) {
    auto document = minimalDocument();
    document["scene"] = 5000;
    document["effectIdentities"] = {{"5000", "gone"}};
    const auto opened = open(document);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().rule, std::nullopt);
    // The migration's own message is passed through: the not-installed text followed by the
    // missing identity.
    EXPECT_EQ(opened.error().message(), std::string(text::kCannotOpenProject) +
                                            strings::library::kPresetNotInstalled + "gone.");
}

TEST_F(Project, OnlyTheSixRequiredKeysOpenWithDefaults) {
    const auto opened = open(minimalDocument());
    ASSERT_TRUE(opened);
    auto store = harness_.makeStore();
    // The store starts full of state so the test can show which parts opening resets and which it
    // keeps.
    store->setPreset(12, lookWithPalette(4));
    store->setSegments(sectionsAt({0, 4}, 12));
    store->setStudio(true);
    store->setBarsPerSection(9);
    store->setSelectedSegment(3);
    store->setDetectedBPM(140.0);
    int plannedBeats = 0;
    store->openProject(
        *opened, harness_.render(),
        [&](std::int64_t beats) -> std::optional<SongSegmentation> {
            // With no timeline in the document, the planner is called, here with 16 beats for the
            // default four bars per section. Its segmentation supplies the new tempo.
            plannedBeats = static_cast<int>(beats);
            return SongSegmentation{{0, 1}, 97.0};
        },
        0);
    EXPECT_TRUE(store->segments().empty());
    EXPECT_FALSE(store->isStudio());
    EXPECT_EQ(store->barsPerSection(), 4);
    EXPECT_EQ(plannedBeats, 16);
    EXPECT_EQ(store->detectedBPM(), 97.0);
    EXPECT_EQ(store->selectedSegment(), 0);
    // Looks already stored for a scene survive the opening, but the render shows the document's
    // appearance rather than that stored look.
    EXPECT_EQ(store->presets().at(12), lookWithPalette(4));
    EXPECT_EQ(harness_.render().scene(), 12);
    EXPECT_EQ(harness_.render().look(), VisualPreset::defaults(12));
}

TEST_F(Project, OpeningTakesTheTimelineLooksAndModeAndFollows) {
    auto document = minimalDocument();
    document["timeline"] = {StudioSegment{0, 4, 12, 2}, StudioSegment{4, 8, 15, 2}};
    document["studioEnabled"] = true;
    document["visualPresets"] = {{"15", lookWithPalette(3)}};
    document["effectIdentities"] = {{"15", "native:15"}, {"12", "native:12"}};
    document["barsPerSection"] = 2;
    const auto opened = open(document);
    ASSERT_TRUE(opened) << opened.error().message();
    auto store = harness_.makeStore();
    // With a timeline in the document, no planner is given and the detected tempo is left empty.
    store->openProject(*opened, harness_.render(), {}, 5.0);
    EXPECT_EQ(store->segments(), *opened->timeline);
    EXPECT_TRUE(store->isStudio());
    EXPECT_EQ(store->barsPerSection(), 2);
    EXPECT_EQ(store->detectedBPM(), std::nullopt);
    // Following the playhead at 5 s shows the second section with its stored look.
    EXPECT_EQ(store->selectedSegment(), 1);
    EXPECT_EQ(harness_.render().scene(), 15);
    EXPECT_EQ(harness_.render().look(), lookWithPalette(3));
    // Scene 12 has no stored look in the document, so the store holds its defaults.
    EXPECT_EQ(store->presets().at(12), VisualPreset::defaults(12));
}

TEST_F(Project, EveryLookValueOpensWithinTheInspectorsRange) {
    const struct {
        const char* key;
        // A member pointer lets one loop set and read each float field of a look.
        float VisualPreset::*member;
        LookField field;
    } fields[] = {
        {"speed", &VisualPreset::speed, LookField::speed},
        {"brightness", &VisualPreset::brightness, LookField::brightness},
        {"particleSize", &VisualPreset::particleSize, LookField::particleSize},
        {"fog", &VisualPreset::fog, LookField::fog},
        {"rotation", &VisualPreset::rotation, LookField::rotation},
        {"zoom", &VisualPreset::zoom, LookField::zoom},
        {"motionBlur", &VisualPreset::motionBlur, LookField::motionBlur},
        {"strobeSensitivity", &VisualPreset::strobeSensitivity, LookField::strobeSensitivity},
        {"strobeStrength", &VisualPreset::strobeStrength, LookField::strobeStrength},
    };
    for (const auto& f : fields) {
        // 3e38 still fits in a float but lies far outside every inspector range. Both the current
        // look and the stored look are clamped to the range end on that side.
        for (const double absurd : {3e38, -3e38}) {
            SCOPED_TRACE(std::string(f.key) + " " + std::to_string(absurd));
            auto document = minimalDocument();
            document["appearance"][f.key] = absurd;
            nlohmann::json stored = lookWithPalette(3);
            stored[f.key] = absurd;
            document["visualPresets"] = {{"15", stored}};
            document["effectIdentities"] = {{"15", "native:15"}, {"12", "native:12"}};
            const auto opened = open(document);
            ASSERT_TRUE(opened) << opened.error().message();
            const LookRange range = LookRange::of(f.field);
            const auto end = static_cast<float>(absurd > 0 ? range.maximum : range.minimum);
            EXPECT_EQ(opened->appearance.*(f.member), end);
            EXPECT_EQ(opened->visualPresets->at(15).*(f.member), end);
            // Nothing else of the look moves.
            VisualPreset rest = opened->appearance;
            // Only the changed field may differ from the defaults after clamping.
            rest.*(f.member) = VisualPreset::defaults(12).*(f.member);
            EXPECT_EQ(rest, VisualPreset::defaults(12));
        }
    }
}

TEST_F(Project, EveryScenesOwnLookIsWithinTheInspectorsRange) {
    for (int scene = 0; scene < catalogue().sceneCount(); ++scene) {
        SCOPED_TRACE(scene);
        const VisualPreset look = VisualPreset::defaults(scene);
        // LookRange::held changes nothing for any scene's default look, so clamping never alters
        // an untouched scene.
        EXPECT_EQ(LookRange::held(look), look);
    }
}

TEST_F(Project, RemappingFollowsPresetsThatMoved) {
    // Saved when "d" sat at index 900 and "b" at 901.
    RavellineProject project = fullProject();
    project.scene = 900;
    project.timeline = std::vector<StudioSegment>{{0, 2, 901, 1}, {2, 4, 17, {}}};
    project.visualPresets = LookTable{{900, lookWithPalette(1)}, {17, lookWithPalette(2)}};
    project.effectIdentities =
        IdentityTable{{900, "d"}, {901, "b"}, {17, "native:17"}, {5, "native:5"}};
    // Identities "d" at 900 and "b" at 901 move to kFirstPreset + 2 and + 1, and native 17 stays
    // 17. The unused index 5 is dropped from the identity table.
    const auto remapped = project.remapped(catalogue());
    ASSERT_TRUE(remapped) << remapped.error().message;
    EXPECT_EQ(remapped->scene, kFirstPreset + 2);
    EXPECT_EQ(remapped->appearance, project.appearance);
    EXPECT_THAT(*remapped->timeline,
                ElementsAre(StudioSegment{0, 2, kFirstPreset + 1, 1}, StudioSegment{2, 4, 17, {}}));
    // Stored looks are re-keyed to the new indices and appear in ascending key order.
    EXPECT_THAT(*remapped->visualPresets, ElementsAre(Pair(17, lookWithPalette(2)),
                                                      Pair(kFirstPreset + 2, lookWithPalette(1))));
    // The identities name exactly the indices still used.
    EXPECT_EQ(*remapped->effectIdentities,
              (IdentityTable{{17, "native:17"}, {kFirstPreset + 1, "b"}, {kFirstPreset + 2, "d"}}));
    EXPECT_EQ(remapped->soundtrack, project.soundtrack);
    EXPECT_EQ(remapped->barsPerSection, project.barsPerSection);
}

TEST_F(Project, ARetiredLiveSceneTakesItsReplacementsLook) {
    RavellineProject project = fullProject();
    project.scene = 40;  // the retired preset "c"
    project.effectIdentities = IdentityTable{{40, "c"}, {60, "native:22"}};
    project.timeline.reset();
    project.visualPresets = LookTable{{60, lookWithPalette(4)}};
    // Index 60 maps through native:22 to the replacement, and its stored look becomes the scene's
    // appearance.
    auto remapped = project.remapped(catalogue());
    ASSERT_TRUE(remapped) << remapped.error().message;
    EXPECT_EQ(remapped->scene, PresetCatalogue::kRetiredPresetReplacement);
    EXPECT_EQ(remapped->appearance, lookWithPalette(4));
    EXPECT_EQ(*remapped->effectIdentities, (IdentityTable{{22, "native:22"}}));

    project.visualPresets.reset();
    remapped = project.remapped(catalogue());
    ASSERT_TRUE(remapped);
    // With no stored looks, the appearance falls back to the replacement scene's defaults.
    EXPECT_EQ(remapped->appearance,
              VisualPreset::defaults(PresetCatalogue::kRetiredPresetReplacement));
}

TEST_F(Project, LooksLandingOnOneVisualizerMakeTheDocumentUnopenable) {
    auto document = minimalDocument();
    document["visualPresets"] = {{"600", lookWithPalette(1)}, {"700", lookWithPalette(2)}};
    // Both stored looks map through identity "a" to one index. That collision is refused as a
    // corrupt file.
    document["effectIdentities"] = {{"600", "a"}, {"700", "a"}, {"101", "native:101"}};
    const auto opened = open(document);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message(), kCorrupt);
}

TEST_F(Project, TheTimelineMustFitTheSoundtrack) {
    RavellineProject project;
    EXPECT_EQ(ProjectOpening::checkLength(project, std::nullopt), std::nullopt);
    project.timeline = std::vector<StudioSegment>{};
    EXPECT_EQ(ProjectOpening::checkLength(project, std::nullopt), std::nullopt);
    project.timeline = std::vector<StudioSegment>{{0, 10, 1, {}}, {10, 20.05, 1, {}}};
    // A timeline ending at 20.05 s fits a 20 s soundtrack. 20.0501 s does not, so the allowance
    // ends at 0.05 s.
    EXPECT_EQ(ProjectOpening::checkLength(project, 20.0), std::nullopt);
    project.timeline->back().end = 20.0501;
    const auto refusal = ProjectOpening::checkLength(project, 20.0);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->rule, ProjectRule::timelineLength);
    EXPECT_EQ(refusal->message(), kCorrupt);
    // Without a soundtrack any section is too long.
    project.timeline = std::vector<StudioSegment>{{0, 0.5, 1, {}}};
    EXPECT_TRUE(ProjectOpening::checkLength(project, std::nullopt));
    // A NaN length is treated like no soundtrack at all.
    EXPECT_TRUE(ProjectOpening::checkLength(project, std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(Project, SavingBuildsTheDocumentFromTheStore) {
    auto store = harness_.makeStore();
    auto& render = harness_.render();
    store->setSegments({{0, 4, 17, 2}, {4, 8, kFirstPreset + 2, 2}});
    store->setPreset(23, lookWithPalette(1));
    store->setStudio(true);
    store->setBarsPerSection(2);
    render.setScene(kFirstPreset);
    render.setFog(0.3f);

    ProjectSources sources;
    sources.soundtrack = "file:///music/a.flac";
    sources.soundtrackBookmark = std::vector<std::uint8_t>{9, 9};
    sources.loopPlayback = true;
    sources.aspect = SocialAspect::portrait;
    sources.resolution = 720;
    sources.fps = 24;
    const RavellineProject project = store->projectForSaving(render, sources);

    // projectForSaving first stores the render's current look as the preset for the current scene.
    // It then builds the document from the store.
    EXPECT_EQ(store->presets().at(kFirstPreset), render.look());  // stored first
    EXPECT_EQ(project.scene, kFirstPreset);
    EXPECT_EQ(project.appearance, render.look());
    EXPECT_EQ(project.soundtrack, "file:///music/a.flac");
    EXPECT_EQ(project.bundledSoundtrack, std::nullopt);
    EXPECT_EQ(project.soundtrackBookmark, sources.soundtrackBookmark);
    // The aspect is written as its display text.
    EXPECT_EQ(project.aspect, "3:4 \u00B7 Portrait");
    EXPECT_EQ(project.resolution, 720);
    EXPECT_EQ(project.fps, 24);
    EXPECT_EQ(project.timeline, store->segments());
    EXPECT_EQ(project.studioEnabled, true);
    EXPECT_EQ(project.visualPresets, store->presets());
    EXPECT_EQ(project.barsPerSection, 2);
    EXPECT_EQ(project.loopPlayback, true);
    // Identities are written for each index the project uses: timeline scenes, stored looks and
    // the current scene.
    EXPECT_EQ(
        *project.effectIdentities,
        (IdentityTable{
            {17, "native:17"}, {23, "native:23"}, {kFirstPreset, "a"}, {kFirstPreset + 2, "d"}}));

    // What was saved opens again as it was.
    const auto reopened = ProjectOpening::read(*project.encoded(), catalogue());
    ASSERT_TRUE(reopened) << reopened.error().message();
    EXPECT_EQ(*reopened, project);

    // The built-in song is named by its identifier instead of a location.
    sources.bundledSoundtrack = "tessaluvine";
    // A bundled soundtrack replaces both the file address and its bookmark.
    const auto bundled = nlohmann::json::parse(*store->projectForSaving(render, sources).encoded());
    EXPECT_FALSE(bundled.contains("soundtrack"));
    EXPECT_FALSE(bundled.contains("soundtrackBookmark"));
    EXPECT_EQ(bundled.at("bundledSoundtrack"), "tessaluvine");
    // An empty timeline is still written.
    store->setSegments({});
    // Default sources leave out the soundtrack, but an empty timeline is still written as an empty
    // list.
    const auto empty = nlohmann::json::parse(*store->projectForSaving(render, {}).encoded());
    EXPECT_EQ(empty.at("timeline"), nlohmann::json::array());
    EXPECT_FALSE(empty.contains("soundtrack"));
}

class ProjectFile : public Project {
protected:
    std::filesystem::path file(const std::string& name, const std::string& contents) {
        const auto path = dir_.path() / name;
        writeText(path, contents);
        return path;
    }

    // Each ProjectFile test writes into its own temporary directory.
    TempDir dir_;
};

TEST_F(ProjectFile, ACorruptFileIsRefusedAndLeftUntouched) {
    // The first 40 characters of a valid document is cut-off JSON. It fails to decode, with no
    // rule.
    const std::string corrupt = minimalDocument().dump().substr(0, 40);
    const auto path = file("Broken.tessaluvine", corrupt);
    const auto opened = ProjectOpening::readFile(path, catalogue());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().rule, std::nullopt);
    // A refused file is read only, never rewritten.
    EXPECT_EQ(readText(path), corrupt);

    const auto good = file("Good.tessaluvine", minimalDocument().dump());
    EXPECT_TRUE(ProjectOpening::readFile(good, catalogue()));
}

TEST_F(ProjectFile, OnlyRegularFilesOfBoundedSizeAreRead) {
    const auto missing = ProjectOpening::readFile(dir_.path() / "Nope.tessaluvine", catalogue());
    ASSERT_FALSE(missing);
    EXPECT_THAT(missing.error().message(), ::testing::StartsWith(text::kCannotOpenProject));
    EXPECT_THAT(missing.error().description, ::testing::HasSubstr("Nope.tessaluvine"));

    const auto fifo = dir_.path() / "Pipe.tessaluvine";
    // Opening a FIFO for reading would wait for a writer. It is refused as not a regular file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto pipe = ProjectOpening::readFile(fifo, catalogue());
    ASSERT_FALSE(pipe);
    EXPECT_THAT(pipe.error().description, ::testing::HasSubstr("regular file"));

    // A sparse file one byte past the limit is refused without being parsed.
    const auto large = dir_.path() / "Large.tessaluvine";
    { std::ofstream create(large, std::ios::binary); }
    // A sparse file makes the oversize case cheap, and it is refused by its size alone.
    std::filesystem::resize_file(large, ProjectOpening::kMaxBytes + 1);
    const auto tooLarge = ProjectOpening::readFile(large, catalogue());
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.error().description, text::kProjectTooLarge);
    std::string padded = minimalDocument().dump();
    // A document padded to exactly kMaxBytes with trailing spaces still opens, so the limit is
    // inclusive.
    padded.resize(ProjectOpening::kMaxBytes, ' ');
    EXPECT_TRUE(ProjectOpening::readFile(file("Padded.tessaluvine", padded), catalogue()));
}

TEST_F(Project, SoundtrackFilesAreLocalPaths) {
    RavellineProject project;
    const struct {
        std::optional<std::string> url;
        std::optional<std::filesystem::path> file;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"file:///music/My%20Song.mp3", "/music/My Song.mp3"},
        {"file:///tmp/a%2Fb.mp3", "/tmp/a/b.mp3"},
        {"https://example.com/a.mp3", std::nullopt},
        {"file://server/share/a.mp3", std::nullopt},
        {"relative.mp3", std::nullopt},
        {"file:///music/a.mp3%00.png", std::nullopt},
        {"file:///%00", std::nullopt},
    };
    for (const auto& c : cases) {
        project.soundtrack = c.url;
        EXPECT_EQ(project.soundtrackFile(), c.file) << c.url.value_or("none");
    }
}

}  // namespace
}  // namespace tess
