/*
 * Implements the pool's comparison, length check and JSON round trip. Equality treats canonically
 * equivalent Unicode text as equal by comparing decomposed (NFD) forms, and graphemeCount counts
 * extended grapheme clusters so the limits follow user-perceived length. encoded writes a compact
 * object of all four fields, and decode takes it back only when every field is present with its
 * type.
 */
#include "library/VisualizerPool.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <nlohmann/json.hpp>

#include "platform/JsonReader.h"
#include "platform/JsonWriter.h"

namespace tess {

namespace {

// Byte-identical strings return at once, skipping both QString conversions.
bool canonicallyEqual(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    // NFD makes a precomposed "é" (one code point) equal to "e" followed by a combining acute
    // accent.
    const auto normal = [](const std::string& text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
            .normalized(QString::NormalizationForm_D);
    };
    return normal(a) == normal(b);
}

}  // namespace

bool VisualizerPool::operator==(const VisualizerPool& other) const {
    return enabled == other.enabled && favoritesOnly == other.favoritesOnly &&
           canonicallyEqual(collection, other.collection) &&
           canonicallyEqual(category, other.category);
}

bool VisualizerPool::withinLimits() const {
    return graphemeCount(collection) <= kMaxCollectionLength &&
           graphemeCount(category) <= kMaxCategoryLength;
}

std::string VisualizerPool::encoded() const {
    const nlohmann::json object = {{"enabled", enabled},
                                   {"collection", collection},
                                   {"category", category},
                                   {"favoritesOnly", favoritesOnly}};
    // When the writer produces no text, the result is an empty string rather than a failure.
    return JsonWriter::write(object, JsonWriter::Style::compact).text.value_or(std::string());
}

std::optional<VisualizerPool> VisualizerPool::decode(std::string_view json) {
    const auto read = JsonReader::parse(json);
    // A parse failure or a top level that is not an object, such as an array, yields nothing.
    if (!read.ok() || !read.document->is_object()) {
        return std::nullopt;
    }
    const nlohmann::json& object = *read.document;
    const auto enabled = object.find("enabled");
    const auto collection = object.find("collection");
    const auto category = object.find("category");
    const auto favoritesOnly = object.find("favoritesOnly");
    // One absent or mistyped key rejects the whole pool: "enabled": 1 instead of true gives
    // nothing.
    if (enabled == object.end() || !enabled->is_boolean() || collection == object.end() ||
        !collection->is_string() || category == object.end() || !category->is_string() ||
        favoritesOnly == object.end() || !favoritesOnly->is_boolean()) {
        return std::nullopt;
    }
    return VisualizerPool{enabled->get<bool>(), collection->get<std::string>(),
                          category->get<std::string>(), favoritesOnly->get<bool>()};
}

std::size_t graphemeCount(std::string_view utf8) {
    // Empty text returns 0 without building a boundary finder.
    if (utf8.empty()) {
        return 0;
    }
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    std::size_t count = 0;
    // The finder starts at position 0 and returns -1 past the end, so each step counts one
    // cluster: "e" plus a combining accent counts as 1.
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

}  // namespace tess
