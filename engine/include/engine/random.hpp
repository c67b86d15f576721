// The one seeded generator behind every random draw (blinks, shakes, particles).
#pragma once

#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    // The seed goes through the mixing step before it becomes the state: seeds
    // N and N+1 start far apart instead of one draw from each other.
    void reseed(std::uint64_t seed) { state_ = mix(seed ^ 0x632BE59BD9B4E019ull); }
    std::uint64_t next_u64() {
        // splitmix64: small, fast, good enough for game effects
        return mix(state_ += 0x9E3779B97F4A7C15ull);
    }
    // Uniform in [0, 1].
    float unit() { return static_cast<float>(next_u64() >> 40) / static_cast<float>((1u << 24) - 1); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    static std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t state_ = 0;
};

}  // namespace eng
