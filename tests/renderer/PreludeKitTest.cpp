#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "renderer/ShaderAssets.h"

namespace {

std::string readShader(const std::string& name) {
    const char* root = std::getenv("TESSALUVINE_RESOURCES");
    std::ifstream in(std::string(root != nullptr ? root : "resources") + "/shaders/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const auto start = text.find(from);
    const auto end = text.find(to, start);
    if (start == std::string::npos || end == std::string::npos) {
        return {};
    }
    return text.substr(start, end - start);
}

std::string withoutComments(const std::string& text) {
    return std::regex_replace(text, std::regex("//[^\n]*"), "");
}

// Everything compiled in front of a native file's own text, in order.
std::string preludeOf(bool expansion) {
    std::string text;
    for (const auto& name : tess::nativePreludeFiles({"", expansion})) {
        text += readShader(name);
    }
    return text;
}

// The two preludes differ only in what the audio lanes mean; every scene relies on the same
// kit and the same block layout in both, so an edit to one must reach the other.
TEST(NativePreludes, ShareTheKitAndTheBlock) {
    const std::string common = preludeOf(false);
    const std::string expansion = preludeOf(true);
    ASSERT_FALSE(common.empty());
    ASSERT_FALSE(expansion.empty());
    EXPECT_NE(common, expansion);
    // The expansion lanes are chosen before NativeCommon falls back to the first-generation ones.
    const auto chosen = expansion.find("#define NATIVE_LANE_PULSE uAudio.x");
    const auto fallback = expansion.find("#ifndef NATIVE_LANE_PULSE");
    ASSERT_NE(chosen, std::string::npos);
    ASSERT_NE(fallback, std::string::npos);
    EXPECT_LT(chosen, fallback);
    EXPECT_EQ(common.find("#define NATIVE_LANE_PULSE uAudio.x"), std::string::npos);
    const auto kit = [](const std::string& t) {
        return between(t, "// ---- kit ----", "// ---- end of kit ----");
    };
    ASSERT_FALSE(kit(common).empty());
    EXPECT_EQ(kit(common), kit(expansion));
    const auto block = [](const std::string& t) {
        return withoutComments(between(t, "layout(std140) uniform NativeBlock", "};"));
    };
    ASSERT_FALSE(block(common).empty());
    EXPECT_EQ(block(common), block(expansion));

    // Both give every scene the same audio accessors.
    const std::regex accessor("float (audio[A-Za-z]+)\\(\\)");
    auto names = [&](const std::string& t) {
        std::set<std::string> found;
        for (auto it = std::sregex_iterator(t.begin(), t.end(), accessor);
             it != std::sregex_iterator(); ++it) {
            found.insert((*it)[1]);
        }
        return found;
    };
    EXPECT_EQ(names(common), names(expansion));
    EXPECT_EQ(names(common).size(), 7U);
}

// The files whose scenes draw rounded performers get the performer kit after the common
// preludes (it builds on NativeCommon's Dancer); no other file pays to compile it.
TEST(NativePreludes, PerformerKitGoesLastToTheDanceFilesOnly) {
    using Preludes = std::vector<std::string>;
    const struct {
        const char* file;
        bool expansion;
        Preludes preludes;
    } cases[] = {
        {"NativeDance.glsl", false, {"NativeCommon.glsl", "NativeFigures.glsl"}},
        {"NativeExpansionDance.glsl",
         true,
         {"NativeExpansionCommon.glsl", "NativeCommon.glsl", "NativeFigures.glsl"}},
        {"NativeTunnels.glsl", false, {"NativeCommon.glsl"}},
        {"NativeExpansionFestival.glsl", true, {"NativeExpansionCommon.glsl", "NativeCommon.glsl"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tess::nativePreludeFiles({c.file, c.expansion}), c.preludes) << c.file;
    }
    // The kit is a prelude, not a scene file: it defines no scene of its own.
    const std::string kit = readShader("NativeFigures.glsl");
    ASSERT_FALSE(kit.empty());
    EXPECT_TRUE(tess::definedNativeStems(kit).empty());
    EXPECT_NE(kit.find("Dancer figurePose("), std::string::npos);
}

}  // namespace
