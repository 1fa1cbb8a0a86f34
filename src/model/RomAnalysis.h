#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/RomImage.h"

// What the words of an HP-41 ROM page mean. Offsets are word offsets in the
// page (0x000..0xFFF); each word carries 10 significant bits.
//
//   0x000          XROM number
//   0x001          function count n
//   0x002..        function address table (FAT): n entries of two words,
//                  closed by two zero words
//   0xFF4..0xFFA   interrupt entry points (Pause, Program, Sleep, OFF,
//                  Service, ON, MemLost)
//   0xFFB..0xFFE   revision, four display characters
//   0xFFF          checksum
//
// Every function here is pure and accepts any image: anomalies show up in the
// results, never as errors.

// Page offsets of the fixed words.
inline constexpr std::uint16_t XromWord = 0x000;
inline constexpr std::uint16_t FunctionCountWord = 0x001;
inline constexpr std::uint16_t FatStartWord = 0x002;
inline constexpr std::uint16_t ChecksumWord = 0xFFF;

std::uint16_t XromNumber(const RomImage& image);
std::uint16_t FunctionCount(const RomImage& image);

// One FAT entry. The first word holds address bits 8-15 in its bits 0-7 and
// the user-code flag in bit 9; the second word holds address bits 0-7 in its
// bits 0-7. The address is relative to the page start: above 0xFFF it points
// into another page.
struct RomFatEntry {
    std::uint16_t address = 0;
    bool isUserCode = false;
    bool operator==(const RomFatEntry&) const = default;
};
// Entry k (from 0) from words 2+2k and 3+2k; words beyond the page read as 0.
RomFatEntry FatEntry(const RomImage& image, int k);

struct FunctionName {
    std::string text;  // Windows-1252
    bool valid = false;
};

// An MCODE name is stored backwards below the entry: entry-1 holds the first
// character, and bit 7 marks the word with the last one. The scan stops on
// that mark (valid), or invalid on a zero word, a word above 0x3FF, or after
// word 0x000. An entry of 0 or beyond the page has no name in this page.
FunctionName McodeFunctionName(const RomImage& image, std::uint16_t entry);

// The characters of the global label a user-code program starts with: the
// entry word must be a line start of byte 0xCx (0x1C0..0x1CF), the word at
// entry+2 a text byte 0xFn (0x0F0..0x0FF); the n-1 characters follow from
// entry+4. A label running past the page end is cut there.
FunctionName UserCodeLabel(const RomImage& image, std::uint16_t entry);
// The label as the listings show it: LBL "<label>" (User Code).
FunctionName UserCodeFunctionName(const RomImage& image, std::uint16_t entry);

// The name of the first function (FAT entry 0), which names the ROM.
enum class RomNameKind {
    Mcode,              // an MCODE entry inside the page; see name.valid
    UserCode,           // a user-code entry inside the page; see name.valid
    McodeOtherPage,     // an MCODE entry below 2 or above 0xFFF
    UserCodeOtherPage,  // a user-code entry above 0xFFF
};
struct RomName {
    RomNameKind kind = RomNameKind::Mcode;
    FunctionName name;  // empty unless kind is Mcode or UserCode
};
RomName FirstFunctionName(const RomImage& image);

// The display characters of words 0xFFE, 0xFFD, "-", 0xFFC, 0xFFB ("1C-2D").
std::string RomRevision(const RomImage& image);

// The 10-bit checksum over words 0x000..0xFFE: the stored values are added
// unmasked with an end-around carry, and the result is the two's complement.
std::uint16_t RomChecksum(const RomImage& image);
// True when word 0xFFF holds the checksum.
bool ChecksumOk(const RomImage& image);

// Words of the page whose low 10 bits are zero.
int CountNops(const RomImage& image);

// Appends the ROM information report, 14 lines, to `lines`.
void RomInfoReport(const RomImage& image, std::vector<std::string>& lines);
