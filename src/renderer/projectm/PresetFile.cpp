/*
 * Reads a preset file under a size bound and decides whether its bytes can be a MilkDrop preset
 * before projectM sees them. read gets the bytes from readBounded and turns a failed read into
 * "<name>: <reason>" text. It then passes the bytes to looksLikePreset, which first refuses any
 * non-text byte anywhere in the buffer and then scans line by line for a section header or a
 * name=value line; one such line is enough.
 */
#include "renderer/projectm/PresetFile.h"

#include <system_error>

#include "platform/DocumentFile.h"
#include "renderer/projectm/MilkdropCompatibility.h"
#include "renderer/projectm/ProjectMStrings.h"

namespace tess {
namespace {

// Every byte from 0x20 up passes, so UTF-8 sequences count as text; only the low control bytes
// other than those listed here are refused.
bool isTextByte(unsigned char c) {
    constexpr unsigned char kDosEndOfFile = 0x1A;
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' ||
           c == kDosEndOfFile;
}

bool isNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameByte(unsigned char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.';
}

// "[preset00]" or "name=value", after leading blanks.
bool isPresetLine(std::string_view line) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return false;
    }
    line.remove_prefix(start);
    // "[]" has its close at 1 and fails, while "[x]" has it at 2 and passes. Nothing after the
    // bracket is checked.
    if (line.front() == '[') {
        const auto close = line.find(']');
        return close != std::string_view::npos && close > 1;
    }
    if (!isNameStart(static_cast<unsigned char>(line.front()))) {
        return false;
    }
    std::size_t at = 1;
    while (at < line.size() && isNameByte(static_cast<unsigned char>(line[at]))) {
        ++at;
    }
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
        ++at;
    }
    // "  zoom = 1.0" trims to "zoom = 1.0": the name runs to 4, the blank is skipped to 5, and
    // line[5] is '=', so true. "x" alone ends with at equal to the size and fails.
    return at < line.size() && line[at] == '=';
}

}  // namespace

bool PresetFile::looksLikePreset(std::string_view bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    // The whole buffer is checked before any line, so one control byte anywhere refuses even a
    // file whose first line is a valid header.
    for (const char c : bytes) {
        if (!isTextByte(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    while (!bytes.empty()) {
        // Splitting on either CR or LF means a CRLF ending yields an empty piece between them,
        // which isPresetLine rejects, so such files still scan correctly.
        const auto end = bytes.find_first_of("\r\n");
        if (isPresetLine(bytes.substr(0, end))) {
            return true;
        }
        // Without this break, npos + 1 wraps to 0, remove_prefix(0) removes nothing and the loop
        // never ends on a last line with no line break.
        if (end == std::string_view::npos) {
            break;
        }
        bytes.remove_prefix(end + 1);
    }
    return false;
}

Expected<std::string, std::string> PresetFile::read(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // This runs on the thread that draws, which a pipe or a device in the preset's place must
    // not stall.
    BoundedRead read = readBounded(file, MilkdropCompatibility::kMaxPresetBytes);
    // A failure that carries no error number is reported as a file that is not regular.
    if (!read.ok()) {
        const std::string reason = read.errorNumber != 0
                                       ? std::generic_category().message(read.errorNumber)
                                       : std::string(projectm_strings::kNotRegularFile);
        return Unexpected(projectm_strings::presetFailed(name, reason));
    }
    if (!looksLikePreset(read.bytes)) {
        return Unexpected(projectm_strings::presetFailed(name, projectm_strings::kNotAPreset));
    }
    // The BOM was trimmed only from looksLikePreset's own view, so the returned bytes still begin
    // with it.
    return std::move(read.bytes);
}

}  // namespace tess
