/*
 * Reads the update feed's JSON and compares dotted version strings. parse runs its checks in a
 * fixed order (size, object, version, download, notes) and stops at the first failure with a
 * user-facing message; on success the error text stays empty. versionParts turns a version into
 * its numeric parts or nothing, and both compareVersions and the version check in parse rely on
 * it, so anything parse accepts can also be compared.
 */
#include "app/UpdateFeed.h"

#include "app/AppStrings.h"
#include "platform/HttpsAddress.h"
#include "platform/JsonReader.h"

#include <algorithm>
#include <vector>

namespace tess {
namespace {

// At most this many parts, each at most this many digits: a version, not a number puzzle.
constexpr std::size_t kMaxParts = 6;
// Nine digits fit a long on every platform, so std::stol never overflows here.
constexpr std::size_t kMaxDigits = 9;

std::optional<std::vector<long>> versionParts(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::vector<long> parts;
    std::size_t start = 0;
    // Each pass takes the text up to the next dot; for "1.10.2" the parts are 1, 10 and 2, while
    // "1..2", "1.2." and "1.a" fail on an empty or non-digit part.
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || part.size() > kMaxDigits ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        parts.push_back(std::stol(std::string(part)));
        // The check comes after the push, so six parts pass and a seventh fails.
        if (parts.size() > kMaxParts) {
            return std::nullopt;
        }
        if (dot == std::string_view::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

// The page an update is downloaded from: an https address, and not an unbounded one.
bool isDownloadAddress(std::string_view text) {
    constexpr std::size_t kMaxLength = 2048;
    return text.size() <= kMaxLength && isHttpsAddress(text);
}

UpdateFeed::Result failure(const char* reason) {
    return {std::nullopt, app_strings::kUpdateFeedInvalid + std::string(reason)};
}

}  // namespace

UpdateFeed::Result UpdateFeed::parse(std::string_view document) {
    if (document.size() > kMaxBytes) {
        return failure(app_strings::kUpdateFeedTooLarge);
    }
    const JsonReadResult read = JsonReader::parse(document);
    // A valid JSON array or number fails here too, with the same not-an-object message.
    if (!read.ok() || !read.document->is_object()) {
        return failure(app_strings::kUpdateFeedNotAnObject);
    }
    const nlohmann::json& feed = *read.document;
    const auto version = feed.find("version");
    if (version == feed.end() || !version->is_string() ||
        !versionParts(version->get_ref<const std::string&>())) {
        return failure(app_strings::kUpdateFeedBadVersion);
    }
    const auto download = feed.find("download");
    if (download == feed.end() || !download->is_string() ||
        !isDownloadAddress(download->get_ref<const std::string&>())) {
        return failure(app_strings::kUpdateFeedBadDownload);
    }
    UpdateFeedEntry entry;
    entry.version = version->get<std::string>();
    entry.download = download->get<std::string>();
    // A notes value of null is treated the same as an absent key, and entry.notes stays empty.
    if (const auto notes = feed.find("notes"); notes != feed.end() && !notes->is_null()) {
        if (!notes->is_string() || notes->get_ref<const std::string&>().size() > kMaxNotesBytes) {
            return failure(app_strings::kUpdateFeedBadNotes);
        }
        entry.notes = notes->get<std::string>();
    }
    return {std::move(entry), {}};
}

std::optional<int> compareVersions(std::string_view a, std::string_view b) {
    auto left = versionParts(a);
    auto right = versionParts(b);
    if (!left || !right) {
        return std::nullopt;
    }
    // Shorter versions are padded with zeros, and the vectors are then compared element by
    // element: "1.2" against "1.10" compares 2 with 10 and gives -1.
    const std::size_t size = std::max(left->size(), right->size());
    left->resize(size, 0);
    right->resize(size, 0);
    if (*left == *right) {
        return 0;
    }
    return *left < *right ? -1 : 1;
}

bool isNewerVersion(std::string_view candidate, std::string_view current) {
    const auto order = compareVersions(candidate, current);
    // Nothing, meaning either side is not a version, counts as not newer.
    return order && *order > 0;
}

}  // namespace tess
