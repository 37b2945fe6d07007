/*
 * Checks isValidUtf8 against a table of named byte strings, each paired with the verdict it must
 * get. Well-formed text of every sequence length must pass. Each malformed kind must fail: stray,
 * truncated, overlong, surrogate, out-of-range and five-byte forms.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8.h"

namespace tess {
namespace {

struct Case {
    const char* name;
    std::string bytes;
    bool valid;
};

TEST(Utf8, AcceptsWellFormedTextAndRejectsEveryMalformedKind) {
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII", "Aderrasi - Agitator", true},
        {"two, three and four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5", true},
        {"largest code point", "\xF4\x8F\xBF\xBF", true},
        {"Latin-1 byte", "caf\xE9", false},
        {"stray continuation", "\x80", false},
        {"truncated at the end", "\xE2\x82", false},
        {"lead byte without continuation",
         "\xC3"
         "A",
         false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
    };
    for (const Case& c : cases) {
        // Streaming the case name into the failure message makes a failing row name itself, since
        // one assertion serves every row.
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
    }
}

}  // namespace
}  // namespace tess
