#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// The outcome of reading a JSON document: the document, or why there is none.
struct JsonReadResult {
    enum class Status { ok, missing, tooLarge, unreadable, tooDeep, malformed };

    Status status = Status::malformed;
    std::optional<nlohmann::json> document;
    std::string error;  // user-facing; empty when `document` holds the document

    bool ok() const { return status == Status::ok; }
};

// Reads the JSON documents that come from outside: files on disk, stored values, imports. Every
// document is checked before it is parsed, so that nothing later copies, walks, writes or frees
// an unbounded tree recursively:
//
// - nesting deeper than the limit (arrays and objects inside each other) refuses the document
//   before a single value is built; such a document is treated like any damaged one;
// - a NUL byte anywhere refuses it (the parser would stop there and drop the rest);
// - a number too large for a double refuses it, unless the caller names texts that stand in for
//   such numbers (the settings store keeps them as infinities).
//
// Nothing throws.
class JsonReader {
public:
    // Deeper than any document this application writes or reads by a wide margin.
    static constexpr int kMaxDepth = 64;

    struct Options {
        int maxDepth = kMaxDepth;
        // JSON texts put in place of a number that overflows a double, by its sign; when unset,
        // such a number makes the document malformed.
        std::optional<std::string> positiveOverflow;
        std::optional<std::string> negativeOverflow;
    };

    static JsonReadResult parse(std::string_view text);
    static JsonReadResult parse(std::string_view text, const Options& options);

    // Reads at most `maxBytes` from a regular file (see readBounded), then parses it.
    static JsonReadResult readFile(const std::filesystem::path& file, std::uintmax_t maxBytes);
    static JsonReadResult readFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                   const Options& options);
};

}  // namespace tess
