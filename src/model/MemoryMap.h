#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/RomImage.h"

// The device's two memories as the frames number them. Anything that is not
// Sram addresses FLASH (see MemoryTypeFromValue).
enum class MemoryType : std::uint8_t { Flash = 0, Sram = 1 };

MemoryType MemoryTypeFromValue(int value);
// "FLASH" or "SRAM", as the main window shows the selected memory.
std::string MemoryTypeName(MemoryType memory);

// Word addresses are 20 bits wide (0x00000..0xFFFFF).
inline constexpr std::uint32_t AddressMask = 0xFFFFF;
// Every cell of erased FLASH reads this value.
inline constexpr std::uint16_t ErasedWord = 0xFFFF;
// Highest ROM number offered as a target in FLASH: the page of ROM 255 carries
// the settings register area.
inline constexpr int MaxFlashRom = 254;
// Highest SRAM ROM number a settings register can select (a 6-bit field).
inline constexpr int MaxSramRom = 63;

// The settings register area: the last 256 words of either memory, four sets
// of 64 words.
inline constexpr std::uint32_t SrAreaAddress = 0xFFF00;
inline constexpr int SrSetCount = 4;
inline constexpr std::uint32_t SrSetWords = 64;

// First word address of ROM page n.
constexpr std::uint32_t RomAddress(int n) {
    return static_cast<std::uint32_t>(n) * RomWords;
}
// First word address of settings register set k (0..3).
constexpr std::uint32_t SrSetAddress(int k) {
    return SrAreaAddress + SrSetWords * static_cast<std::uint32_t>(k);
}

// "$" and five upper-case hex digits, the form every window shows an address in.
std::string AddressText(std::uint32_t address);

// The first 16 words of a page; the listing, free-page search and backup judge
// a page by these alone.
inline constexpr std::size_t PageHeadWords = 16;
using PageHead = std::span<const std::uint16_t, PageHeadWords>;

// All 16 words read 0xFFFF.
bool IsEmptyHead(PageHead head);
// Not empty, and at least one word is 0x400 or more: not an HP-41 ROM.
bool IsRandomHead(PageHead head);
// FLASH: the head is erased. SRAM: no word of the head is an HP-41 word (all
// are 0x400 or more), which covers both a wiped page and power-up contents.
bool IsFreeHead(MemoryType memory, PageHead head);

// "FL-" or "SR-" followed by n as three decimal digits ("FL-012", "SR-005").
std::string RomLocationTag(MemoryType memory, int n);

struct RomLocation {
    MemoryType memory;
    int number;
    bool operator==(const RomLocation&) const = default;
};
// Reads a tag back: the first two characters name the memory, characters 4 to
// 6 the number. Empty when the text does not start with "FL" or "SR".
std::optional<RomLocation> ParseRomLocationTag(const std::string& text);
