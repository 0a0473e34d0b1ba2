// Numbers drawn from a seed (splitmix64), the same on every run and machine: fixtures that
// look random but are not.
#pragma once

#include <cstdint>

namespace wm::testing {

// The next number below `bound` (0 when `bound` is 0) from `state`, which it advances.
inline std::uint64_t seededDraw(std::uint64_t& state, std::uint64_t bound)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return bound ? (z ^ (z >> 31)) % bound : 0;
}

}  // namespace wm::testing
