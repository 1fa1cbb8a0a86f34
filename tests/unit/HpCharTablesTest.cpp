/*
 * Checks two character decoders against tables of input code and expected output byte. Both tables
 * mix plain codes with codes that have higher bits set, so a decoder that stops masking its input
 * fails here.
 */
#include <gtest/gtest.h>

#include "model/HpCharTables.h"

namespace {

struct CharCase {
    unsigned code;
    unsigned char text;
};

TEST(HpCharTables, LcdCharactersUseTheLowSixBits) {
    const CharCase cases[] = {
        {0x00, '@'}, {0x01, 'A'},  {0x1A, 'Z'},  {0x1C, '\\'},  {0x1F, '_'}, {0x20, ' '},
        {0x21, '|'}, {0x27, '`'},  {0x28, '<'},  {0x29, '>'},   {0x2C, '{'}, {0x2E, '}'},
        {0x2F, '/'}, {0x30, '0'},  {0x39, '9'},  {0x3A, 0xB2},  {0x3B, ','}, {0x3C, '<'},
        {0x3F, '?'}, {0x081, 'A'}, {0x3C3, 'C'}, {0xFFFF, '?'},
    };
    for (const auto& c : cases) {
        // The cast keeps bytes from 0x80 up, such as 0xB2 for code 0x3A, from turning negative
        // where char is signed and then comparing unequal.
        EXPECT_EQ(static_cast<unsigned char>(LcdCharToText(c.code)), c.text)
            << "code " << std::hex << c.code;
    }
}

TEST(HpCharTables, UserCodeCharactersUseTheLowSevenBits) {
    // 0xC1 masked with 0x7F is 0x41, hence 'A' again; 0x80 masks to 0x00 and gives that entry's
    // 0x04.
    const CharCase cases[] = {
        {0x00, 0x04}, {0x01, 0x78}, {0x03, 0x1B}, {0x04, 0xE0}, {0x0B, 0x4C}, {0x0D, 0x17},
        {0x13, 0x8F}, {0x14, 0x86}, {0x1A, 0x81}, {0x1D, 0xD8}, {0x1F, 0xB2}, {0x20, ' '},
        {0x41, 'A'},  {0x7A, 'z'},  {0x7B, 0xE3}, {0x7C, '|'},  {0x7D, 0x1A}, {0x7E, 0xE4},
        {0x7F, 0xC3}, {0xC1, 'A'},  {0x80, 0x04}, {0xFF, 0xC3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<unsigned char>(HpCharToText(c.code)), c.text)
            << "code " << std::hex << c.code;
    }
}

}  // namespace
