/*
 * Turns a well-formed JSON seed into a damaged text in two stages. First it copies the seed and
 * damages its tree zero to two times. It then serialises the tree and, seven times in ten, damages
 * the bytes one to three times. Every random choice draws from the single mt19937_64 seeded in the
 * constructor, so the same seed and the same sequence of calls reproduce the same documents.
 */
#include "DocumentMutator.h"

#include <array>
#include <limits>

namespace tess::fuzz {

namespace {

using json = nlohmann::json;

// Texts that readers tend to get wrong, spliced into documents whole.
const std::array<std::string, 18>& hostileTokens() {
    // Built once, on first call, and shared by every later call; the 400-digit number and the
    // 70,000-character string are built at run time rather than written out.
    static const std::array<std::string, 18> tokens = {
        "1e400",
        "-1e400",
        "1e-400",
        std::string(400, '9'),
        "-0",
        "18446744073709551616",
        "-9223372036854775809",
        std::string(1, '\0'),
        "\xC0\x80",
        "\xED\xA0\x80",
        "\xFF\xFE",
        "\"\\ud800\"",
        "\"\\u0000\"",
        "NaN",
        "Infinity",
        "\"" + std::string(70'000, 'x') + "\"",
        "{\"bytes\":\"***\"}",
        "{\"double\":\"inf\"}",
    };
    return tokens;
}

}  // namespace

// Uniform over 0 to bound - 1; a bound of zero returns 0 without drawing from the generator.
std::size_t DocumentMutator::below(std::size_t bound) {
    return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
}

// True for draws 0 to percent - 1 out of 100: chance(30) holds three times in ten, chance(0) never
// and chance(100) always.
bool DocumentMutator::chance(int percent) {
    return static_cast<int>(below(100)) < percent;
}

std::string DocumentMutator::nestedText() {
    // Around the readers' limit, or far past anything a stack survives.
    static const std::array<std::size_t, 6> depths = {63, 64, 65, 66, 1000, 200'000};
    // The depth is picked first; then a coin chooses between balanced brackets and objects nested
    // through one key, which for depth 2 give [[]] and {"a":{"a":0}}.
    const std::size_t depth = depths[below(depths.size())];
    if (chance(50)) {
        return std::string(depth, '[') + std::string(depth, ']');
    }
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) {
        text += "{\"a\":";
    }
    text += "0";
    text.append(depth, '}');
    return text;
}

json DocumentMutator::randomValue(int budget) {
    // With budget left, draws can also reach the array and object cases 10 and 11; at zero or
    // below only scalars 0 to 9 remain. Each container passes budget - 1 down, so randomValue(2)
    // nests at most two containers deep.
    switch (below(budget > 0 ? 12 : 10)) {
        case 0:
            return nullptr;
        case 1:
            return chance(50);
        case 2:
            return std::numeric_limits<std::int64_t>::min();
        case 3:
            return std::numeric_limits<std::uint64_t>::max();
        case 4:
            return static_cast<std::int64_t>(below(20)) - 10;
        case 5:
            return std::numeric_limits<double>::max();
        case 6:
            return std::ldexp(1.0, -1074);  // the smallest double
        case 7:
            return "";
        case 8:
            return std::string("a\tb\u200B\x01");
        case 9:
            return "native:" + std::to_string(static_cast<std::int64_t>(random_()));
        case 10: {
            json list = json::array();
            // Zero to three elements; the object case below names its members k3, k2, k1 as i
            // counts down.
            for (std::size_t i = below(4); i > 0; --i) {
                list.push_back(randomValue(budget - 1));
            }
            return list;
        }
        default: {
            json object = json::object();
            for (std::size_t i = below(4); i > 0; --i) {
                object[std::string("k").append(std::to_string(i))] = randomValue(budget - 1);
            }
            return object;
        }
    }
}

void DocumentMutator::damageStructure(json& node, int depth) {
    // Seven times in ten, a non-empty container above depth 6 hands the damage to one random
    // child. An object member is instead erased 15% of the time. Empty containers and deep nodes
    // fall through and are damaged where they stand.
    if ((node.is_object() || node.is_array()) && !node.empty() && depth < 6 && chance(70)) {
        if (node.is_array()) {
            damageStructure(node[below(node.size())], depth + 1);
            return;
        }
        auto member = node.begin();
        std::advance(member, static_cast<std::ptrdiff_t>(below(node.size())));
        if (chance(15)) {
            node.erase(member);
            return;
        }
        damageStructure(member.value(), depth + 1);
        return;
    }
    // Objects that are not descended into gain a member named extra0 to extra2 three times in ten;
    // an existing member of that name is overwritten.
    if (node.is_object() && chance(30)) {
        node["extra" + std::to_string(below(3))] = randomValue(2);
        return;
    }
    node = randomValue(2);
}

void DocumentMutator::damageBytes(std::string& text) {
    switch (below(6)) {
        case 0:
            // Truncation to any length from empty to unchanged.
            text.resize(below(text.size() + 1));
            return;
        case 1:
            if (!text.empty()) {
                text[below(text.size())] = static_cast<char>(below(256));
            }
            return;
        case 2: {
            const auto& tokens = hostileTokens();
            text.insert(below(text.size() + 1), tokens[below(tokens.size())]);
            return;
        }
        case 3:
            text.insert(below(text.size() + 1), nestedText());
            return;
        case 4: {
            // Copies a random slice, possibly empty, to a random place: from lies in 0 to size and
            // length in 0 to size - from, so the slice never runs past the end.
            const std::size_t from = below(text.size() + 1);
            const std::size_t length = below(text.size() - from + 1);
            text.insert(below(text.size() + 1), text.substr(from, length));
            return;
        }
        default: {
            // A value of the document replaced by a hostile token, so that the document stays
            // well-formed around it more often than a blind insertion does.
            const auto colon = text.find(':', below(text.size() + 1));
            if (colon == std::string::npos) {
                return;
            }
            // For {"a":1,"b":2} with the search starting at 0, the colon is at 4 and the next
            // comma at 6, so the single character "1" is replaced. With no later comma or brace,
            // everything after the colon is replaced.
            const auto end = text.find_first_of(",}", colon);
            const auto& tokens = hostileTokens();
            text.replace(colon + 1, (end == std::string::npos ? text.size() : end) - colon - 1,
                         below(4) == 0 ? nestedText() : tokens[below(tokens.size())]);
            return;
        }
    }
}

std::string DocumentMutator::mutate(const json& seed) {
    json document = seed;
    for (std::size_t i = below(3); i > 0; --i) {
        damageStructure(document, 0);
    }
    // error_handler_t::replace lets the dump go ahead when a string in the tree holds invalid
    // UTF-8, instead of throwing.
    std::string text = document.dump(-1, ' ', false, json::error_handler_t::replace);
    // Three times in ten the text stays byte-intact and reaches the decoders well-formed;
    // otherwise one to three byte damages are applied in turn.
    for (std::size_t i = chance(30) ? 0 : 1 + below(3); i > 0; --i) {
        damageBytes(text);
    }
    return text;
}

}  // namespace tess::fuzz
