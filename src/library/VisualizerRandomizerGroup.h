#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tess {

// The coarse choice of the randomizer menu. It has no storage of its own: the library reads it
// from the pool and writes it as a pool.
class VisualizerRandomizerGroup {
public:
    enum class Kind { all, favorites, category, custom };

    static VisualizerRandomizerGroup all() { return VisualizerRandomizerGroup(Kind::all, {}); }
    static VisualizerRandomizerGroup favorites() {
        return VisualizerRandomizerGroup(Kind::favorites, {});
    }
    static VisualizerRandomizerGroup category(std::string name) {
        return VisualizerRandomizerGroup(Kind::category, std::move(name));
    }
    static VisualizerRandomizerGroup custom() {
        return VisualizerRandomizerGroup(Kind::custom, {});
    }

    Kind kind() const { return kind_; }
    // The category name; empty for the other kinds.
    const std::string& categoryName() const { return name_; }

    // The menu text: "Randomize all", "Randomize favorites", "Randomize <name>", "Randomize pool".
    std::string title() const;

    bool operator==(const VisualizerRandomizerGroup&) const = default;

    // The coding shape: one key naming the case, whose value is an object ({} or {"_0": name}).
    std::string encoded() const;

    struct DecodeResult;
    static DecodeResult decode(std::string_view json);

private:
    VisualizerRandomizerGroup(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

    Kind kind_;
    std::string name_;
};

struct VisualizerRandomizerGroup::DecodeResult {
    std::optional<VisualizerRandomizerGroup> group;
    std::string error;  // the decoding error's description when `group` is absent
};

struct VisualizerRandomizerGroupHash {
    std::size_t operator()(const VisualizerRandomizerGroup& group) const;
};

}  // namespace tess
