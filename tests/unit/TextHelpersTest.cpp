/*
 * Pins down the edge behaviour of the text helpers: number formatting, lenient number parsing,
 * token splitting and column padding. Most tests walk a table of inputs and expected results and
 * print the input when a row fails. The token parsers shorten the string they are given, so their
 * tests check both the value returned and the text left over.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "model/TextHelpers.h"

namespace {

struct FormatCase {
    const char* name;
    std::function<std::string(long)> format;
    long input;
    const char* expected;
};

TEST(TextHelpers, FixedWidthForms) {
    // Out-of-range input is cut in different ways. The hex and binary forms keep the low digits
    // (ABCDEh gives "BCDE"), Dec2 keeps the first two characters (123 gives "12"), and Dec3 stops
    // at 999.
    const FormatCase cases[] = {
        {"Hex2", Hex2, 0x3C, "3C"},
        {"Hex2", Hex2, -1, "FF"},
        {"Hex3", Hex3, 0x1E, "01E"},
        {"Hex3", Hex3, 0x1000, "000"},
        {"Hex4", Hex4, 0xABCDE, "BCDE"},
        {"Hex5", Hex5, 0xFE000, "FE000"},
        {"Hex5", Hex5, 0x100000, "00000"},
        {"DecStr", DecStr, -42, "-42"},
        {"DecStr", DecStr, 1234567, "1234567"},
        {"Dec2", Dec2, 7, "07"},
        {"Dec2", Dec2, 42, "42"},
        {"Dec2", Dec2, 123, "12"},
        {"Dec3", Dec3, 5, "005"},
        {"Dec3", Dec3, 42, "042"},
        {"Dec3", Dec3, 254, "254"},
        {"Dec3", Dec3, 999, "999"},
        {"Dec3", Dec3, 1500, "999"},
        {"Bin4", Bin4, 0x1A, "1010"},
        {"Bin8", Bin8, 5, "00000101"},
        {"Bin8", Bin8, 0x1A5, "10100101"},
        {"Bin10", Bin10, 0x3FF, "1111111111"},
        {"Bin10", Bin10, 0xC05, "0000000101"},
        {"Bin10", Bin10, 0x200, "1000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.format(c.input), c.expected) << c.name << "(" << c.input << ")";
}

TEST(TextHelpers, HexDigitAndPrintableChar) {
    EXPECT_EQ(HexDigit(0x2B), 'B');
    EXPECT_EQ(HexDigit(-1), 'F');
    EXPECT_EQ(PrintableChar('~'), '~');
    EXPECT_EQ(PrintableChar(' '), ' ');
    // 127 and 31 lie just outside the printable ASCII range of 32 to 126.
    EXPECT_EQ(PrintableChar(127), '.');
    EXPECT_EQ(PrintableChar(31), '.');
    EXPECT_EQ(PrintableChar(static_cast<char>(0xB2)), '.');
}

TEST(TextHelpers, DecValReadsAsFarAsTheNumberGoes) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"", 0},
        {"  42", 42},
        {"-17", -17},
        {"+8", 8},
        {"123abc", 123},
        {"$1F", 0x1F},
        {"x1f", 0x1F},
        {"X10", 0x10},
        {"0x7FF", 0x7FF},
        {"$FG", 0xF},
        {"abc", 0},
        {"-$10", -16},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(DecVal(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextHelpers, ParseHexTokenConsumesNumberAndItsTerminator) {
    // The one character that ends the number is consumed with it: "2C5  -- comment" keeps one of
    // its two blanks. Leading non-hex characters are skipped, so "SECTOR" loses the S, yields ECh,
    // drops the T and leaves "OR". Without a hex digit the result is -1 and the text ends up
    // empty.
    const struct {
        const char* text;
        int value;
        const char* rest;
    } cases[] = {
        {"80000-87FFF  SECTOR 16", 0x80000, "87FFF  SECTOR 16"},
        {"2C5  -- comment", 0x2C5, " -- comment"},
        {"SECTOR", 0xEC, "OR"},
        {"  $3FF", 0x3FF, ""},
        {"\t\r 1a2b", 0x1A2B, ""},
        {"xyz", -1, ""},
        {"", -1, ""},
        {"   ", -1, ""},
        {"123456789ABCDEF", INT_MAX, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ParseHexToken(text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(text, c.rest) << '"' << c.text << '"';
    }
}

TEST(TextHelpers, ParseHexByteTakesAtMostTwoDigits) {
    const struct {
        const char* text;
        bool ok;
        int value;
        const char* rest;
    } cases[] = {
        {"5", true, 5, ""},      {"  :1020", true, 0x10, "20"}, {"1234", true, 0x12, "34"},
        {"zz a", true, 0xA, ""}, {"fF00", true, 0xFF, "00"},    {"  :-", false, 0, ":-"},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // Starts as the opposite of the expected result, so the check fails if ParseHexByte leaves
        // ok unset.
        bool ok = !c.ok;
        EXPECT_EQ(ParseHexByte(text, ok), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(text, c.rest) << '"' << c.text << '"';
    }
}

TEST(TextHelpers, NextTokenSplitsAtBlanksAndStripsQuotes) {
    // The blank that ends a token is removed with it, whereas a tab stays at the front of the
    // rest, as the "\tnext" case below shows.
    std::string text = "41 \"ABC\" 7";
    EXPECT_EQ(NextToken(text), "41");
    EXPECT_EQ(NextToken(text), "ABC");
    EXPECT_EQ(NextToken(text), "7");
    EXPECT_EQ(text, "");
    EXPECT_EQ(NextToken(text), "");

    // Quotes do not join words; an unclosed quote runs to the next blank or tab.
    text = "\"two words\"";
    EXPECT_EQ(NextToken(text), "two");
    EXPECT_EQ(text, "words\"");
    text = "  'open\tnext";
    EXPECT_EQ(NextToken(text), "open");
    EXPECT_EQ(text, "\tnext");
    // A quote that differs from the open one re-opens quoting and is dropped too.
    text = "\"a'b\"c' d";
    EXPECT_EQ(NextToken(text), "abc");
    EXPECT_EQ(text, "d");
}

TEST(TextHelpers, PadRightLeavesOneSpareColumn) {
    // The result is filled to one column more than the width: "AB" at 5 becomes six characters.
    // Text longer than the width is not cut, and a width of 256 adds nothing.
    EXPECT_EQ(PadRight("AB", 5), "AB    ");
    EXPECT_EQ(PadRight("ABCDE", 5), "ABCDE ");
    EXPECT_EQ(PadRight("ABCDEFG", 5), "ABCDEFG");
    EXPECT_EQ(PadRight("AB", 256), "AB");
    EXPECT_EQ(PadRight("", 0), " ");
}

}  // namespace
