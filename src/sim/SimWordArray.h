#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// A memory of 16-bit cells kept in 4K-word pages that come into being when
// first written; until then a cell reads its power-up value. A simulator is
// built for nearly every test, and this keeps building one cheap however
// large its memories are.
class SimWordArray {
  public:
    // Writes the power-up values of cells [first, first + count) to out.
    using PowerUpValues = void (*)(std::uint32_t first, std::uint16_t* out, std::uint32_t count);

    // size: a multiple of 4096.
    SimWordArray(std::uint32_t size, PowerUpValues powerUp);

    std::uint32_t size() const { return size_; }
    std::uint16_t get(std::uint32_t cell) const;
    void set(std::uint32_t cell, std::uint16_t value);
    // Cells [first, first + count) go back to their power-up value.
    void reset(std::uint32_t first, std::uint32_t count);

    // All cells in order, and the reverse for loading (extra words ignored).
    // A loaded page that holds only power-up values stays untouched.
    std::vector<std::uint16_t> snapshot() const;
    void assign(std::span<const std::uint16_t> words);

    // Counts every set, reset and assign: equal counts mean no cell changed
    // in between.
    std::uint64_t changes() const { return changes_; }

  private:
    static constexpr std::uint32_t kPageWords = 4096;

    std::uint16_t* page(std::uint32_t cell);

    std::uint32_t size_;
    std::uint16_t powerUpValue(std::uint32_t cell) const;

    PowerUpValues powerUp_;
    std::vector<std::unique_ptr<std::uint16_t[]>> pages_;  // null: untouched
    std::uint64_t changes_ = 0;
};
