/*
 * Holds the sector layouts of two flash chip types and turns a flash type into a table, a word
 * address into a sector, and a table into display lines. FlashSectors picks the table for a type;
 * the line builders and SectorHolding start from it and treat an empty span as an unknown type.
 * The tables are constant data with static lifetime, so returned spans stay valid.
 */
#include "device/FlashSectorMap.h"

#include <algorithm>
#include <array>

#include "model/MemoryMap.h"
#include "model/TextHelpers.h"

namespace {

// Entries must stay ascending and without gaps, since SectorIndexOf compares start addresses only.
// Units are words: 31 sectors of 0x8000, then the top 0x8000 split into 0x4000, 0x1000, 0x1000 and
// 0x2000.
constexpr std::array<FlashSector, kSectorCount> kTopBoot = {{
    {0x00000, 0x8000}, {0x08000, 0x8000}, {0x10000, 0x8000}, {0x18000, 0x8000}, {0x20000, 0x8000},
    {0x28000, 0x8000}, {0x30000, 0x8000}, {0x38000, 0x8000}, {0x40000, 0x8000}, {0x48000, 0x8000},
    {0x50000, 0x8000}, {0x58000, 0x8000}, {0x60000, 0x8000}, {0x68000, 0x8000}, {0x70000, 0x8000},
    {0x78000, 0x8000}, {0x80000, 0x8000}, {0x88000, 0x8000}, {0x90000, 0x8000}, {0x98000, 0x8000},
    {0xA0000, 0x8000}, {0xA8000, 0x8000}, {0xB0000, 0x8000}, {0xB8000, 0x8000}, {0xC0000, 0x8000},
    {0xC8000, 0x8000}, {0xD0000, 0x8000}, {0xD8000, 0x8000}, {0xE0000, 0x8000}, {0xE8000, 0x8000},
    {0xF0000, 0x8000}, {0xF8000, 0x4000}, {0xFC000, 0x1000}, {0xFD000, 0x1000}, {0xFE000, 0x2000},
}};

// The same sizes in reverse order, with the small sectors at the bottom.
constexpr std::array<FlashSector, kSectorCount> kBottomBoot = {{
    {0x00000, 0x2000}, {0x02000, 0x1000}, {0x03000, 0x1000}, {0x04000, 0x4000}, {0x08000, 0x8000},
    {0x10000, 0x8000}, {0x18000, 0x8000}, {0x20000, 0x8000}, {0x28000, 0x8000}, {0x30000, 0x8000},
    {0x38000, 0x8000}, {0x40000, 0x8000}, {0x48000, 0x8000}, {0x50000, 0x8000}, {0x58000, 0x8000},
    {0x60000, 0x8000}, {0x68000, 0x8000}, {0x70000, 0x8000}, {0x78000, 0x8000}, {0x80000, 0x8000},
    {0x88000, 0x8000}, {0x90000, 0x8000}, {0x98000, 0x8000}, {0xA0000, 0x8000}, {0xA8000, 0x8000},
    {0xB0000, 0x8000}, {0xB8000, 0x8000}, {0xC0000, 0x8000}, {0xC8000, 0x8000}, {0xD0000, 0x8000},
    {0xD8000, 0x8000}, {0xE0000, 0x8000}, {0xE8000, 0x8000}, {0xF0000, 0x8000}, {0xF8000, 0x8000},
}};

// A ROM number as the lines show it: two digits below 100, right-aligned in
// three places.
std::string PageText(int page) {
    const std::string digits = page < 100 ? Dec2(page) : DecStr(page);
    // Pages derived from the tables reach at most 255, so the unsigned subtraction cannot wrap.
    return std::string(3 - digits.size(), ' ') + digits;
}

}  // namespace

std::span<const FlashSector, kSectorCount> TopBootSectors() {
    return kTopBoot;
}

std::span<const FlashSector, kSectorCount> BottomBootSectors() {
    return kBottomBoot;
}

std::span<const FlashSector> FlashSectors(std::uint8_t flashType) {
    switch (flashType) {
        case DeviceConnection::kFlashTopBoot:
            return kTopBoot;
        case DeviceConnection::kFlashBottomBoot:
            return kBottomBoot;
        default:
            return {};
    }
}

std::size_t SectorIndexOf(std::span<const FlashSector> map, std::uint32_t address) {
    address &= AddressMask;
    // Advances while the next sector starts at or below the address: 0xFD800 in the top boot table
    // stops at index 33, because sector 34 starts at 0xFE000. An empty map also gives 0, so
    // callers must rule that out before indexing.
    std::size_t index = 0;
    while (index + 1 < map.size() && map[index + 1].start <= address) ++index;
    return index;
}

std::string FlashSectorLine(std::span<const FlashSector> map, std::size_t index) {
    const FlashSector& sector = map[index];
    const int firstPage = static_cast<int>(sector.start / RomWords);
    const int lastPage = std::min(static_cast<int>(sector.last() / RomWords), MaxFlashRom);
    std::string line = Hex5(sector.start) + "-" + Hex5(sector.last()) + "  SECTOR " +
                       Dec2(static_cast<int>(index)) + "   ROM " + PageText(firstPage);
    // A 0x1000 sector holds a single page, so it gets no range.
    if (lastPage != firstPage) line += "-" + PageText(lastPage);
    if (sector.last() == AddressMask) line += " + SR's";
    return line;
}

std::vector<std::string> FlashSectorLines(std::uint8_t flashType) {
    const std::span<const FlashSector> map = FlashSectors(flashType);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < map.size(); ++i) lines.push_back(FlashSectorLine(map, i));
    return lines;
}

void FillSectorList(std::vector<std::string>& lines, std::uint8_t flashType) {
    const std::vector<std::string> map = FlashSectorLines(flashType);
    // An unknown type overwrites just the first entry, creating it if needed; later entries stay.
    if (map.empty()) {
        if (lines.empty()) lines.emplace_back();
        lines[0] = "Error";
        return;
    }
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (i < lines.size()) {
            lines[i] = map[i];
        } else {
            lines.push_back(map[i]);
        }
    }
}

std::optional<SectorOfAddress> SectorHolding(std::uint8_t flashType, std::uint32_t address) {
    const std::span<const FlashSector> map = FlashSectors(flashType);
    // Checked before the lookup, because SectorIndexOf would mask a too large address onto some
    // other sector.
    if (map.empty() || address > AddressMask) return std::nullopt;
    const std::size_t index = SectorIndexOf(map, address);
    return SectorOfAddress{index, {map[index].start, map[index].last()}};
}
