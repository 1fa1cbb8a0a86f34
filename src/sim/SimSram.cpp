/*
 * Sizes the SRAM's cell array and gives it a fill whose words depend on their address alone, hence
 * repeatable.
 */
#include "sim/SimSram.h"

namespace {

void powerUpPattern(std::uint32_t first, std::uint16_t* out, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        out[i] = static_cast<std::uint16_t>((first + i) * 40503u + 23130u);
    }
}

}  // namespace

SimSram::SimSram(bool doubleSize)
    : doubleSize_(doubleSize), cells_(doubleSize ? 0x100000 : 0x80000, powerUpPattern) {}
