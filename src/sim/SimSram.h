#pragma once

#include <cstdint>

#include "sim/SimWordArray.h"

// The board's SRAM: 512K words (single) or 1M words (double). A single SRAM
// does not decode address bit 19, so 80000h and above mirror the lower half.
//
// Power-up content is a fixed pattern, the same on every run: word a holds the
// low 16 bits of a * 40503 + 23130. It is neither erased (FFFFh) nor zero, so
// code that forgets to write a cell sees garbage, but tests stay reproducible.
class SimSram {
  public:
    explicit SimSram(bool doubleSize);

    bool isDouble() const { return doubleSize_; }
    // The physical cell a 20-bit word address selects.
    std::uint32_t cellOf(std::uint32_t address) const {
        return address & static_cast<std::uint32_t>(cells_.size() - 1);
    }
    std::uint16_t read(std::uint32_t address) const { return cells_.get(cellOf(address)); }
    void write(std::uint32_t address, std::uint16_t value) { cells_.set(cellOf(address), value); }

    // The physical cells, for direct access, saving and loading.
    SimWordArray& cells() { return cells_; }
    const SimWordArray& cells() const { return cells_; }

  private:
    bool doubleSize_;
    SimWordArray cells_;
};
