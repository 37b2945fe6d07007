#include <gtest/gtest.h>

#include <string>

#include "platform/HttpsAddress.h"

namespace tess {
namespace {

TEST(HttpsAddress, OnlyHttpsWithAHostAndNoBlanksPasses) {
    struct Case {
        const char* what;
        std::string address;
        bool allowed;
    };
    const Case cases[] = {
        {"plain", "https://example.org/feed.json", true},
        {"no path", "https://example.org", true},
        {"scheme in capitals", "HTTPS://Example.org/", true},
        {"scheme in mixed case", "HtTpS://example.org/", true},
        {"port, query and fragment", "https://example.org:8443/a?b=c#d", true},
        {"login: the caller's rule", "https://user:secret@example.org/", true},
        {"IPv4 host", "https://127.0.0.1/", true},
        {"IPv6 host with port", "https://[::1]:8443/", true},
        {"non-ASCII host",
         "https://b\xC3\xBC"
         "cher.example/",
         true},
        {"empty", "", false},
        {"the scheme alone", "https://", false},
        {"no host before the path", "https:///path", false},
        {"a port without host", "https://:443/", false},
        {"a login without host", "https://user@/x", false},
        {"a query without host", "https://?q=1", false},
        {"a fragment without host", "https://#top", false},
        {"empty brackets", "https://[]/", false},
        {"unclosed bracket", "https://[::1/", false},
        {"http", "http://example.org/", false},
        {"ftp", "ftp://example.org/", false},
        {"file", "file:///etc/passwd", false},
        {"a longer scheme", "httpsx://example.org/", false},
        {"one slash", "https:/example.org/", false},
        {"backslashes", "https:\\\\example.org\\", false},
        {"no scheme", "example.org/feed.json", false},
        {"scheme-relative", "//example.org/", false},
        {"leading blank", " https://example.org/", false},
        {"trailing blank", "https://example.org/ ", false},
        {"blank in the host", "https://exa mple.org/", false},
        {"tab", "https://example.org/\tx", false},
        {"line break", "https://example.org/\nHost: evil", false},
        {"delete character", "https://example.org/\x7f", false},
        {"NUL", std::string("https://example.org/\0x", 22), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isHttpsAddress(c.address), c.allowed) << c.what;
    }
}

}  // namespace
}  // namespace tess
