#pragma once

#include <cstdint>

// The tester's reproducible word sequence: a 32-bit linear congruential
// generator, seed := seed * 134775813 + 1 (mod 2^32), each word the new seed
// scaled to 0..65534 as (seed * 65535) div 2^32. SRAM runs start from seed 0,
// FLASH runs from seed 1, so a check pass sees what a fill pass wrote.
class PatternGenerator {
  public:
    explicit PatternGenerator(std::uint32_t seed) : seed_(seed) {}

    std::uint16_t Next() {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<std::uint16_t>((std::uint64_t{seed_} * 65535u) >> 32);
    }

  private:
    std::uint32_t seed_;
};
