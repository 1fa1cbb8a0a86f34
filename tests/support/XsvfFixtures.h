#pragma once

#include <string>

// Small XSVF files for the window and command tests. Each resets the TAP,
// selects IDCODE (01h, 5 bits) and compares the 32-bit ID with the simulated
// CPLD's 0495B093h under the ID mask (bits 27..16, 15 and 0).
namespace xsvffixture {

// Ends with XCOMPLETE; the compare matches.
inline std::string IdCheck() {
    return std::string(
        "\x12\x00"              // XSTATE Test-Logic-Reset
        "\x12\x01"              // XSTATE Run-Test/Idle
        "\x02\x05\x01"          // XSIR 5 bits: IDCODE
        "\x08\x00\x00\x00\x20"  // XSDRSIZE 32
        "\x01\x0F\xFF\x80\x01"  // XTDOMASK
        "\x09\x00\x00\x00\x00"  // XSDRTDO: TDI 0,
        "\x04\x95\xB0\x93"      //   expected ID
        "\x00",                 // XCOMPLETE
        27);
}

// The same with an expected ID the CPLD does not have and no retries: the
// compare fails and the run with it.
inline std::string WrongId() {
    std::string bytes = IdCheck();
    bytes[22] = '\x05';
    return bytes;
}

}  // namespace xsvffixture
