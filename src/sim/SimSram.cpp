#include "sim/SimSram.h"

SimSram::SimSram(bool doubleSize)
    : doubleSize_(doubleSize), cells_(doubleSize ? 0x100000 : 0x80000) {
    for (std::uint32_t a = 0; a < cells_.size(); ++a) {
        cells_[a] = static_cast<std::uint16_t>(a * 40503u + 23130u);
    }
}
