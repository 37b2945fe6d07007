#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>
#include <string>

namespace tess::fuzz {

// Makes damaged variants of a well-formed document: byte-level damage that the parser meets
// (truncation, stray bytes, NULs, invalid UTF-8, deep nesting, numbers past a double) and
// structure-level damage that the decoders meet (a value of the wrong type or at an extreme, a
// member dropped or added, deep values in place of flat ones).
class DocumentMutator {
public:
    explicit DocumentMutator(std::uint64_t seed) : random_(seed) {}

    std::string mutate(const nlohmann::json& seed);

    std::mt19937_64& random() { return random_; }

private:
    std::size_t below(std::size_t bound);
    bool chance(int percent);

    nlohmann::json randomValue(int budget);
    void damageStructure(nlohmann::json& node, int depth);
    void damageBytes(std::string& text);
    std::string nestedText();

    std::mt19937_64 random_;
};

}  // namespace tess::fuzz
