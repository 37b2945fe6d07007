/*
 * Checks that rewriteShaderLog turns the source-string number at the start of a driver's location
 * into the file name at that position of the names list, in each of the three location formats in
 * the cases, and leaves string 0, out-of-range numbers and lines without a location as written.
 */
#include <gtest/gtest.h>

#include "renderer/GlShaders.h"

namespace tess {
namespace {

TEST(ShaderLog, SourceNumbersBecomeFileNames) {
    // A name's position in this list is the driver's source-string number: 1 is NativeCommon.glsl
    // and 2 is NativeTunnels.glsl, while 7 has no entry.
    const std::vector<std::string> names{"", "NativeCommon.glsl", "NativeTunnels.glsl"};
    struct Case {
        const char* log;
        const char* expected;
    };
    const Case cases[] = {
        // Mesa
        {"2:14(5): error: syntax error, unexpected IDENTIFIER",
         "NativeTunnels.glsl:14(5): error: syntax error, unexpected IDENTIFIER"},
        {"1:3(1): warning: x\n2:7(2): error: y",
         "NativeCommon.glsl:3(1): warning: x\nNativeTunnels.glsl:7(2): error: y"},
        // Other drivers: "<string>(<line>) : …" and "ERROR: <string>:<line>: …"
        {"2(40) : error C0000: syntax error", "NativeTunnels.glsl:40 : error C0000: syntax error"},
        {"ERROR: 2:9: 'x' : undeclared identifier",
         "ERROR: NativeTunnels.glsl:9: 'x' : undeclared identifier"},
        // Generated text (string 0) and unknown strings stay as the driver wrote them.
        {"0:2(1): error: z", "0:2(1): error: z"},
        {"7:2(1): error: z", "7:2(1): error: z"},
        {"no location at all", "no location at all"},
    };
    for (const auto& c : cases) {
        // The raw log is streamed with a failure so the failing case can be told apart.
        EXPECT_EQ(rewriteShaderLog(c.log, names), c.expected) << c.log;
    }
}

}  // namespace
}  // namespace tess
