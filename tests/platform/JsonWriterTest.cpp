/*
 * Checks JsonWriter's pretty and compact output against exact text, and checks that every written
 * document parses back to an equal nlohmann::json value. It also checks that formatDouble gives
 * short text that reads back bit for bit. Each test builds a document, calls JsonWriter::write
 * (pretty unless a style is given) and looks at the result's ok(), text and error. Refusals must
 * name where the bad value sits.
 */
#include "platform/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using nlohmann::json;
using tess::JsonWriter;

// Keys come out sorted by byte value, so the capitalised "Zeta" precedes every lowercase key.
// Pretty form puts " : " after a key, indents two spaces per level and keeps empty containers as
// [] and {}. The double 185.0 prints as 185, and in this style the slash in the title stays
// unescaped.
TEST(JsonWriter, PrettyFormOfASmallRecord) {
    json record;
    record["version"] = 1;
    record["title"] = "Night/Drive \"live\"";
    record["duration"] = 185.0;
    record["speed"] = 0.5;
    record["tags"] = json::array({"a", "b"});
    record["look"] = {{"zoom", 1.25}, {"brightness", -2}, {"paused", false}};
    record["empty"] = json::array();
    record["none"] = nullptr;
    record["map"] = json::object();
    record["Zeta"] = "é";

    const auto result = JsonWriter::write(record);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(*result.text,
              "{\n"
              "  \"Zeta\" : \"é\",\n"
              "  \"duration\" : 185,\n"
              "  \"empty\" : [],\n"
              "  \"look\" : {\n"
              "    \"brightness\" : -2,\n"
              "    \"paused\" : false,\n"
              "    \"zoom\" : 1.25\n"
              "  },\n"
              "  \"map\" : {},\n"
              "  \"none\" : null,\n"
              "  \"speed\" : 0.5,\n"
              "  \"tags\" : [\n"
              "    \"a\",\n"
              "    \"b\"\n"
              "  ],\n"
              "  \"title\" : \"Night/Drive \\\"live\\\"\",\n"
              "  \"version\" : 1\n"
              "}");
}

// Unlike pretty form, compact form writes each '/' as "\/". The pairs make an object, whose keys
// are again reordered to a, b, url.
TEST(JsonWriter, CompactFormHasNoSpacesAndEscapesSlashes) {
    const json record = {{"url", "https://a/b"}, {"b", {1, 2.5}}, {"a", true}};
    const auto result = JsonWriter::write(record, JsonWriter::Style::compact);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(*result.text, R"({"a":true,"b":[1,2.5],"url":"https:\/\/a\/b"})");
}

TEST(JsonWriter, WrittenDocumentsReadBackEqual) {
    // Covers the extremes of both 64-bit integer kinds and a string holding a slash, newline, tab
    // and a control byte. Equality after parsing shows that neither style changes a value or its
    // integer kind.
    const json record = {{"x", {{"deep", {1, -7, 0.1, "s/\n\t\x01"}}}},
                         {"big", std::numeric_limits<std::int64_t>::min()},
                         {"ubig", std::numeric_limits<std::uint64_t>::max()}};
    for (const auto style : {JsonWriter::Style::pretty, JsonWriter::Style::compact}) {
        const auto result = JsonWriter::write(record, style);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(json::parse(*result.text), record);
    }
}

// The table pins where the text switches to exponent form: 0.0001 stays fixed but 0.00001 becomes
// 1e-05, and 2^53 - 1 prints whole while 1e16 becomes 1e+16. -0.0 keeps its sign. Each value is
// checked through formatDouble and as a whole written document.
TEST(JsonWriter, DoublesTakeTheirShortestText) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1"},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {-0.0, "-0"},
        {0.0, "0"},
        {-2.75, "-2.75"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {9007199254740991.0, "9007199254740991"},
        {1e16, "1e+16"},
        {1.0 / 3.0, "0.3333333333333333"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonWriter::formatDouble(c.value), c.text) << c.text;
        const auto written = JsonWriter::write(json(c.value));
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(*written.text, c.text);
    }
}

// Reinterprets 64 random bits as a double, so subnormals and every exponent are sampled.
// Non-finite values are skipped because formatDouble refuses them. The fixed seed makes the 2000
// values the same on each run. memcmp, unlike ==, tells -0 from 0.
TEST(JsonWriter, EveryDoubleReadsBackExactly) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::uint64_t> bits;
    int checked = 0;
    while (checked < 2000) {
        const std::uint64_t raw = bits(random);
        double value;
        std::memcpy(&value, &raw, sizeof value);
        if (!std::isfinite(value)) {
            continue;
        }
        const auto text = JsonWriter::formatDouble(value);
        ASSERT_TRUE(text);
        const double back = json::parse(*text).get<double>();
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << *text;
        ++checked;
    }
}

// Each case pairs a refused document with text its error must contain: a quoted JSON Pointer, or
// "the top level" for the root. In "/list/2", index 2 is the third element, -inf. Neither style
// may produce text on refusal.
TEST(JsonWriter, RefusesNonFiniteNumbersAndBrokenText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        json document;
        const char* where;
    } cases[] = {
        {json(nan), "the top level"},
        {json{{"a", {{"b", inf}}}}, "\"/a/b\""},
        {json{{"list", {1, 2, -inf}}}, "\"/list/2\""},
        {json{{"text", "\xff\xfe"}}, "\"/text\""},
        {json{{"text", "\xc0\xaf"}}, "\"/text\""},      // overlong '/'
        {json{{"text", "\xed\xa0\x80"}}, "\"/text\""},  // a lone surrogate
        {json{{"cut", "caf\xc3"}}, "\"/cut\""},         // truncated sequence
    };
    for (const auto& c : cases) {
        for (const auto style : {JsonWriter::Style::pretty, JsonWriter::Style::compact}) {
            const auto result = JsonWriter::write(c.document, style);
            EXPECT_FALSE(result.ok()) << c.where;
            EXPECT_FALSE(result.text.has_value());
            EXPECT_NE(result.error.find(c.where), std::string::npos) << result.error;
        }
    }
    EXPECT_FALSE(JsonWriter::formatDouble(nan));
    EXPECT_FALSE(JsonWriter::formatDouble(inf));
}

TEST(JsonWriter, EscapesControlCharacters) {
    const struct {
        std::string text;
        const char* written;
    } cases[] = {
        {"a\nb", R"("a\nb")"},
        {"\t\r\b\f", R"("\t\r\b\f")"},
        {std::string("\x00", 1), R"("\u0000")"},
        {"\x1f", R"("\u001f")"},
        {"back\\slash", R"("back\\slash")"},
        {"😀", "\"😀\""},
    };
    for (const auto& c : cases) {
        const auto result = JsonWriter::write(json(c.text));
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(*result.text, c.written);
        EXPECT_EQ(json::parse(*result.text).get<std::string>(), c.text);
    }
}

// widenFloat must return a double that casts back to the same float yet formats as the float's
// short text. For example, 0.1f gives "0.1", not the long text of its exact double value.
TEST(JsonWriter, WidensFloatsToTheirShortText) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.7f, "0.7"}, {0.1f, "0.1"}, {1.0f, "1"}, {3.4028235e38f, "3.4028235e+38"}};
    for (const auto& c : cases) {
        const double widened = JsonWriter::widenFloat(c.value);
        EXPECT_EQ(static_cast<float>(widened), c.value);
        EXPECT_EQ(JsonWriter::formatDouble(widened), c.text);
    }
}

}  // namespace
