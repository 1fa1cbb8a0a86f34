/*
 * Keeps a large array of 16-bit cells as pages that are allocated on the first write. Reads of an
 * absent page ask the power-up function instead, so reading never allocates. Writes go through
 * page(), and reset and assign drop a page once it would hold nothing but power-up values. The
 * change counter goes up with each modifying call, even when the values stay the same.
 */
#include "sim/SimWordArray.h"

#include <algorithm>

SimWordArray::SimWordArray(std::uint32_t size, PowerUpValues powerUp)
    : size_(size), powerUp_(powerUp), pages_(size / kPageWords) {}

std::uint16_t SimWordArray::powerUpValue(std::uint32_t cell) const {
    std::uint16_t value = 0;
    powerUp_(cell, &value, 1);
    return value;
}

std::uint16_t SimWordArray::get(std::uint32_t cell) const {
    const auto& p = pages_[cell / kPageWords];
    return p ? p[cell % kPageWords] : powerUpValue(cell);
}

void SimWordArray::set(std::uint32_t cell, std::uint16_t value) {
    ++changes_;
    page(cell)[cell % kPageWords] = value;
}

std::uint16_t* SimWordArray::page(std::uint32_t cell) {
    auto& p = pages_[cell / kPageWords];
    if (!p) {
        p = std::make_unique_for_overwrite<std::uint16_t[]>(kPageWords);
        // The new buffer is uninitialised, so the whole page gets its power-up values before one
        // cell is overwritten; its other cells would otherwise read as garbage.
        powerUp_(cell / kPageWords * kPageWords, p.get(), kPageWords);
    }
    return p.get();
}

void SimWordArray::reset(std::uint32_t first, std::uint32_t count) {
    ++changes_;
    const std::uint32_t end = std::min(first + count, size_);
    for (std::uint32_t cell = first; cell < end;) {
        // Whole pages are dropped and the edges go cell by cell: reset(4000, 5000) rewrites 4000
        // to 4095, frees the page at 4096, then rewrites 8192 to 8999.
        if (cell % kPageWords == 0 && end - cell >= kPageWords) {
            pages_[cell / kPageWords].reset();
            cell += kPageWords;
        } else {
            // An absent page already reads as power-up values, and calling set here would allocate
            // it.
            if (pages_[cell / kPageWords]) set(cell, powerUpValue(cell));
            ++cell;
        }
    }
}

std::vector<std::uint16_t> SimWordArray::snapshot() const {
    std::vector<std::uint16_t> words(size_);
    for (std::uint32_t first = 0; first < size_; first += kPageWords) {
        if (const auto& p = pages_[first / kPageWords]) {
            std::copy_n(p.get(), kPageWords, words.begin() + first);
        } else {
            powerUp_(first, words.data() + first, kPageWords);
        }
    }
    return words;
}

void SimWordArray::assign(std::span<const std::uint16_t> words) {
    ++changes_;
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(words.size(), size_));
    std::uint32_t cell = 0;
    std::uint16_t powerUp[kPageWords];
    for (; cell + kPageWords <= count; cell += kPageWords) {
        auto& p = pages_[cell / kPageWords];
        powerUp_(cell, powerUp, kPageWords);
        if (std::equal(powerUp, powerUp + kPageWords, words.begin() + cell)) {
            p.reset();
            continue;
        }
        if (!p) p = std::make_unique_for_overwrite<std::uint16_t[]>(kPageWords);
        std::copy_n(words.begin() + cell, kPageWords, p.get());
    }
    // The words after the last full page go in singly, so cells past the end of the input keep
    // their contents.
    for (; cell < count; ++cell) set(cell, words[cell]);
}
