/*
 * Maps XSVF command codes to names, giving a marked hex code for those without one.
 */
#include "jtag/XsvfCommands.h"

#include <array>
#include <string_view>

#include "model/TextHelpers.h"

namespace xsvf {

namespace {

// Codes 0..23; empty for the reserved ones.
constexpr std::array<std::string_view, kLastCode + 1> kNames = {
    "XCOMPLETE", "XTDOMASK", "XSIR",         "XSDR",    "XRUNTEST", "",      "",         "XREPEAT",
    "XSDRSIZE",  "XSDRTDO",  "XSETSDRMASKS", "XSDRINC", "XSDRB",    "XSDRC", "XSDRE",    "XSDRTDOB",
    "XSDRTDOC",  "XSDRTDOE", "XSTATE",       "XENDIR",  "XENDDR",   "XSIR2", "XCOMMENT", "XWAIT",
};

}  // namespace

std::string CommandName(std::uint8_t code) {
    // This test must precede the table lookup, which covers codes 0..23 only: 24 gives X_ILLEGAL
    // $18, while 5 has an empty entry and gives RESERVED $05.
    if (code > kLastCode) return "X_ILLEGAL $" + Hex2(code);
    if (kNames[code].empty()) return "RESERVED $" + Hex2(code);
    return std::string(kNames[code]);
}

}  // namespace xsvf
