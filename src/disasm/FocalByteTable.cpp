/*
 * Maps every user-code byte to the text that starts its listing line and to the kind of operand
 * that follows. BuildTable joins the short name lists into one table of 256 entries, made on the
 * first lookup and kept until the program ends. FocalByteInfo returns both parts for a byte, and
 * OperandText words the byte that follows when the kind is a register or number.
 */
#include "disasm/FocalByteTable.h"

#include <array>

#include "model/TextHelpers.h"

namespace {

// One-byte functions 40h to 8Fh. 0xAB stands for the less-or-equal sign.
constexpr std::array<std::string_view, 0x50> kOneByteFunctions = {
    "+",
    "-",
    "*",
    "/",
    "X<Y?",
    "X>Y?",
    "X\xABY?",
    "S+",
    "S-",
    "HMS+",
    "HMS-",
    "MOD",
    "%",
    "%CH",
    "P-R",
    "R-P",
    "LN",
    "X^2",
    "SQRT",
    "Y^X",
    "CHS",
    "E^X",
    "LOG",
    "10^X",
    "E^X-1",
    "SIN",
    "COS",
    "TAN",
    "ASIN",
    "ACOS",
    "ATAN",
    "DEC",
    "1/X",
    "ABS",
    "FACT",
    "X#0?",
    "X>0?",
    "LN1+X",
    "X<0?",
    "X=0?",
    "INT",
    "FRC",
    "D-R",
    "R-D",
    "-HMS",
    "-HR",
    "RND",
    "OCT",
    "CLS",
    "X<>Y",
    "PI",
    "CLST",
    "R^",
    "RDN",
    "LASTX",
    "CLX",
    "X=Y?",
    "X#Y?",
    "SIGN",
    "X\xAB"
    "0?",
    "MEAN",
    "SDEV",
    "AVIEW",
    "CLD",
    "DEG",
    "RAD",
    "GRAD",
    "ENTER^",
    "STOP",
    "RTN",
    "BEEP",
    "CLA",
    "ASHF",
    "PSE",
    "CLRG",
    "AOFF",
    "AON",
    "OFF",
    "PROMPT",
    "ADV",
};

// Two-byte register functions 90h to 9Fh.
constexpr std::array<std::string_view, 16> kRegisterFunctions = {
    "RCL  ", "STO  ", "ST+  ", "ST-  ", "ST*  ", "ST/  ", "ISG  ", "DSE  ",
    "VIEW ", "SREG ", "ASTO ", "ARCL ", "FIX  ", "SCI  ", "ENG  ", "TONE "};

// Flag functions A8h to ADh.
constexpr std::array<std::string_view, 6> kFlagFunctions = {"SF   ", "CF   ", "FS?C ",
                                                            "FC?C ", "FS?  ", "FC?  "};

// Bytes 10h to 1Ch, so 1Ah is the point, 1Bh the exponent and 1Ch the sign.
constexpr std::array<std::string_view, 13> kDigitEntry = {"0", "1", "2", "3", "4",  "5", "6",
                                                          "7", "8", "9", ".", " E", "-"};

constexpr std::array<std::string_view, 3> kAlphaGotoXeq = {"GTO  \"", "XEQ  \"", "W    \" "};

// Both arrays are indexed by the byte. The names are owned strings, because many are put together
// from a word and a number.
struct Table {
    std::array<std::string, 256> names;
    std::array<FocalArgument, 256> arguments{};
};

// The ranges below meet without gap or overlap, so each of the 256 bytes is set once; a changed
// range must keep that.
Table BuildTable() {
    Table table;
    const auto set = [&](unsigned byte, std::string name, FocalArgument argument) {
        table.names[byte] = std::move(name);
        table.arguments[byte] = argument;
    };
    set(0x00, "NULL   ", FocalArgument::None);
    // The byte is one above the label: 01h is LBL 00, 0Fh is LBL 14.
    for (unsigned i = 1; i <= 0x0F; ++i) set(i, "LBL  " + Dec2(i - 1), FocalArgument::None);
    for (unsigned i = 0; i < kDigitEntry.size(); ++i)
        set(0x10 + i, std::string(kDigitEntry[i]), FocalArgument::Digit);
    for (unsigned i = 0; i < kAlphaGotoXeq.size(); ++i)
        set(0x1D + i, std::string(kAlphaGotoXeq[i]), FocalArgument::AlphaGotoXeq);
    for (unsigned i = 0; i < 16; ++i) {
        set(0x20 + i, "RCL  " + Dec2(i), FocalArgument::None);
        set(0x30 + i, "STO  " + Dec2(i), FocalArgument::None);
        set(0x90 + i, std::string(kRegisterFunctions[i]), FocalArgument::Register);
    }
    // Byte 51h takes index 11h, X^2, padded to 7 characters. One name in the list is split into
    // two literals, since a hex escape would swallow the 0 after it.
    for (unsigned i = 0; i < kOneByteFunctions.size(); ++i) {
        std::string name(kOneByteFunctions[i]);
        if (name.size() < 7) name.resize(7, ' ');
        set(0x40 + i, name, FocalArgument::None);
    }
    for (unsigned i = 0xA0; i <= 0xA7; ++i) set(i, "XROM ", FocalArgument::Xrom);
    for (unsigned i = 0; i < kFlagFunctions.size(); ++i)
        set(0xA8 + i, std::string(kFlagFunctions[i]), FocalArgument::Register);
    set(0xAE, "", FocalArgument::IndirectGoXeq);
    set(0xAF, "SPARE  ", FocalArgument::Register);
    set(0xB0, "SPARE  ", FocalArgument::Register);
    // B1h is GTO 00 and BFh is GTO 14.
    for (unsigned i = 0xB1; i <= 0xBF; ++i)
        set(i, "GTO  " + Dec2(i - 0xB1), FocalArgument::ShortGoto);
    for (unsigned i = 0xC0; i <= 0xCD; ++i) set(i, "LBL  \"", FocalArgument::GlobalLabel);
    set(0xCE, "X<>  ", FocalArgument::Register);
    set(0xCF, "LBL  ", FocalArgument::Register);
    for (unsigned i = 0xD0; i <= 0xDF; ++i) set(i, "GTO  ", FocalArgument::LongGotoXeq);
    for (unsigned i = 0xE0; i <= 0xEF; ++i) set(i, "XEQ  ", FocalArgument::LongGotoXeq);
    set(0xF0, "TEXT0", FocalArgument::Text);
    // Only the opening quote; the length is in the byte's low nibble, so F3h has three characters.
    for (unsigned i = 0xF1; i <= 0xFF; ++i) set(i, "\"", FocalArgument::Text);
    return table;
}

constexpr std::string_view kLetterRegisters = "ABCDEFGHIJ";
// Registers 112 to 127; the number in brackets is the index here.
constexpr std::array<std::string_view, 16> kStackRegisters = {
    "T (0)", "Z (1)", "Y (2)",  "X (3)",  "L (4)",  "M (5)",  "N (6)",  "O (7)",
    "P (8)", "Q (9)", "+ (10)", "a (11)", "b (12)", "c (13)", "d (14)", "e (15)"};

}  // namespace

FocalByte FocalByteInfo(unsigned byte) {
    // Built once and never changed, so the name views handed out stay valid while the program
    // runs.
    static const Table table = BuildTable();
    const unsigned b = byte & 0xFF;
    return {table.names[b], table.arguments[b]};
}

std::string OperandText(unsigned byte) {
    // Bit 7 marks an indirect operand and is dropped: 85h gives "05", as 05h does.
    const unsigned r = byte & 0x7F;
    if (r <= 99) return Dec2(r);
    if (r <= 101) return DecStr(r) + "  ";
    if (r <= 111) return std::string(1, kLetterRegisters[r - 102]) + " (" + DecStr(r) + ")";
    // r is at most 127, so the index stays within 0 to 15; 115 gives "X (3)".
    return std::string(kStackRegisters[r - 112]);
}
