#pragma once

#include <cstdint>
#include <span>

// One erase sector of the boot-sector FLASH, in 16-bit words.
struct FlashSector {
    std::uint32_t start;
    std::uint32_t size;
};

inline constexpr int kFlashSectorCount = 35;

// The two layouts of the 1M-word boot-sector FLASH, lowest sector first. Top
// boot ends in 16K, 4K, 4K and 8K sectors; bottom boot starts with 8K, 4K, 4K
// and 16K; every other sector is 32K words.
std::span<const FlashSector, kFlashSectorCount> topBootSectors();
std::span<const FlashSector, kFlashSectorCount> bottomBootSectors();

// Index of the sector holding word address (taken modulo 2^20).
int sectorIndexOf(std::span<const FlashSector, kFlashSectorCount> map, std::uint32_t address);
