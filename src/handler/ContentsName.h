#pragma once

#include <cstdint>
#include <span>
#include <string>

// How the contents list names a ROM from the few words it reads of the page,
// rather than from a whole image: the first FAT entry and at most 20 words at
// or below it.

inline constexpr const char* kNoNameFound = "[NO NAME FOUND]";
inline constexpr const char* kNameInOtherPage = "IN OTHER PAGE";
// Words read for a name.
inline constexpr int kNameWords = 20;

// The first FAT entry's page offset: address bits 8-15 in the low byte of hi,
// bits 0-7 in the low byte of lo. Above 0xFFF it lies in another page.
std::uint32_t FirstEntryOffset(std::uint16_t hi, std::uint16_t lo);
// Bit 9 of the entry's first word marks a user-code program.
bool IsUserCodeEntry(std::uint16_t hi);

// A user-code program's global label from the 20 words at its entry: a line
// start 0x1Cx, then at +2 a text byte 0xFn whose n-1 characters follow from
// +4. Gives LBL "<label>" (User Code), or the no-name text when either mark
// is missing.
std::string ListedUserCodeName(std::span<const std::uint16_t, kNameWords> words);

// An MCODE name stored backwards below its entry: `below` holds the words up
// to entry-1 (its last element), at most 20 of them; fewer only where the page
// starts less than 20 words below the entry at address 0. The characters are
// taken from the top down; the name ends on a word with bit 7 set. A zero word,
// a word above 0x3FF, or running out of words gives the no-name text; so does
// an end mark on the 20th word, which leaves a name at most 19 characters long.
std::string ListedMcodeName(std::span<const std::uint16_t> below);
