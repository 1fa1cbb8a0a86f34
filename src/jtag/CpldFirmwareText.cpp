/*
 * Unpacks the firmware's text from two row captures and turns it into strings. ExtractFirstRow
 * must run before ExtractSecondRow on the same Text, because the first assigns byte 27 and the
 * second ORs its low two bits in.
 */
#include "jtag/CpldFirmwareText.h"

#include "model/TextHelpers.h"

namespace cpldtext {

namespace {

std::uint8_t Byte(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

void ExtractFirstRow(const Row& c, Text& t) {
    t[0] = Byte((c[2] & 0x0F) * 16 + (c[3] & 0xF0) / 16);
    // The masked fields land on disjoint bits, so adding them cannot carry: C[3] = 34h, C[4] = A0h
    // and C[20] = 40h give 64 + 10 + 1 = 75, 'K'.
    t[1] = Byte((c[3] & 0x0F) * 16 + (c[4] & 0xE0) / 16 + (c[20] & 0x40) / 64);
    for (int k = 2; k <= 8; ++k) t[k] = Byte((c[k + 18] & 0x3F) * 4 + (c[k + 19] & 0xC0) / 64);
    t[9] = Byte((c[27] & 0x3F) * 4 + (c[46] & 0xC0) / 64);
    for (int k = 10; k <= 26; ++k) t[k] = Byte((c[k + 36] & 0x3F) * 4 + (c[k + 37] & 0xC0) / 64);
    t[27] = Byte((c[63] & 0x3F) * 4);
}

void ExtractSecondRow(const Row& c, Text& t) {
    t[27] = Byte(t[27] | (c[2] & 0x0C) / 4);
    t[28] = Byte((c[2] & 0x03) * 64 + (c[3] & 0xFC) / 4);
    t[29] = Byte((c[3] & 0x03) * 64 + (c[4] & 0xE0) / 4 + (c[20] & 0x70) / 16);
    for (int m = 30; m <= 36; ++m) t[m] = Byte((c[m - 10] & 0x0F) * 16 + (c[m - 9] & 0xF0) / 16);
    t[37] = Byte((c[27] & 0x0F) * 16 + (c[46] & 0xF0) / 16);
    for (int m = 38; m <= 53; ++m) t[m] = Byte((c[m + 8] & 0x0F) * 16 + (c[m + 9] & 0xF0) / 16);
}

std::string Shown(const Text& text) {
    std::string shown;
    for (std::uint8_t b : text) shown += PrintableChar(static_cast<char>(b));
    return shown;
}

std::string Printable(const Text& text) {
    std::string kept;
    for (std::uint8_t b : text) {
        if (b >= 32 && b <= 126) kept += static_cast<char>(b);
    }
    return kept;
}

}  // namespace cpldtext
