/*
 * Classifies a page by its first 16 words and converts memory types, addresses and ROM locations
 * to and from text. The tests build on each other: the random test rules out an erased head first,
 * and the free test is the erased test for FLASH.
 */
#include "model/MemoryMap.h"

#include <algorithm>

#include "model/TextHelpers.h"

namespace {

// A cell value with any of bits 10..15 set is never an HP-41 word.
constexpr std::uint16_t NonHpWordBits = 0xFC00;

bool IsHpWord(std::uint16_t word) {
    return (word & NonHpWordBits) == 0;
}

}  // namespace

MemoryType MemoryTypeFromValue(int value) {
    return value == 1 ? MemoryType::Sram : MemoryType::Flash;
}

std::string MemoryTypeName(MemoryType memory) {
    return memory == MemoryType::Sram ? "SRAM" : "FLASH";
}

std::string AddressText(std::uint32_t address) {
    return "$" + Hex5(address);
}

bool IsEmptyHead(PageHead head) {
    return std::all_of(head.begin(), head.end(), [](std::uint16_t w) { return w == ErasedWord; });
}

bool IsRandomHead(PageHead head) {
    return !IsEmptyHead(head) &&
           std::any_of(head.begin(), head.end(), [](std::uint16_t w) { return !IsHpWord(w); });
}

bool IsFreeHead(MemoryType memory, PageHead head) {
    if (memory != MemoryType::Sram) return IsEmptyHead(head);
    // A single word below 0x400 makes the page occupied, so an SRAM head of zeros is not free.
    return std::none_of(head.begin(), head.end(), IsHpWord);
}

std::string RomLocationTag(MemoryType memory, int n) {
    return (memory == MemoryType::Sram ? "SR-" : "FL-") + Dec3(n);
}

std::optional<RomLocation> ParseRomLocationTag(const std::string& text) {
    const std::string prefix = text.substr(0, 2);
    if (prefix != "FL" && prefix != "SR") return std::nullopt;
    // The third character is skipped unchecked: "SR-005" passes "005" on, and a text of three
    // characters or fewer gives number 0.
    const int number = text.size() > 3 ? DecVal(text.substr(3, 3)) : 0;
    return RomLocation{prefix == "SR" ? MemoryType::Sram : MemoryType::Flash, number};
}
