#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tess {

// The user's limit on which visualizers are offered whenever the application picks one itself.
struct VisualizerPool {
    // Longest names a pool may carry, in user-perceived characters.
    static constexpr std::size_t kMaxCollectionLength = 99;
    static constexpr std::size_t kMaxCategoryLength = 199;
    // Stored pools of this many bytes or more are not read.
    static constexpr std::size_t kMaxStoredBytes = 4096;

    bool enabled = false;
    std::string collection;  // empty: any collection
    std::string category;    // empty: any category
    bool favoritesOnly = false;

    // Equal when all four fields are; canonically equivalent texts compare equal.
    bool operator==(const VisualizerPool& other) const;

    // Whether both names are within their length limits.
    bool withinLimits() const;

    // The JSON form: {"category":…,"collection":…,"enabled":…,"favoritesOnly":…}, compact.
    std::string encoded() const;
    // Reads the JSON form: all four keys required with their types, other keys ignored. Does
    // not check the length limits.
    static std::optional<VisualizerPool> decode(std::string_view json);
};

// The number of user-perceived characters (extended grapheme clusters) of UTF-8 text.
std::size_t graphemeCount(std::string_view utf8);

}  // namespace tess
