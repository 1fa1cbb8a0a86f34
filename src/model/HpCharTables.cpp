#include "model/HpCharTables.h"

#include <array>

namespace {

// Display character set, indexed by the 6-bit code. Code 3Ah shows as B2h.
constexpr std::array<unsigned char, 64> kLcdChars = {
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',  'K', 'L',  'M', 'N', 'O',  // 00-0F
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',  '[', '\\', ']', '^', '_',  // 10-1F
    ' ', '|', '"', '#', '$', '%', '&', '`', '<', '>', '*',  '+', '{',  '-', '}', '/',  // 20-2F
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0xB2, ',', '<',  '=', '>', '?',  // 30-3F
};

// User-code characters 00h to 1Fh; 20h to 7Ah and 7Ch stand for themselves.
constexpr std::array<unsigned char, 32> kHpControlChars = {
    0x04, 0x78, 0x78, 0x1B, 0xE0, 0xE1, 0xE2, 0x19,  // 00-07
    0x7F, 0xE5, 0x04, 0x4C, 0xE6, 0x17, 0xE7, 0xE8,  // 08-0F
    0xE9, 0xEA, 0xEB, 0x8F, 0x86, 0x8E, 0x84, 0x99,  // 10-17
    0x94, 0x9A, 0x81, 0x92, 0x91, 0xD8, 0x9C, 0xB2,  // 18-1F
};

// User-code characters 7Bh to 7Fh; 7Ch stands for itself.
constexpr std::array<unsigned char, 5> kHpHighChars = {0xE3, 0x7C, 0x1A, 0xE4, 0xC3};

}  // namespace

char LcdCharToText(unsigned code) {
    return static_cast<char>(kLcdChars[code & 0x3F]);
}

char HpCharToText(unsigned code) {
    const unsigned c = code & 0x7F;
    if (c < 0x20) return static_cast<char>(kHpControlChars[c]);
    if (c >= 0x7B) return static_cast<char>(kHpHighChars[c - 0x7B]);
    return static_cast<char>(c);
}
