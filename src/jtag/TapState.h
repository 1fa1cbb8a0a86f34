#pragma once

#include <cstdint>
#include <string>

// The JTAG TAP controller states, numbered as in XSVF files (XSTATE, XWAIT).
namespace tap {

inline constexpr std::uint8_t kReset = 0;
inline constexpr std::uint8_t kIdle = 1;  // Run-Test/Idle
inline constexpr std::uint8_t kDrSelect = 2;
inline constexpr std::uint8_t kDrCapture = 3;
inline constexpr std::uint8_t kDrShift = 4;
inline constexpr std::uint8_t kDrExit1 = 5;
inline constexpr std::uint8_t kDrPause = 6;
inline constexpr std::uint8_t kDrExit2 = 7;
inline constexpr std::uint8_t kDrUpdate = 8;
inline constexpr std::uint8_t kIrSelect = 9;
inline constexpr std::uint8_t kIrCapture = 10;
inline constexpr std::uint8_t kIrShift = 11;
inline constexpr std::uint8_t kIrExit1 = 12;
inline constexpr std::uint8_t kIrPause = 13;
inline constexpr std::uint8_t kIrExit2 = 14;
inline constexpr std::uint8_t kIrUpdate = 15;

inline constexpr int kStateCount = 16;
// The controller's state is not known; every value above 15 means this.
inline constexpr std::uint8_t kUnknown = 255;

constexpr bool IsKnown(std::uint8_t state) {
    return state < kStateCount;
}

// The state's name as trace lines show it, padded with blanks to 12
// characters; "UNKNOWN" for values above 15.
std::string StateName(std::uint8_t state);

}  // namespace tap
