/*
 * Reading goes readFile, then readBounded, then parse. parse first runs screen over the raw text
 * in a single pass, which refuses NUL bytes and nesting that is too deep and finds numbers that
 * overflow a double. Only after that does nlohmann::json::parse see the text, either the original
 * or a copy with those numbers replaced, with exceptions turned off. Every refusal becomes a
 * JsonReadResult that carries a user-facing message from platform_strings. screen tracks string
 * and escape state, so brackets and digits inside strings never count.
 */
#include "platform/JsonReader.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "platform/DocumentFile.h"
#include "platform/PlatformStrings.h"

namespace tess {
namespace {

namespace strings = platform_strings;
using Status = JsonReadResult::Status;

JsonReadResult failure(Status status, std::string error) {
    JsonReadResult result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNumberCharacter(char c) {
    // A loose test that only finds where a number token ends; isJsonNumber then decides whether
    // the span is well formed.
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether a token is one JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view token) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < token.size() && isDigit(token[i])) {
            ++i;
        }
        return i > start;
    };
    if (i < token.size() && token[i] == '-') {
        ++i;
    }
    // A leading zero takes no more digits, so "01" stops at position 1 and fails the final length
    // check.
    if (i < token.size() && token[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return false;
        }
    }
    // The whole token must be used. For example, "1.5e3" passes, while "1.", "1e" and "1-2" fail.
    return i == token.size();
}

// Whether a number token is too large in magnitude for a double. Tokens that are too small
// read as zero, which the parser accepts; only the decimal exponent tells the two apart.
bool overflows(std::string_view token) {
    // Without an exponent a number needs more than 300 digits to leave a double's range.
    if (token.size() < 300 && token.find_first_of("eE") == std::string_view::npos) {
        return false;
    }
    // Malformed tokens are left for the parser to reject rather than judged here.
    if (!isJsonNumber(token)) {
        return false;  // the parser refuses it
    }
    std::string_view body = token;
    if (!body.empty() && body.front() == '-') {
        body.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    // Only out-of-range results go on. Such a token may be too large or too small, and the code
    // below decides which.
    if (error != std::errc::result_out_of_range) {
        return false;
    }
    // Out of range either way; the decimal exponent of the first significant digit tells
    // which. It is saturated, so that an absurd written exponent cannot overflow the sum.
    const auto mark = body.find_first_of("eE");
    long long exponent = 0;
    if (mark != std::string_view::npos) {
        std::string_view digits = body.substr(mark + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
            digits.remove_prefix(1);
        }
        for (const char c : digits) {
            // The written exponent is clamped at one billion, which is far past any double, so a
            // long run of exponent digits cannot overflow.
            exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        }
        exponent = negative ? -exponent : exponent;
    }
    const std::string_view mantissa = body.substr(0, mark);
    // The position of the decimal point, or the mantissa's length when there is none.
    const auto point = std::min(mantissa.find('.'), mantissa.size());
    const auto first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) {
        // A mantissa made only of zeros is zero, so it never overflows.
        return false;
    }
    // The decimal exponent of the first significant digit. For "123.4e306", point is 3 and first
    // is 0, so 2 + 306 = 308 > 0 and the token overflows. For "0.001e-400", point is 1 and first
    // is 4, so -3 - 400 < 0 and it underflows.
    const long long magnitude = first < point ? static_cast<long long>(point - first) - 1
                                              : -static_cast<long long>(first - point);
    return magnitude + exponent > 0;
}

// The checks that come before parsing, in one pass. Returns the text to parse: `text` itself,
// or a copy with overflowing numbers replaced when the caller asked for that.
struct Screened {
    // Holds the first refusal; when it is set, nothing else in the struct is used.
    std::optional<JsonReadResult> refusal;
    std::string replaced;
    bool changed = false;
};

Screened screen(std::string_view text, const JsonReader::Options& options) {
    Screened out;
    const bool replacing = options.positiveOverflow && options.negativeOverflow;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    std::size_t copied = 0;  // bytes of `text` already carried into `replaced`
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Checked before the string branch, so a NUL inside a string is refused too.
        if (c == '\0') {
            out.refusal = failure(Status::malformed, strings::kJsonMalformed);
            return out;
        }
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > options.maxDepth) {
                    out.refusal = failure(Status::tooDeep, strings::kJsonTooDeep);
                    return out;
                }
                break;
            case ']':
            case '}':
                // Clamped so that stray closers cannot push depth below zero and let later openers
                // nest past maxDepth.
                depth = std::max(depth - 1, 0);
                break;
            default:
                // A number can start only outside a string. The token runs over every following
                // number character.
                if (c == '-' || (c >= '0' && c <= '9')) {
                    std::size_t end = i;
                    while (end < text.size() && isNumberCharacter(text[end])) {
                        ++end;
                    }
                    const std::string_view token = text.substr(i, end - i);
                    if (overflows(token)) {
                        if (!replacing) {
                            out.refusal = failure(Status::malformed, strings::kJsonMalformed);
                            return out;
                        }
                        out.replaced.append(text.substr(copied, i - copied));
                        out.replaced.append(token.front() == '-' ? *options.negativeOverflow
                                                                 : *options.positiveOverflow);
                        copied = end;
                        out.changed = true;
                    }
                    // Skips past the token; the loop's ++i then lands on `end`.
                    i = end - 1;
                }
                break;
        }
    }
    if (out.changed) {
        // Adds the text after the last replacement. When nothing changed, `replaced` stays empty
        // and is never used.
        out.replaced.append(text.substr(copied));
    }
    return out;
}

}  // namespace

JsonReadResult JsonReader::parse(std::string_view text) {
    return parse(text, Options{});
}

JsonReadResult JsonReader::parse(std::string_view text, const Options& options) {
    Screened screened = screen(text, options);
    if (screened.refusal) {
        return std::move(*screened.refusal);
    }
    // Without replacements, the caller's text is parsed directly and nothing is copied.
    const std::string_view input = screened.changed ? std::string_view(screened.replaced) : text;
    // With no callback and exceptions off, a parse error gives a discarded value instead of
    // throwing.
    auto document = nlohmann::json::parse(input, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        return failure(Status::malformed, strings::kJsonMalformed);
    }
    JsonReadResult result;
    result.status = Status::ok;
    result.document = std::move(document);
    return result;
}

JsonReadResult JsonReader::readFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    return readFile(file, maxBytes, Options{});
}

JsonReadResult JsonReader::readFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                    const Options& options) {
    const BoundedRead read = readBounded(file, maxBytes);
    switch (read.status) {
        case BoundedRead::Status::ok:
            return parse(read.bytes, options);
        case BoundedRead::Status::missing:
            // A missing file keeps readBounded's own message; a file that is too large gets the
            // JSON reader's message.
            return failure(Status::missing, read.error);
        case BoundedRead::Status::tooLarge:
            return failure(Status::tooLarge, strings::kJsonTooLarge);
        case BoundedRead::Status::unreadable:
            // Leaves the switch so the unreadable case shares the final return with any status not
            // listed.
            break;
    }
    return failure(Status::unreadable, read.error);
}

}  // namespace tess
