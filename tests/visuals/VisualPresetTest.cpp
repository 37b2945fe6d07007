/*
 * Tests VisualPreset, the bundle of fifteen look settings, together with VisualPalette.
 * ScriptedRandom replaces randomness with a scripted draw per request and logs each requested
 * bound, so the order of randomized's draws and how a draw maps into each range can be checked at
 * the low end, the high end and the midpoint. Other tests cover per-scene defaults, the ranges
 * isValid enforces, numeric equality, and JSON encoding and decoding with its optional keys and
 * strict types. The last tests cover palette stops and colour lookup along a mirrored gradient
 * that repeats every 2.
 */
#include "platform/JsonWriter.h"
#include "visuals/NativeEffects.h"
#include "visuals/SceneId.h"
#include "visuals/VisualPalette.h"
#include "visuals/VisualPreset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <deque>
#include <limits>
#include <vector>

namespace tess {
namespace {

// These are the bounds of the rotation range: the lowest draw gives exactly -kPi and the highest
// gives kPi.
constexpr float kPi = 3.1415925f;
// This is the bound of 2^24 that randomized asks for on each continuous field, matching float's
// 24-bit significand. A draw of 0 gives the range's low end, kSteps gives the high end and
// kSteps/2 the midpoint; for speed these are 0.6, 2.1 and 1.35.
constexpr std::uint64_t kSteps = std::uint64_t{1} << 24;

// Replays the given draws (a draw above the asked bound is clamped to it) and records the bound
// of every request.
class ScriptedRandom final : public RandomSource {
public:
    // The pick receives the requested bound and returns the draw to replay.
    explicit ScriptedRandom(std::function<std::uint64_t(std::uint64_t)> pick)
        : pick_(std::move(pick)) {}
    // The bound is logged before the pick runs, and any pick above upper is cut down to upper. The
    // scripts here treat upper itself as a legal draw.
    std::uint64_t uniform(std::uint64_t upper) override {
        bounds.push_back(upper);
        return std::min(pick_(upper), upper);
    }
    // This is public so that tests can compare the whole sequence of bounds requested by one
    // randomized call.
    std::vector<std::uint64_t> bounds;

private:
    std::function<std::uint64_t(std::uint64_t)> pick_;
};

// This is the look defaults() gives any scene index from 456 up: a default preset with chaos
// raised to 1 and zoomSpeed set to 0.
VisualPreset neutralPresetLook() {
    VisualPreset look;
    look.chaos = 1.0f;
    look.zoomSpeed = 0.0f;
    return look;
}

// For a negative scene, defaults() gives a plain preset. A native index gets its own look, the
// retired indices 0, 4 and 30 share one look, and indices past the native table get
// neutralPresetLook.
TEST(VisualPreset, DefaultsPerScene) {
    const VisualPreset plain;
    EXPECT_EQ(plain.chaos, 0.5f);
    EXPECT_EQ(plain.liquidDetail, 0.6f);
    EXPECT_EQ(plain.zoomSpeed, 1.5f);
    EXPECT_EQ(plain.haloCount, 6);

    VisualPreset led;
    led.palette = 1;
    led.zoomSpeed = 1.4f;
    led.brightness = 1.15f;
    led.fog = 0.4f;
    led.chaos = 0.6f;
    VisualPreset retired;  // Look() through the fixed fields
    retired.zoomSpeed = 1.0f;
    retired.brightness = 1.15f;
    retired.chaos = 0.6f;
    VisualPreset doubleTwist;
    doubleTwist.particleSize = 1.6f;
    doubleTwist.brightness = 1.7f;
    doubleTwist.zoom = 1.05f;

    const std::vector<std::pair<int, VisualPreset>> table = {{-1, plain},
                                                             {-100, plain},
                                                             {101, led},
                                                             {0, retired},
                                                             {4, retired},
                                                             {30, retired},
                                                             {18, doubleTwist},
                                                             {456, neutralPresetLook()},
                                                             {9000, neutralPresetLook()}};
    for (const auto& [scene, expected] : table) {
        EXPECT_EQ(VisualPreset::defaults(scene), expected) << scene;
    }
    // For every native effect, the effect's size becomes particleSize and its detail becomes
    // liquidDetail. Rotation, motion blur, strobe and haloCount stay at the preset defaults, and
    // each result passes isValid.
    for (int i = 0; i < NativeEffects::count; ++i) {
        const NativeEffect::Look& own = NativeEffects::all()[static_cast<std::size_t>(i)].look;
        const VisualPreset look = VisualPreset::defaults(i);
        EXPECT_EQ(look.particleSize, own.size);
        EXPECT_EQ(look.liquidDetail, own.detail);
        EXPECT_EQ(look.rotation, 0.0f);
        EXPECT_EQ(look.motionBlur, 0.0f);
        EXPECT_FALSE(look.strobeEnabled);
        EXPECT_EQ(look.haloCount, 6);
        EXPECT_TRUE(look.isValid()) << i;
    }
}

// Only some fields are bounded, and the bounds are inclusive: haloCount 1 to 12, zoomSpeed 0 to 3,
// chaos 0 to 1, palette 0 to 4, and liquidDetail is rejected at 1.5. Speed and fog accept any
// finite value, while NaN or infinity in any float field fails.
TEST(VisualPreset, Validity) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(VisualPreset&)> change;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"default", [](VisualPreset&) {}, true},
        {"halo 0", [](VisualPreset& l) { l.haloCount = 0; }, false},
        {"halo 1", [](VisualPreset& l) { l.haloCount = 1; }, true},
        {"halo 12", [](VisualPreset& l) { l.haloCount = 12; }, true},
        {"halo 13", [](VisualPreset& l) { l.haloCount = 13; }, false},
        {"zoom speed 3.5", [](VisualPreset& l) { l.zoomSpeed = 3.5f; }, false},
        {"zoom speed 3", [](VisualPreset& l) { l.zoomSpeed = 3.0f; }, true},
        {"zoom speed 0", [](VisualPreset& l) { l.zoomSpeed = 0.0f; }, true},
        {"zoom speed -0.1", [](VisualPreset& l) { l.zoomSpeed = -0.1f; }, false},
        {"chaos -0.01", [](VisualPreset& l) { l.chaos = -0.01f; }, false},
        {"chaos 1", [](VisualPreset& l) { l.chaos = 1.0f; }, true},
        {"chaos 1.01", [](VisualPreset& l) { l.chaos = 1.01f; }, false},
        {"detail 1.5", [](VisualPreset& l) { l.liquidDetail = 1.5f; }, false},
        {"palette 5", [](VisualPreset& l) { l.palette = 5; }, false},
        {"palette -1", [](VisualPreset& l) { l.palette = -1; }, false},
        {"palette 4", [](VisualPreset& l) { l.palette = 4; }, true},
        {"speed 50", [](VisualPreset& l) { l.speed = 50; }, true},
        {"fog -3", [](VisualPreset& l) { l.fog = -3; }, true},
        {"speed nan", [=](VisualPreset& l) { l.speed = nan; }, false},
        {"rotation inf", [=](VisualPreset& l) { l.rotation = inf; }, false},
        {"blur -inf", [=](VisualPreset& l) { l.motionBlur = -inf; }, false},
        {"strength nan", [=](VisualPreset& l) { l.strobeStrength = nan; }, false},
        {"zoom nan", [=](VisualPreset& l) { l.zoom = nan; }, false},
    };
    for (const Case& c : cases) {
        VisualPreset look;
        c.change(look);
        EXPECT_EQ(look.isValid(), c.valid) << c.what;
    }
}

// Floats compare numerically, so rotation 0 equals -0, and a preset holding NaN is not even equal
// to itself. The strobe flag also takes part in the comparison.
TEST(VisualPreset, EqualityIsNumeric) {
    VisualPreset a, b;
    a.rotation = 0.0f;
    b.rotation = -0.0f;
    EXPECT_EQ(a, b);
    a.speed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(a == a);
    b.strobeEnabled = true;
    EXPECT_NE(VisualPreset{}, b);
}

// A scripted draw of 0 everywhere exposes the order of the draws. There are twelve continuous
// draws of kSteps, with palette (bound 4, so 0 to 4) after the third, and a final haloCount draw
// of bound 10 that is added to 2 to give 2 to 12. strobeEnabled is never drawn.
TEST(VisualPreset, RandomLooksDrawInOrderWithinRanges) {
    ScriptedRandom low([](std::uint64_t) { return 0; });
    const VisualPreset lowest = VisualPreset::randomized(true, low);
    const std::vector<std::uint64_t> bounds = {kSteps, kSteps, kSteps, 4,      kSteps,
                                               kSteps, kSteps, kSteps, kSteps, kSteps,
                                               kSteps, kSteps, kSteps, 10};
    EXPECT_EQ(low.bounds, bounds);
    // The aggregate order matches the JSON key order. strobeEnabled here is the flag passed to
    // randomized, true for the low look and false for the high one.
    VisualPreset expectedLow{0.6f, 0.85f, 0.8f,  0,     0.08f, -kPi, 0.75f, 0.0f,
                             true, 0.6f,  0.35f, 0.35f, 0.3f,  0.5f, 2};
    EXPECT_EQ(lowest, expectedLow);

    ScriptedRandom high([](std::uint64_t upper) { return upper; });
    const VisualPreset highest = VisualPreset::randomized(false, high);
    VisualPreset expectedHigh{2.1f,  1.5f, 2.4f, 4,    0.6f, kPi,  1.4f, 0.25f,
                              false, 2.4f, 1.0f, 1.0f, 1.0f, 2.5f, 12};
    EXPECT_EQ(highest, expectedHigh);

    ScriptedRandom middle([](std::uint64_t upper) { return upper / 2; });
    const VisualPreset mid = VisualPreset::randomized(false, middle);
    // The midpoints are worked from the scripted draws: speed (0.6 + 2.1) / 2 is 1.35, palette 4/2
    // is 2 and haloCount 2 + 10/2 is 7. Rotation -kPi + kPi need not be exactly 0 in float, so it
    // gets a tolerance.
    EXPECT_FLOAT_EQ(mid.speed, 1.35f);
    EXPECT_EQ(mid.palette, 2);
    EXPECT_EQ(mid.haloCount, 7);
    EXPECT_NEAR(mid.rotation, 0.0f, 1e-6f);

    // Member pointers let one loop check all twelve continuous fields against their inclusive
    // ranges.
    struct Range {
        const char* field;
        float VisualPreset::*member;
        float lo, hi;
    };
    const std::vector<Range> ranges = {
        {"speed", &VisualPreset::speed, 0.6f, 2.1f},
        {"brightness", &VisualPreset::brightness, 0.85f, 1.5f},
        {"particleSize", &VisualPreset::particleSize, 0.8f, 2.4f},
        {"fog", &VisualPreset::fog, 0.08f, 0.6f},
        {"rotation", &VisualPreset::rotation, -kPi, kPi},
        {"zoom", &VisualPreset::zoom, 0.75f, 1.4f},
        {"motionBlur", &VisualPreset::motionBlur, 0.0f, 0.25f},
        {"strobeSensitivity", &VisualPreset::strobeSensitivity, 0.6f, 2.4f},
        {"strobeStrength", &VisualPreset::strobeStrength, 0.35f, 1.0f},
        {"chaos", &VisualPreset::chaos, 0.35f, 1.0f},
        {"liquidDetail", &VisualPreset::liquidDetail, 0.3f, 1.0f},
        {"zoomSpeed", &VisualPreset::zoomSpeed, 0.5f, 2.5f},
    };
    // Just below the top step must not round past the top of any range.
    ScriptedRandom nearTop([](std::uint64_t upper) { return upper - 1; });
    // The near-top look joins 500 seeded draws. Every look must fall inside the drawing ranges,
    // which themselves lie within isValid's bounds.
    const VisualPreset almost = VisualPreset::randomized(false, nearTop);
    // The fixed seed makes the 500 looks repeat on every run.
    SystemRandomSource seeded(20261214);
    std::vector<VisualPreset> looks = {almost};
    for (int i = 0; i < 500; ++i) {
        looks.push_back(VisualPreset::randomized(i % 2 == 0, seeded));
    }
    for (const VisualPreset& look : looks) {
        EXPECT_TRUE(look.isValid());
        for (const Range& range : ranges) {
            EXPECT_GE(look.*range.member, range.lo) << range.field;
            EXPECT_LE(look.*range.member, range.hi) << range.field;
        }
        EXPECT_GE(look.palette, 0);
        EXPECT_LE(look.palette, 4);
        EXPECT_GE(look.haloCount, 2);
        EXPECT_LE(look.haloCount, 12);
    }
    // looks[1] came from i = 0 (flag true) and looks[2] from i = 1 (flag false), since looks[0] is
    // the near-top look.
    EXPECT_TRUE(looks[1].strobeEnabled);
    EXPECT_FALSE(looks[2].strobeEnabled);
}

// A random look given to a scene is the same draw; only a scene whose own look holds its framing
// flat keeps the zoom off.
TEST(VisualPreset, RandomLooksKeepAFlatFramedSceneFlat) {
    // Both scripts draw the top of every range, so without the override zoomSpeed would be 2.5.
    // Identical bounds show that randomizedFor makes no extra or reordered draws.
    struct Case {
        int scene;
        bool keepsFlat;
    };
    const Case cases[] = {{373, true},  {379, true},  {389, true},
                          {287, false}, {214, false}, {SceneId::preset(0).index(), false}};
    for (const Case& c : cases) {
        ScriptedRandom a([](std::uint64_t upper) { return upper; });
        ScriptedRandom b([](std::uint64_t upper) { return upper; });
        VisualPreset given = VisualPreset::randomizedFor(c.scene, false, a);
        VisualPreset drawn = VisualPreset::randomized(false, b);
        EXPECT_EQ(a.bounds, b.bounds) << c.scene;
        EXPECT_EQ(given.zoomSpeed, c.keepsFlat ? 0.0f : drawn.zoomSpeed) << c.scene;
        EXPECT_TRUE(given.isValid()) << c.scene;
        // Copying the drawn zoomSpeed back leaves the other fourteen fields to compare, which
        // shows zoomSpeed is the only field randomizedFor changes.
        given.zoomSpeed = drawn.zoomSpeed;
        EXPECT_EQ(given, drawn) << c.scene;
    }
}

// This is JSON with only the eleven required keys. chaos, liquidDetail, zoomSpeed and haloCount
// are absent, so decoding must fill in their defaults.
nlohmann::json elevenKeys() {
    return nlohmann::json::parse(R"({"speed": 1.2, "brightness": 0.9, "particleSize": 1.5,
        "palette": 3, "fog": 0.25, "rotation": -1, "zoom": 1.1, "motionBlur": 0.1,
        "strobeEnabled": true, "strobeSensitivity": 2, "strobeStrength": 0.5})");
}

// Encoding writes all fifteen keys, with palette and haloCount as JSON integers and strobeEnabled
// as a boolean. The float 1.15f is written as 1.15 and 0.7f as 0.7, not as their longer double
// expansions.
TEST(VisualPreset, JsonKeysAndRoundTrip) {
    VisualPreset look{1.15f, 0.85f, 2.4f,  4,     0.08f, -kPi, 0.7f, 0.25f,
                      true,  0.6f,  0.35f, 0.35f, 0.3f,  2.5f, 12};
    const nlohmann::json json = look;
    const std::vector<std::string> keys = {
        "speed",          "brightness", "particleSize", "palette",       "fog",
        "rotation",       "zoom",       "motionBlur",   "strobeEnabled", "strobeSensitivity",
        "strobeStrength", "chaos",      "liquidDetail", "zoomSpeed",     "haloCount"};
    EXPECT_EQ(json.size(), keys.size());
    for (const std::string& key : keys) {
        EXPECT_TRUE(json.contains(key)) << key;
    }
    EXPECT_TRUE(json["palette"].is_number_integer());
    EXPECT_TRUE(json["haloCount"].is_number_integer());
    EXPECT_TRUE(json["strobeEnabled"].is_boolean());
    EXPECT_NE(json.dump().find("\"speed\":1.15"), std::string::npos) << json.dump();
    EXPECT_NE(json.dump().find("\"zoom\":0.7"), std::string::npos) << json.dump();

    // Compact style puts no space after a colon or comma, which is what the exact substrings rely
    // on. The text then parses back to the same preset.
    const JsonWriteResult written = JsonWriter::write(json, JsonWriter::Style::compact);
    ASSERT_TRUE(written.ok()) << written.error;
    EXPECT_NE(written.text->find("\"speed\":1.15,"), std::string::npos) << *written.text;
    EXPECT_NE(written.text->find("\"haloCount\":12,"), std::string::npos) << *written.text;
    EXPECT_EQ(nlohmann::json::parse(*written.text).get<VisualPreset>(), look);

    EXPECT_EQ(json.get<VisualPreset>(), look);
    EXPECT_EQ(nlohmann::json::parse(json.dump()).get<VisualPreset>(), look);
    // Two hundred random looks, every third drawn with the flag true, must each survive dump and
    // parse with no loss.
    SystemRandomSource seeded(7);
    for (int i = 0; i < 200; ++i) {
        const VisualPreset random = VisualPreset::randomized(i % 3 == 0, seeded);
        EXPECT_EQ(nlohmann::json::parse(nlohmann::json(random).dump()).get<VisualPreset>(), random);
    }
}

// Any non-finite float makes isEncodable false, and assigning the preset to JSON throws
// std::invalid_argument.
TEST(VisualPreset, JsonWriteRefusesNonFiniteValues) {
    VisualPreset look;
    look.fog = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(look.isEncodable());
    nlohmann::json json;
    EXPECT_THROW(json = look, std::invalid_argument);
}

TEST(VisualPreset, JsonReading) {
    const VisualPreset fromEleven = elevenKeys().get<VisualPreset>();
    EXPECT_EQ(fromEleven.speed, 1.2f);
    EXPECT_EQ(fromEleven.palette, 3);
    EXPECT_EQ(fromEleven.rotation, -1.0f);
    EXPECT_TRUE(fromEleven.strobeEnabled);
    EXPECT_EQ(fromEleven.chaos, 0.5f);
    EXPECT_EQ(fromEleven.liquidDetail, 0.6f);
    EXPECT_EQ(fromEleven.zoomSpeed, 1.5f);
    EXPECT_EQ(fromEleven.haloCount, 6);

    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        bool ok;
    };
    // The following are accepted: null for any of the optional four, extra keys (ignored), values
    // outside isValid's ranges (kept) and an integral float for palette. The following are
    // rejected: a missing or null required key, a wrong JSON type, a fractional or oversized
    // palette, a number beyond float's range, and a non-object.
    const std::vector<Case> cases = {
        {"eleven keys", [](nlohmann::json&) {}, true},
        {"nulls for the optional four",
         [](nlohmann::json& j) {
             j["chaos"] = nullptr;
             j["liquidDetail"] = nullptr;
             j["zoomSpeed"] = nullptr;
             j["haloCount"] = nullptr;
         },
         true},
        {"extra key", [](nlohmann::json& j) { j["extra"] = "ignored"; }, true},
        {"out-of-range values kept", [](nlohmann::json& j) { j["haloCount"] = 40; }, true},
        {"integral float palette", [](nlohmann::json& j) { j["palette"] = 2.0; }, true},
        {"missing strobeEnabled", [](nlohmann::json& j) { j.erase("strobeEnabled"); }, false},
        {"missing speed", [](nlohmann::json& j) { j.erase("speed"); }, false},
        {"missing strobeStrength", [](nlohmann::json& j) { j.erase("strobeStrength"); }, false},
        {"null speed", [](nlohmann::json& j) { j["speed"] = nullptr; }, false},
        {"string speed", [](nlohmann::json& j) { j["speed"] = "1"; }, false},
        {"number strobe", [](nlohmann::json& j) { j["strobeEnabled"] = 1; }, false},
        {"fractional palette", [](nlohmann::json& j) { j["palette"] = 1.5; }, false},
        {"huge palette", [](nlohmann::json& j) { j["palette"] = 1e12; }, false},
        {"boolean chaos", [](nlohmann::json& j) { j["chaos"] = true; }, false},
        {"string halo", [](nlohmann::json& j) { j["haloCount"] = "6"; }, false},
        {"float beyond 32 bits", [](nlohmann::json& j) { j["zoom"] = 1e300; }, false},
        {"not an object",
         [](nlohmann::json& j) {
             j = nlohmann::json::array({1, 2});
         },
         false},
    };
    for (const Case& c : cases) {
        nlohmann::json json = elevenKeys();
        c.change(json);
        std::string error;
        // decodeVisualPreset returns an empty result and fills the error text on failure, and it
        // leaves the error empty on success.
        const auto decoded = decodeVisualPreset(json, &error);
        EXPECT_EQ(decoded.has_value(), c.ok) << c.what << ": " << error;
        EXPECT_EQ(error.empty(), c.ok) << c.what;
        if (!c.ok) {
            // get<VisualPreset> throws a json exception for the same inputs, so both decoding
            // paths apply the same rules.
            EXPECT_THROW(json.get<VisualPreset>(), nlohmann::json::exception) << c.what;
        }
    }
    nlohmann::json withHalo = elevenKeys();
    // A decoded value outside isValid's range is kept as written.
    withHalo["haloCount"] = 40;
    EXPECT_EQ(withHalo.get<VisualPreset>().haloCount, 40);
}

// There are five palettes, with raw values 0 to 4 in allCases order. Each has a title and five
// stops given as 0xRRGGBB values, and fromRawValue gives nothing for any raw value outside 0 to 4.
TEST(VisualPalette, CasesTitlesAndStops) {
    struct Row {
        int raw;
        std::string_view title;
        std::array<std::uint32_t, 5> stops;
    };
    const std::vector<Row> rows = {
        {0, "Ultraviolet", {0x44209D, 0xB34FF0, 0xFF9B78, 0x45E1CA, 0x9956EB}},
        {1, "Electric Candy", {0x05F5E5, 0x51FF95, 0xE6FF38, 0xFF3FBA, 0x9B49FF}},
        {2, "Emberlight", {0xA51E32, 0xF5682D, 0xFFD267, 0xD966AC, 0x52CFC8}},
        {3, "Blue Hour", {0x142E91, 0x3376EF, 0x55D9DF, 0xFFB66D, 0x678DF6}},
        {4, "Fernlight", {0x165A43, 0x38B771, 0xBCE76B, 0xFFBB82, 0x9D83EB}},
    };
    ASSERT_EQ(VisualPalette::allCases().size(), rows.size());
    for (const Row& row : rows) {
        const auto palette = VisualPalette::fromRawValue(row.raw);
        ASSERT_TRUE(palette);
        EXPECT_EQ(VisualPalette::allCases()[static_cast<std::size_t>(row.raw)], *palette);
        EXPECT_EQ(palette->rawValue(), row.raw);
        EXPECT_EQ(palette->title(), row.title);
        for (std::size_t s = 0; s < 5; ++s) {
            const std::uint32_t v = row.stops[s];
            EXPECT_EQ(palette->stopValues()[s], v);
            // Shifting by 16 takes the red byte, by 8 the green byte, and the low byte is blue;
            // each is divided by 255, so 0xFF becomes 1.0.
            const RgbColor expected{static_cast<float>((v >> 16) & 0xFF) / 255.0f,
                                    static_cast<float>((v >> 8) & 0xFF) / 255.0f,
                                    static_cast<float>(v & 0xFF) / 255.0f};
            EXPECT_EQ(palette->stops()[s], expected) << row.title << " stop " << s;
        }
    }
    for (const int raw : {-1, 5, 100}) {
        EXPECT_FALSE(VisualPalette::fromRawValue(raw)) << raw;
    }
}

// This adds alpha 1 so a palette stop compares directly with what color() returns.
RgbaColor opaque(const RgbColor& c) {
    return {c.red, c.green, c.blue, 1.0f};
}

// Channels must agree within 1e-6, and both colours must be fully opaque.
void expectNear(const RgbaColor& a, const RgbaColor& b, const char* what) {
    EXPECT_NEAR(a.red, b.red, 1e-6f) << what;
    EXPECT_NEAR(a.green, b.green, 1e-6f) << what;
    EXPECT_NEAR(a.blue, b.blue, 1e-6f) << what;
    EXPECT_EQ(a.alpha, 1.0f) << what;
    EXPECT_EQ(b.alpha, 1.0f) << what;
}

// color() walks a gradient mirrored with period 2. The stops sit at t = 0, 0.25, 0.5, 0.75 and 1,
// t = 1.5 mirrors 0.5, negative t mirrors positive t, and NaN or infinity counts as 0. A palette
// outside 1 to 4 uses ultraviolet.
TEST(VisualPalette, ColourAlongTheGradient) {
    for (int p = -1; p <= 6; ++p) {
        SCOPED_TRACE(p);
        // For p = 0 the fallback and the raw palette are the same, while -1, 5 and 6 exercise the
        // fallback itself.
        const VisualPalette used = p >= 1 && p <= 4 ? *VisualPalette::fromRawValue(p)
                                                    : VisualPalette(VisualPalette::ultraviolet);
        const auto stops = used.stops();
        expectNear(VisualPalette::color(0.0f, p), opaque(stops[0]), "0 is stop 0");
        expectNear(VisualPalette::color(1.0f, p), opaque(stops[4]), "1 is the last stop");
        expectNear(VisualPalette::color(2.0f, p), opaque(stops[0]), "2 is stop 0 again");
        expectNear(VisualPalette::color(0.5f, p), opaque(stops[2]), "0.5 is stop 2");
        expectNear(VisualPalette::color(1.5f, p), opaque(stops[2]), "1.5 mirrors 0.5");
        expectNear(VisualPalette::color(0.25f, p), opaque(stops[1]), "0.25 is stop 1");
        expectNear(VisualPalette::color(-0.5f, p), VisualPalette::color(0.5f, p), "-0.5");
        // 7.25 minus three whole periods of 2 leaves 1.25.
        expectNear(VisualPalette::color(7.25f, p), VisualPalette::color(1.25f, p), "period 2");
        expectNear(VisualPalette::color(std::numeric_limits<float>::quiet_NaN(), p),
                   opaque(stops[0]), "NaN is 0");
        expectNear(VisualPalette::color(std::numeric_limits<float>::infinity(), p),
                   opaque(stops[0]), "infinity is 0");
        // Between stops the colour is linear, so t = 0.125, halfway from 0 to 0.25, averages stops
        // 0 and 1.
        const RgbaColor between = VisualPalette::color(0.125f, p);
        const RgbaColor expected{(stops[0].red + stops[1].red) / 2,
                                 (stops[0].green + stops[1].green) / 2,
                                 (stops[0].blue + stops[1].blue) / 2, 1.0f};
        expectNear(between, expected, "halfway between stops 0 and 1");
    }
}

}  // namespace
}  // namespace tess
