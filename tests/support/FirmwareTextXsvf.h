#pragma once

#include <cstdint>
#include <string>

// An XSVF file written for the simulated CPLD that gives it a new firmware
// text. In order it
//  - resets the TAP and checks IDCODE (all 32 bits against idCode),
//  - loads the free register (instruction 02h) with a shift that ends in
//    Pause-DR and reads it back, so Update-DR must take a register from Pause,
//  - enters programming mode (09h) and programs rows 13Ah and 13Bh with text
//    (0Ah, each shift ending in Pause-DR, then Update-DR),
//  - reads both rows back with compares (0Ch), each read's Update-DR
//    selecting the next row. Row shifts end in Run-Test/Idle and no shift
//    goes on from Pause-DR: players differ in the path they take from
//    Pause-DR (some pass Capture-DR and Update-DR on their way), and the
//    row register's Capture and Update would select another row,
//  - leaves programming mode (0Dh, 10h, Test-Logic-Reset).
//
// It uses only commands every common player knows (XCOMPLETE, XTDOMASK, XSIR,
// XRUNTEST, XREPEAT, XSDRSIZE, XSDRTDO, XSTATE to Test-Logic-Reset and
// Run-Test/Idle, XENDIR, XENDDR, XWAIT in Run-Test/Idle), follows every
// XSDRSIZE with an XTDOMASK, and sets every run parameter it relies on,
// since players keep them from the file before.
namespace xsvffixture {

inline constexpr const char* kFirmwareTextV11 = "Tarvel firmware V1.1 (test)";
// The file made with kFirmwareTextV11, under tests/data.
inline constexpr const char* kFirmwareTextXsvfFile = "tests/data/firmware-text-v1.1.xsvf";

std::string FirmwareTextXsvf(const std::string& text, std::uint32_t idCode = 0x0495B093);

}  // namespace xsvffixture
