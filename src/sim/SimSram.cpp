#include "sim/SimSram.h"

namespace {

std::uint16_t powerUpPattern(std::uint32_t cell) {
    return static_cast<std::uint16_t>(cell * 40503u + 23130u);
}

}  // namespace

SimSram::SimSram(bool doubleSize)
    : doubleSize_(doubleSize), cells_(doubleSize ? 0x100000 : 0x80000, powerUpPattern) {}
