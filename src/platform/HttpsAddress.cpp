/*
 * Judges an address in two steps. First, the scheme prefix and a scan of every byte for blanks and
 * controls. Then the authority, which runs up to the first "/", "?" or "#", is cut out, and hostOf
 * takes the host from it.
 */
#include "platform/HttpsAddress.h"

#include <algorithm>

namespace tess {
namespace {

constexpr std::string_view kScheme = "https://";

bool startsWithScheme(std::string_view text) {
    if (text.size() < kScheme.size()) {
        return false;
    }
    return std::equal(kScheme.begin(), kScheme.end(), text.begin(), [](char scheme, char c) {
        return scheme == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    });
}

bool isBlankOrControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Catches space, the C0 controls and DEL. Bytes from 0x80 upward pass.
    return byte <= 0x20 || byte == 0x7f;
}

// The host of an authority "user:password@host:port": after the last "@", before the port; a
// bracketed IPv6 host keeps its brackets.
std::string_view hostOf(std::string_view authority) {
    // The last "@" is used, so for "a@b@host:443" the host is "host".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        // An opening bracket with no closing one gives an empty host, which isHttpsAddress
        // refuses.
        return close == std::string_view::npos ? std::string_view{}
                                               : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

}  // namespace

bool isHttpsAddress(std::string_view text) {
    if (!startsWithScheme(text) || std::any_of(text.begin(), text.end(), isBlankOrControl)) {
        return false;
    }
    const std::string_view rest = text.substr(kScheme.size());
    const std::string_view host = hostOf(rest.substr(0, rest.find_first_of("/?#")));
    return !host.empty() && host != "[]";
}

}  // namespace tess
