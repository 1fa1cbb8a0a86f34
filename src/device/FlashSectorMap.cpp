#include "device/FlashSectorMap.h"

#include <array>

#include "model/MemoryMap.h"
#include "model/TextHelpers.h"

namespace {

// Each line: first and last word address of the sector, its number, and the
// ROM pages it covers. The last page of each chip also holds the settings
// registers.
constexpr std::array<const char*, kSectorCount> kTopBoot = {
    "00000-07FFF  SECTOR 00   ROM  00- 07",    "08000-0FFFF  SECTOR 01   ROM  08- 15",
    "10000-17FFF  SECTOR 02   ROM  16- 23",    "18000-1FFFF  SECTOR 03   ROM  24- 31",
    "20000-27FFF  SECTOR 04   ROM  32- 39",    "28000-2FFFF  SECTOR 05   ROM  40- 47",
    "30000-37FFF  SECTOR 06   ROM  48- 55",    "38000-3FFFF  SECTOR 07   ROM  56- 63",
    "40000-47FFF  SECTOR 08   ROM  64- 71",    "48000-4FFFF  SECTOR 09   ROM  72- 79",
    "50000-57FFF  SECTOR 10   ROM  80- 87",    "58000-5FFFF  SECTOR 11   ROM  88- 95",
    "60000-67FFF  SECTOR 12   ROM  96-103",    "68000-6FFFF  SECTOR 13   ROM 104-111",
    "70000-77FFF  SECTOR 14   ROM 112-119",    "78000-7FFFF  SECTOR 15   ROM 120-127",
    "80000-87FFF  SECTOR 16   ROM 128-135",    "88000-8FFFF  SECTOR 17   ROM 136-143",
    "90000-97FFF  SECTOR 18   ROM 144-151",    "98000-9FFFF  SECTOR 19   ROM 152-159",
    "A0000-A7FFF  SECTOR 20   ROM 160-167",    "A8000-AFFFF  SECTOR 21   ROM 168-175",
    "B0000-B7FFF  SECTOR 22   ROM 176-183",    "B8000-BFFFF  SECTOR 23   ROM 184-191",
    "C0000-C7FFF  SECTOR 24   ROM 192-199",    "C8000-CFFFF  SECTOR 25   ROM 200-207",
    "D0000-D7FFF  SECTOR 26   ROM 208-215",    "D8000-DFFFF  SECTOR 27   ROM 216-223",
    "E0000-E7FFF  SECTOR 28   ROM 224-231",    "E8000-EFFFF  SECTOR 29   ROM 232-239",
    "F0000-F7FFF  SECTOR 30   ROM 240-247",    "F8000-FBFFF  SECTOR 31   ROM 248-251",
    "FC000-FCFFF  SECTOR 32   ROM 252",        "FD000-FDFFF  SECTOR 33   ROM 253",
    "FE000-FFFFF  SECTOR 34   ROM 254 + SR's",
};

constexpr std::array<const char*, kSectorCount> kBottomBoot = {
    "00000-01FFF  SECTOR 00   ROM  00- 01",
    "02000-02FFF  SECTOR 01   ROM  02",
    "03000-03FFF  SECTOR 02   ROM  03",
    "04000-07FFF  SECTOR 03   ROM  04- 07",
    "08000-0FFFF  SECTOR 04   ROM  08- 15",
    "10000-17FFF  SECTOR 05   ROM  16- 23",
    "18000-1FFFF  SECTOR 06   ROM  24- 31",
    "20000-27FFF  SECTOR 07   ROM  32- 39",
    "28000-2FFFF  SECTOR 08   ROM  40- 47",
    "30000-37FFF  SECTOR 09   ROM  48- 55",
    "38000-3FFFF  SECTOR 10   ROM  56- 63",
    "40000-47FFF  SECTOR 11   ROM  64- 71",
    "48000-4FFFF  SECTOR 12   ROM  72- 79",
    "50000-57FFF  SECTOR 13   ROM  80- 87",
    "58000-5FFFF  SECTOR 14   ROM  88- 95",
    "60000-67FFF  SECTOR 15   ROM  96-103",
    "68000-6FFFF  SECTOR 16   ROM 104-111",
    "70000-77FFF  SECTOR 17   ROM 112-119",
    "78000-7FFFF  SECTOR 18   ROM 120-127",
    "80000-87FFF  SECTOR 19   ROM 128-135",
    "88000-8FFFF  SECTOR 20   ROM 136-143",
    "90000-97FFF  SECTOR 21   ROM 144-151",
    "98000-9FFFF  SECTOR 22   ROM 152-159",
    "A0000-A7FFF  SECTOR 23   ROM 160-167",
    "A8000-AFFFF  SECTOR 24   ROM 168-175",
    "B0000-B7FFF  SECTOR 25   ROM 176-183",
    "B8000-BFFFF  SECTOR 26   ROM 184-191",
    "C0000-C7FFF  SECTOR 27   ROM 192-199",
    "C8000-CFFFF  SECTOR 28   ROM 200-207",
    "D0000-D7FFF  SECTOR 29   ROM 208-215",
    "D8000-DFFFF  SECTOR 30   ROM 216-223",
    "E0000-E7FFF  SECTOR 31   ROM 224-231",
    "E8000-EFFFF  SECTOR 32   ROM 232-239",
    "F0000-F7FFF  SECTOR 33   ROM 240-247",
    "F8000-FFFFF  SECTOR 34   ROM 248-254 + SR's",
};

}  // namespace

std::span<const char* const> FlashSectorLines(std::uint8_t flashType) {
    switch (flashType) {
        case DeviceConnection::kFlashTopBoot:
            return kTopBoot;
        case DeviceConnection::kFlashBottomBoot:
            return kBottomBoot;
        default:
            return {};
    }
}

void FillSectorList(std::vector<std::string>& lines, std::uint8_t flashType) {
    const auto map = FlashSectorLines(flashType);
    if (map.empty()) {
        if (lines.empty()) lines.emplace_back();
        lines[0] = "Error";
        return;
    }
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (i < lines.size()) {
            lines[i] = map[i];
        } else {
            lines.emplace_back(map[i]);
        }
    }
}

std::optional<SectorRange> SectorBounds(const std::string& line) {
    // "FE000-FFFFF  SECTOR 34 ...": the two addresses are the line's first
    // two hexadecimal tokens. A line without a valid range (the unknown chip's
    // error line) gives nothing, so no operation can act on a guessed sector.
    std::string text = line;
    const int first = ParseHexToken(text);
    const int last = ParseHexToken(text);
    if (first < 0 || last < first || static_cast<std::uint32_t>(last) > AddressMask) {
        return std::nullopt;
    }
    return SectorRange{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)};
}

std::optional<SectorOfAddress> SectorHolding(std::uint8_t flashType, std::uint32_t address) {
    const auto lines = FlashSectorLines(flashType);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto range = SectorBounds(lines[i]);
        if (range && range->first <= address && address <= range->last) {
            return SectorOfAddress{i, *range};
        }
    }
    return std::nullopt;
}
