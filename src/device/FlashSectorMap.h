#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/DeviceConnection.h"

// The sector maps of the two boot-sector FLASH chips, 35 sectors each, as the
// lines the FLASH page lists.
inline constexpr std::size_t kSectorCount = 35;

// The 35 lines of the chip of this FlashType; empty for an unknown type.
std::span<const char* const> FlashSectorLines(std::uint8_t flashType);

// Refreshes a shown sector list for a FlashType: each of the 35 lines is
// replaced in place (lines not yet there are added), so a selection by index
// stays where it was. For an unknown type only line 0 becomes "Error".
void FillSectorList(std::vector<std::string>& lines, std::uint8_t flashType);

// First and last word address of a sector, as its list line gives them.
struct SectorRange {
    std::uint32_t first;
    std::uint32_t last;
};
std::optional<SectorRange> SectorBounds(const std::string& line);

// The sector of this FlashType's map that holds `address`: its number (the
// line's index) and range; empty for an unknown type.
struct SectorOfAddress {
    std::size_t number;
    SectorRange range;
};
std::optional<SectorOfAddress> SectorHolding(std::uint8_t flashType, std::uint32_t address);
