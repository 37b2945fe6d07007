#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace tess {

// The outcome of writing a JSON document: the text, or why it could not be written.
struct JsonWriteResult {
    std::optional<std::string> text;
    std::string error;  // empty when `text` holds the document

    bool ok() const { return text.has_value(); }
};

// Writes JSON documents in the two forms our stored files and settings use, the same forms the
// documents have always had:
//
// - pretty: two-space indentation, `"key" : value` (a space on each side of the colon), keys
//   sorted at every level, forward slashes not escaped. Empty objects and arrays are `{}` and `[]`.
// - compact: no whitespace at all, keys sorted, forward slashes escaped as `\/`.
//
// Keys sort by their UTF-8 bytes. Strings keep non-ASCII characters as UTF-8 and escape `"`, `\`
// and control characters (`\b \f \n \r \t`, others as `\u00xx`).
//
// Numbers: integers as integers. A double is written as the shortest text that reads back as the
// same double, without a fraction when it is whole (1.0 → `1`, 0.5 → `0.5`, -0.0 → `-0`); plain
// decimal notation for magnitudes from 1e-4 up to 2^53, exponent notation outside (`1e-05`,
// `1e+16`). So a whole double reads back as an integer, which every reader of these documents
// accepts for a number field.
//
// A NaN or infinite number, or a string that is not valid UTF-8, makes the whole write fail with
// an error naming the offending location; nothing throws.
class JsonWriter {
public:
    enum class Style { pretty, compact };

    static JsonWriteResult write(const nlohmann::json& document, Style style = Style::pretty);

    // The double that a 32-bit float stands for in a document: the value whose shortest text is
    // the float's own shortest text (0.7f → 0.7, not 0.699999988079071).
    static double widenFloat(float value);

    // The shortest round-trip text of one double as described above; nothing when it is not
    // finite.
    static std::optional<std::string> formatDouble(double value);
};

}  // namespace tess
