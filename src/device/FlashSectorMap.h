#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/DeviceConnection.h"

// One erase sector of the boot-sector FLASH, in 16-bit words.
struct FlashSector {
    std::uint32_t start;
    std::uint32_t size;

    std::uint32_t last() const { return start + size - 1; }
};

// The two layouts of the 1M-word boot-sector FLASH, 35 sectors each, lowest
// first. Top boot ends in 16K, 4K, 4K and 8K sectors; bottom boot starts with
// 8K, 4K, 4K and 16K; every other sector is 32K words. The last ROM page of
// either chip also holds the settings registers.
inline constexpr std::size_t kSectorCount = 35;
std::span<const FlashSector, kSectorCount> TopBootSectors();
std::span<const FlashSector, kSectorCount> BottomBootSectors();

// The sectors of the chip of this FlashType; empty for an unknown type.
std::span<const FlashSector> FlashSectors(std::uint8_t flashType);

// Index of the sector of `map` holding word address (taken modulo 2^20).
std::size_t SectorIndexOf(std::span<const FlashSector> map, std::uint32_t address);

// The line the FLASH page lists for sector `index` of `map`: its first and
// last word address, its number and the ROM pages it covers
// ("FE000-FFFFF  SECTOR 34   ROM 254 + SR's").
std::string FlashSectorLine(std::span<const FlashSector> map, std::size_t index);
// The lines of the chip of this FlashType; empty for an unknown type.
std::vector<std::string> FlashSectorLines(std::uint8_t flashType);

// Refreshes a shown sector list for a FlashType: each of the 35 lines is
// replaced in place (lines not yet there are added), so a selection by index
// stays where it was. For an unknown type only line 0 becomes "Error".
void FillSectorList(std::vector<std::string>& lines, std::uint8_t flashType);

// First and last word address of a sector.
struct SectorRange {
    std::uint32_t first;
    std::uint32_t last;
};

// The sector of this FlashType's map that holds `address`: its number (the
// line's index) and range; empty for an unknown type.
struct SectorOfAddress {
    std::size_t number;
    SectorRange range;
};
std::optional<SectorOfAddress> SectorHolding(std::uint8_t flashType, std::uint32_t address);
