#pragma once

#include <string>
#include <string_view>

// How a user-code (FOCAL) program byte is listed: the name text shown for it
// and the kind of operand bytes that follow it in the same program line.
enum class FocalArgument {
    None = 0,           // one-byte function, short label, short RCL/STO
    Register = 1,       // one register or number byte, bit 7 for IND
    Xrom = 2,           // one byte: low bits of the XROM and function numbers
    ShortGoto = 3,      // one byte of jump distance
    GlobalLabel = 4,    // global label or END: two bytes, then text
    LongGotoXeq = 5,    // two bytes, the second the label number
    Text = 6,           // as many characters as the low nibble says
    AlphaGotoXeq = 7,   // a text byte, then its characters
    IndirectGoXeq = 8,  // one byte: bit 7 XEQ, else GTO, then the register
    Digit = 9,          // number entry; continues up to the next line start
};

struct FocalByte {
    std::string_view name;  // Windows-1252, up to 10 characters
    FocalArgument argument;
};

FocalByte FocalByteInfo(unsigned byte);  // byte & 0xFF

// A register or number operand of a program line (bit 7 ignored): "05",
// "100  ", "A (102)", "X (3)".
std::string OperandText(unsigned byte);
