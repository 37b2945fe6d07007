#pragma once

#include <compare>

namespace tess {

// The four failures the radio reports to the user in its own words.
struct RadioError {
    enum class Code { invalidCatalog, download, integrity, allUnavailable };

    Code code = Code::invalidCatalog;

    static RadioError invalidCatalog() { return {Code::invalidCatalog}; }
    static RadioError download() { return {Code::download}; }
    static RadioError integrity() { return {Code::integrity}; }
    static RadioError allUnavailable() { return {Code::allUnavailable}; }

    const char* description() const;
    auto operator<=>(const RadioError&) const = default;
};

}  // namespace tess
