#include <gtest/gtest.h>

#include "model/Cp1252.h"

namespace {

using namespace std::string_view_literals;

struct CodeCase {
    unsigned char byte;
    std::string_view utf8;
};

TEST(Cp1252, DecodesEveryRegionOfTheCodePage) {
    // Plain ASCII, the euro sign, the five undefined codes kept as C1 code
    // points, the last code of the 80h-9Fh block, and the Latin-1 half.
    const CodeCase cases[] = {
        {0x00, "\0"sv},         {0x41, "A"},        {0x7F, "\x7F"},
        {0x80, "\xE2\x82\xAC"}, {0x81, "\xC2\x81"}, {0x86, "\xE2\x80\xA0"},
        {0x8D, "\xC2\x8D"},     {0x8F, "\xC2\x8F"}, {0x90, "\xC2\x90"},
        {0x9D, "\xC2\x9D"},     {0x9F, "\xC5\xB8"}, {0xA0, "\xC2\xA0"},
        {0xB2, "\xC2\xB2"},     {0xE0, "\xC3\xA0"}, {0xFF, "\xC3\xBF"},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1252ToUtf8(byte), c.utf8) << "byte " << int(c.byte);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), byte) << "byte " << int(c.byte);
    }
}

TEST(Cp1252, EveryByteStringSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
    EXPECT_EQ(Cp1252ToUtf8("XROM 1C-2D"), "XROM 1C-2D");
}

TEST(Cp1252, UnmappableAndMalformedInputBecomesQuestionMarks) {
    const struct {
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        {"\xE2\x82\xAC!", "\x80!"},    // euro sign: in the code page
        {"\xCE\xA9", "?"},             // Greek capital omega: not in the code page
        {"\xF0\x9F\x98\x80!", "?!"},   // four-byte sequence outside the code page
        {"\xC2\x85", "?"},             // C1 control the code page gives a glyph to
        {"\x80z", "?z"},               // stray continuation byte
        {"\xC3", "?"},                 // truncated at the end
        {"\xC3z", "?z"},               // lead byte without its continuation
        {"\xC0\x81", "??"},            // overlong encoding of 01h
        {"\xED\xA0\x80", "???"},       // UTF-16 surrogate
        {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
        {"\xFF", "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

}  // namespace
