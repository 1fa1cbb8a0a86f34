/*
 * Scatters the identification text over the spare fields of two CPLD rows, building each row as a
 * 64-byte field C that firmwareRow then reverses into row bits. Fields are merged with OR because
 * neighbouring text bytes share bytes of C, so C has to start as zeros.
 */
#include "sim/SimFirmwareRows.h"

#include <array>
#include <cstdint>

namespace {

using Field = std::array<std::uint8_t, 64>;

void packFirstRow(const std::array<std::uint8_t, kFirmwareTextBytes>& t, Field& c) {
    c[2] |= t[0] >> 4;
    c[3] |= (t[0] & 0x0F) << 4 | t[1] >> 4;
    c[4] |= ((t[1] >> 1) & 0x07) << 5;
    c[20] |= (t[1] & 0x01) << 6;
    for (int k = 2; k <= 8; ++k) {
        // Each C byte takes six bits of one text byte below the last two of the byte before.
        c[k + 18] |= t[k] >> 2;
        c[k + 19] |= (t[k] & 0x03) << 6;
    }
    c[27] |= t[9] >> 2;
    c[46] |= (t[9] & 0x03) << 6;
    for (int k = 10; k <= 26; ++k) {
        c[k + 36] |= t[k] >> 2;
        c[k + 37] |= (t[k] & 0x03) << 6;
    }
    c[63] |= t[27] >> 2;
}

void packSecondRow(const std::array<std::uint8_t, kFirmwareTextBytes>& t, Field& c) {
    c[2] |= (t[27] & 0x03) << 2 | t[28] >> 6;
    c[3] |= (t[28] & 0x3F) << 2 | t[29] >> 6;
    c[4] |= ((t[29] >> 3) & 0x07) << 5;
    c[20] |= (t[29] & 0x07) << 4;
    for (int m = 30; m <= 36; ++m) {
        c[m - 10] |= t[m] >> 4;
        c[m - 9] |= (t[m] & 0x0F) << 4;
    }
    c[27] |= t[37] >> 4;
    c[46] |= (t[37] & 0x0F) << 4;
    for (int m = 38; m <= 53; ++m) {
        c[m + 8] |= t[m] >> 4;
        c[m + 9] |= (t[m] & 0x0F) << 4;
    }
}

}  // namespace

CpldRow firmwareRow(const std::string& text, int row) {
    std::array<std::uint8_t, kFirmwareTextBytes> t{};
    // Text beyond 54 bytes is dropped.
    for (std::size_t i = 0; i < t.size() && i < text.size(); ++i) {
        t[i] = static_cast<std::uint8_t>(text[i]);
    }
    Field c{};
    if (row == 0) {
        packFirstRow(t, c);
    } else {
        packSecondRow(t, c);
    }
    CpldRow bits;
    // A first byte 54h puts 5h into C[2]'s low nibble, which sets row bits 488 and 490.
    for (int k = 0; k < kCpldRowBits; ++k) bits[k] = (c[63 - k / 8] >> (k % 8)) & 1;
    return bits;
}
