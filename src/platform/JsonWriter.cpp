/*
 * Writes a nlohmann::json tree by hand. Writer::value dispatches on the node type and recurses
 * through arrays and objects, appending to out_ and passing along a "/"-joined location for
 * messages. The first failure stops the walk and leaves its message in error_. write() returns
 * either the text or that message. The pretty style adds newlines, two-space indentation and " :
 * ", and leaves "/" unescaped; the compact style escapes it as "\/". formatDouble chooses fixed or
 * scientific shortest round-trip text, and widenFloat turns a float into the double that its
 * shortest decimal text reads as.
 */
#include "platform/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/Utf8.h"

namespace tess {
namespace {

using json = nlohmann::json;

// Decimal notation inside [1e-4, 2^53); beyond that a plain decimal would be long or would show
// digits that a double does not hold.
constexpr double kSmallestPlain = 1e-4;
constexpr double kLargestPlain = 9007199254740992.0;  // 2^53

class Writer {
public:
    explicit Writer(JsonWriter::Style style) : pretty_(style == JsonWriter::Style::pretty) {}

    bool value(const json& node, const std::string& location) {
        switch (node.type()) {
            case json::value_t::null:
                out_ += "null";
                return true;
            case json::value_t::boolean:
                out_ += node.get<bool>() ? "true" : "false";
                return true;
            case json::value_t::number_integer:
                // Integers are written exactly; only floating-point values go through
                // formatDouble.
                out_ += std::to_string(node.get<std::int64_t>());
                return true;
            case json::value_t::number_unsigned:
                out_ += std::to_string(node.get<std::uint64_t>());
                return true;
            case json::value_t::number_float:
                return number(node.get<double>(), location);
            case json::value_t::string:
                return string(node.get_ref<const std::string&>(), location);
            case json::value_t::array:
                return array(node, location);
            case json::value_t::object:
                return object(node, location);
            case json::value_t::binary:
            case json::value_t::discarded:
                // Binary and discarded values have no JSON text, so they fall through to fail.
                break;
        }
        return fail("The value at " + where(location) + " has no JSON form.");
    }

    std::string take() { return std::move(out_); }
    const std::string& error() const { return error_; }

private:
    static std::string where(const std::string& location) {
        // The root has an empty location, so messages say "the top level"; an inner value reads
        // like "\"items/2\"".
        return location.empty() ? "the top level" : "\"" + location + "\"";
    }

    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    bool number(double value, const std::string& location) {
        const auto text = JsonWriter::formatDouble(value);
        if (!text) {
            return fail("The number at " + where(location) +
                        " is not finite and cannot be written as JSON.");
        }
        out_ += *text;
        return true;
    }

    bool string(std::string_view text, const std::string& location) {
        // Text that is not valid UTF-8 fails as a whole. Bytes from 0x80 upward in valid text are
        // copied through unchanged below.
        if (!isValidUtf8(text)) {
            return fail("The text at " + where(location) + " is not valid UTF-8.");
        }
        out_ += '"';
        for (const char c : text) {
            switch (c) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '/':
                    out_ += pretty_ ? "/" : "\\/";
                    break;
                case '\b':
                    out_ += "\\b";
                    break;
                case '\f':
                    out_ += "\\f";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20) {
                        static constexpr char kHex[] = "0123456789abcdef";
                        out_ += "\\u00";
                        out_ += kHex[(c >> 4) & 0x0F];
                        out_ += kHex[c & 0x0F];
                    } else {
                        out_ += c;
                    }
            }
        }
        out_ += '"';
        return true;
    }

    void newline() {
        if (!pretty_) {
            return;
        }
        out_ += '\n';
        // Two spaces per nesting level, written after each newline.
        out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
    }

    bool array(const json& node, const std::string& location) {
        if (node.empty()) {
            out_ += "[]";
            return true;
        }
        out_ += '[';
        ++depth_;
        std::size_t index = 0;
        for (const auto& element : node) {
            if (index > 0) {
                out_ += ',';
            }
            newline();
            // Array elements extend the location with their index, for example "items/2".
            if (!value(element, location + "/" + std::to_string(index))) {
                return false;
            }
            ++index;
        }
        --depth_;
        newline();
        out_ += ']';
        return true;
    }

    bool object(const json& node, const std::string& location) {
        if (node.empty()) {
            out_ += "{}";
            return true;
        }
        out_ += '{';
        ++depth_;
        bool first = true;
        // nlohmann::json keeps object members in a std::map: byte-wise sorted keys.
        for (const auto& [key, member] : node.items()) {
            if (!first) {
                out_ += ',';
            }
            first = false;
            newline();
            // Keys go through string(), so an invalid key fails with its object's location.
            if (!string(key, location)) {
                return false;
            }
            out_ += pretty_ ? " : " : ":";
            // Keys are joined into the location as they are, with no escaping of "/".
            if (!value(member, location + "/" + key)) {
                return false;
            }
        }
        --depth_;
        newline();
        out_ += '}';
        return true;
    }

    bool pretty_;
    int depth_ = 0;
    std::string out_;
    std::string error_;
};

std::string toChars(double value, std::chars_format format) {
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double.
    // Fixed form below 2^53 and scientific form both fit in this buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return std::string(buffer, result.ptr);
}

}  // namespace

JsonWriteResult JsonWriter::write(const nlohmann::json& document, Style style) {
    Writer writer(style);
    if (!writer.value(document, "")) {
        // On failure the text is empty and the message says where the walk stopped.
        return {std::nullopt, writer.error()};
    }
    return {writer.take(), {}};
}

std::optional<std::string> JsonWriter::formatDouble(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    if (value == 0.0) {
        // Zero is written directly, keeping the sign of negative zero as "-0".
        return std::signbit(value) ? "-0" : "0";
    }
    const double magnitude = std::fabs(value);
    const bool plain = magnitude >= kSmallestPlain && magnitude < kLargestPlain;
    // For example, 0.5 becomes "0.5", 1e20 becomes "1e+20", and 0.00001 becomes "1e-05".
    return toChars(value, plain ? std::chars_format::fixed : std::chars_format::scientific);
}

double JsonWriter::widenFloat(float value) {
    if (!std::isfinite(value)) {
        // NaN and the infinities pass through unchanged.
        return static_cast<double>(value);
    }
    char buffer[64];
    // The float's shortest text, for example "0.1" for 0.1f. Reading it back yields the double
    // 0.1, not the float's exact binary value widened.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = 0.0;
    std::from_chars(buffer, written.ptr, widened);
    return widened;
}

}  // namespace tess
