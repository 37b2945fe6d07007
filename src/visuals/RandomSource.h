#pragma once

#include <cstdint>
#include <random>

namespace tess {

// A source of uniform random integers, injected wherever a result depends on chance so that
// tests can replay it.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform integer in 0...upperInclusive.
    virtual std::uint64_t uniform(std::uint64_t upperInclusive) = 0;
};

// The system's source: a Mersenne Twister seeded from the operating system.
class SystemRandomSource final : public RandomSource {
public:
    SystemRandomSource() : engine_(std::random_device{}()) {}
    explicit SystemRandomSource(std::uint64_t seed) : engine_(seed) {}

    std::uint64_t uniform(std::uint64_t upperInclusive) override {
        return std::uniform_int_distribution<std::uint64_t>(0, upperInclusive)(engine_);
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace tess
