#pragma once

#include <array>
#include <cstdint>
#include <string>

// The firmware's identification text, 54 bytes packed by the firmware into
// spare fields of the CPLD rows 13Ah and 13Bh. Each row is read as 507 bits
// into a 64-byte field C, byte 0 holding the row's most significant bits.
//
// Row 13Ah gives bytes 0..26 and the top 6 bits of byte 27 (each byte's
// fields from its most significant bits down):
//   0: C[2] low nibble, C[3] high nibble
//   1: C[3] low nibble, C[4] bits 7..5, C[20] bit 6
//   2..8: C[k+18] bits 5..0, C[k+19] bits 7..6
//   9: C[27] bits 5..0, C[46] bits 7..6
//   10..26: C[k+36] bits 5..0, C[k+37] bits 7..6
//   27 (bits 7..2): C[63] bits 5..0
// Row 13Bh gives the rest:
//   27 (bits 1..0): C[2] bits 3..2
//   28: C[2] bits 1..0, C[3] bits 7..2
//   29: C[3] bits 1..0, C[4] bits 7..5, C[20] bits 6..4
//   30..36: C[m-10] low nibble, C[m-9] high nibble
//   37: C[27] low nibble, C[46] high nibble
//   38..53: C[m+8] low nibble, C[m+9] high nibble
namespace cpldtext {

inline constexpr int kTextBytes = 54;
inline constexpr int kRowBytes = 64;
inline constexpr std::uint16_t kFirstRow = 0x13A;
inline constexpr std::uint16_t kSecondRow = 0x13B;

using Text = std::array<std::uint8_t, kTextBytes>;
using Row = std::array<std::uint8_t, kRowBytes>;

// Sets bytes 0..27 of text from row 13Ah (byte 27 only its top 6 bits).
void ExtractFirstRow(const Row& c, Text& text);
// Adds the low 2 bits of byte 27 and sets bytes 28..53 from row 13Bh.
void ExtractSecondRow(const Row& c, Text& text);

// Every byte, codes outside 32..126 shown as '.' (the window's report).
std::string Shown(const Text& text);
// Only the bytes with codes 32..126, in order (the status bar's text).
std::string Printable(const Text& text);

}  // namespace cpldtext
