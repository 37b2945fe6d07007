#pragma once

#include <cstdint>

namespace tess::songgen {

// SplitMix64: a tiny generator whose output is fixed by integer arithmetic alone, so every noise
// sound (hats, claps, risers) is identical on every machine and in every build type.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    // Uniform in [-1, 1).
    double bipolar() { return unit() * 2.0 - 1.0; }

private:
    std::uint64_t state_;
};

// Combines two values into a seed; used to give every note its own noise stream, independent of
// which other notes are rendered with it.
inline std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b) {
    Random r(a ^ (b * 0xD1B54A32D192ED03ull));
    return r.next();
}

}  // namespace tess::songgen
