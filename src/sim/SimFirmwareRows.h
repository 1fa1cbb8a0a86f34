#pragma once

#include <bitset>
#include <string>

// The two rows of the CPLD that carry the firmware's identification text, as
// the row read instruction shifts them out (bit 0 first).
//
// The text is 54 bytes (shorter texts are padded with 0). The firmware packs
// it into the rows' spare fields: seeing row bit k as bit k mod 8 of byte
// 63 - k div 8 of a 64-byte field C,
//   row 13Ah holds bytes 0..26 and the top 6 bits of byte 27,
//     0: C[2] low nibble, C[3] high nibble
//     1: C[3] low nibble, C[4] bits 7..5, C[20] bit 6
//     2..8: C[k+18] bits 5..0, C[k+19] bits 7..6
//     9: C[27] bits 5..0, C[46] bits 7..6
//     10..26: C[k+36] bits 5..0, C[k+37] bits 7..6
//     27 (bits 7..2): C[63] bits 5..0
//   row 13Bh holds the rest,
//     27 (bits 1..0): C[2] bits 3..2
//     28: C[2] bits 1..0, C[3] bits 7..2
//     29: C[3] bits 1..0, C[4] bits 7..5, C[20] bits 6..4
//     30..36: C[m-10] low nibble, C[m-9] high nibble
//     37: C[27] low nibble, C[46] high nibble
//     38..53: C[m+8] low nibble, C[m+9] high nibble
// (each byte's fields listed from its most significant bits down).
inline constexpr int kCpldRowBits = 507;
inline constexpr int kFirmwareTextBytes = 54;
inline constexpr unsigned kFirstFirmwareRow = 0x13A;

using CpldRow = std::bitset<kCpldRowBits>;

// row: 0 for 13Ah, 1 for 13Bh.
CpldRow firmwareRow(const std::string& text, int row);
