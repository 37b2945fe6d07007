/*
 * Rewrites a preset's text so that each numbered code section becomes one line. Lines whose key is
 * a section name plus a number are pulled out, cut at //, trimmed, and merged per section in
 * numeric order. Semicolons go between statements and l/L literal suffixes are dropped; every
 * other line stays. Text that is not valid UTF-8 is read as Latin-1, and every recognised line
 * separator becomes a newline. normalizedData first reads the file within a size bound.
 */
#include "renderer/projectm/MilkdropCompatibility.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <regex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/DocumentFile.h"
#include "platform/Utf8.h"
#include "renderer/projectm/ProjectMStrings.h"

namespace tess {
namespace {

// The section kinds whose code lines are numbered; tried in this order, so that the longer
// per_frame_init_ wins over per_frame_.
const std::regex& sectionKey() {
    // Group 1 is the section prefix, group 2 its line number; the whole key must match.
    static const std::regex pattern(
        "^(per_frame_init_|per_frame_|per_pixel_|wave_[0-9]+_(?:init|per_frame|per_point)|"
        "shape_[0-9]+_(?:init|per_frame))([0-9]+)$");
    return pattern;
}

const std::regex& statementStart() {
    // An assignment at the start of a piece of code, such as "b = 2". mergeSection treats it as
    // the start of a new statement.
    static const std::regex pattern("^[A-Za-z_][A-Za-z_0-9]*\\s*=");
    return pattern;
}

// Every byte is one ISO Latin-1 character, which is the Unicode code point of the same value.
std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // Bytes from 0x80 up take two bytes: for 0xE9, 0xC0 | 3 gives 0xC3 and 0x80 | 0x29
            // gives 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Length of the line separator at `i` (LF, VT, FF, CR, NEL, LINE and PARAGRAPH SEPARATOR), or 0.
std::size_t separatorAt(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x0A && c <= 0x0D) {
        return 1;
    }
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
        return 2;
    }
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
        const auto last = static_cast<unsigned char>(text[i + 2]);
        if (last == 0xA8 || last == 0xA9) {
            return 3;
        }
    }
    return 0;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = separatorAt(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        // Each separator ends a line, so CR LF gives an empty line between them.
        lines.emplace_back(text.substr(start, i - start));
        i += length;
        start = i;
    }
    // The text after the last separator is always kept, so text ending in a separator gets a final
    // empty line.
    lines.emplace_back(text.substr(start));
    return lines;
}

// Length of the white space or line separator (ASCII or Unicode) starting at `i`, or 0.
std::size_t spaceAt(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
        return 1;
    }
    if (const std::size_t separator = separatorAt(text, i)) {
        return separator;
    }
    auto byte = [&](std::size_t k) {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
    };
    if (c == 0xC2 && byte(i + 1) == 0xA0) {
        return 2;  // no-break space
    }
    if (c == 0xE1 && byte(i + 1) == 0x9A && byte(i + 2) == 0x80) {
        return 3;  // ogham space mark
    }
    if (c == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) <= 0x8A || byte(i + 2) == 0xAF)) {
        // The test above also admits third bytes below 0x80; this return keeps only 0x80 through
        // 0x8A and 0xAF.
        return byte(i + 2) >= 0x80 ? 3 : 0;  // en quad … hair space, narrow no-break space
    }
    if (c == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) == 0x9F) {
        return 3;  // medium mathematical space
    }
    if (c == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) {
        return 3;  // ideographic space
    }
    return 0;
}

std::size_t spaceEndingAt(std::string_view text, std::size_t end) {
    // Tries each possible width, shortest first, and accepts a space only if it spans exactly to
    // `end`. For a trailing no-break space, width 1 finds the lone 0xA0, which spaceAt rejects,
    // and width 2 matches.
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        if (spaceAt(text, end - length) == length) {
            return length;
        }
    }
    return 0;
}

std::string trimWhitespace(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = spaceAt(text, begin);
        if (length == 0) {
            break;
        }
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Stops at begin, so text made only of spaces becomes empty.
        const std::size_t length = spaceEndingAt(text, end);
        if (length == 0) {
            break;
        }
        end -= length;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string trimSpacesAndTabs(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t");
    return std::string(text.substr(begin, end - begin + 1));
}

bool wordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Drops the C-style l/L suffix of number literals ("2l", "1.5L"). A suffix must end a word, and
// the number must start one: in a name such as "x1l" the digits are part of the name.
std::string dropLiteralSuffixes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // A digit right after a letter, digit or underscore belongs to a name, as in "x1l".
        const bool startsNumber = digit(text[i]) && (i == 0 || !wordCharacter(text[i - 1]));
        if (!startsNumber) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && digit(text[end])) {
            ++end;
        }
        // At most one fractional part: "1.5l" gives "1.5". "1e5l" stays unchanged, since its 5
        // follows a letter.
        if (end < text.size() && text[end] == '.') {
            ++end;
            while (end < text.size() && digit(text[end])) {
                ++end;
            }
        }
        // The l is dropped only at a word's end: "2l" becomes "2", but "2lx" keeps it.
        const bool suffix = end < text.size() && (text[end] == 'l' || text[end] == 'L') &&
                            (end + 1 == text.size() || !wordCharacter(text[end + 1]));
        out.append(text, i, end - i);
        i = suffix ? end + 1 : end;
    }
    return out;
}

bool fitsInt64(const std::string& digits) {
    const std::string trimmed =
        digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    static const std::string kMax = "9223372036854775807";
    return trimmed.size() < kMax.size() || (trimmed.size() == kMax.size() && trimmed <= kMax);
}

std::int64_t parseNumber(const std::string& digits) {
    std::int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string mergeSection(std::vector<std::pair<std::int64_t, std::string>> pairs) {
    // Stable, so lines with the same number keep their order in the file.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string combined;
    for (const auto& [number, code] : pairs) {
        if (code.empty()) {
            continue;
        }
        // No semicolon is added while a parenthesis is open, so a call continued on the next
        // numbered line stays whole.
        const bool balanced = std::count(combined.begin(), combined.end(), '(') ==
                              std::count(combined.begin(), combined.end(), ')');
        if (!combined.empty() && combined.back() != ';' && balanced &&
            std::regex_search(code, statementStart())) {
            combined.push_back(';');
        }
        combined += code;
    }
    combined = dropLiteralSuffixes(combined);
    // Each merged section ends with a semicolon. A section of only empty lines stays empty.
    if (!combined.empty() && combined.back() != ';') {
        combined.push_back(';');
    }
    return combined;
}

}  // namespace

std::optional<std::string> MilkdropCompatibility::normalizedText(std::string_view bytes) {
    const std::string text = isValidUtf8(bytes) ? std::string(bytes) : latin1ToUtf8(bytes);
    std::vector<std::string> output;
    std::map<std::string, std::vector<std::pair<std::int64_t, std::string>>> sections;
    for (std::string& line : splitLines(text)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            output.push_back(std::move(line));
            continue;
        }
        const std::string key = trimSpacesAndTabs(std::string_view(line).substr(0, equals));
        std::smatch match;
        // A number beyond the int64 range leaves the line as it was.
        if (!std::regex_match(key, match, sectionKey()) || !fitsInt64(match[2].str())) {
            output.push_back(std::move(line));
            continue;
        }
        std::string_view code = std::string_view(line).substr(equals + 1);
        const auto comment = code.find("//");
        if (comment != std::string_view::npos) {
            code = code.substr(0, comment);
        }
        // Example: "per_frame_2=b=2" then "per_frame_1=a=1 // c" give the pairs (2, "b=2") and (1,
        // "a=1"), merged as "a=1;b=2;".
        sections[match[1].str()].emplace_back(parseNumber(match[2].str()), trimWhitespace(code));
    }
    if (sections.empty()) {
        // With no numbered section, no text is returned, even if separators or encoding would have
        // changed.
        return std::nullopt;
    }
    for (auto& [prefix, pairs] : sections) {
        // Merged sections follow all other lines in the map's prefix order, each stored as number
        // 1.
        output.push_back(prefix + "1=" + mergeSection(std::move(pairs)));
    }
    std::string joined;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (i > 0) {
            joined.push_back('\n');
        }
        joined += output[i];
    }
    return joined;
}

MilkdropCompatibility::ReadResult MilkdropCompatibility::normalizedData(
    const std::filesystem::path& file) {
    // Only a regular file is read, and only up to the size projectM reads; this runs on the
    // thread that draws, which a pipe or a device in the preset's place must not stall.
    const BoundedRead read = readBounded(file, kMaxPresetBytes);
    // A successful read gives no error. The text is absent when no section needed merging.
    if (read.ok()) {
        return {normalizedText(read.bytes), std::nullopt};
    }
    // With an error number, the reason is the system's message for it; without one, it is the
    // not-regular-file text.
    const std::string reason = read.errorNumber != 0
                                   ? std::generic_category().message(read.errorNumber)
                                   : std::string(projectm_strings::kNotRegularFile);
    return {std::nullopt, projectm_strings::presetFailed(file.filename().string(), reason)};
}

}  // namespace tess
