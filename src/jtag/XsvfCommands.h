#pragma once

#include <cstdint>
#include <string>

// Command codes of XSVF files: one command byte, then its arguments. Numbers
// of 4 bytes (XRUNTEST, XSDRSIZE, XWAIT's time) come most significant first.
namespace xsvf {

inline constexpr std::uint8_t kComplete = 0;
inline constexpr std::uint8_t kTdoMask = 1;
inline constexpr std::uint8_t kSir = 2;
inline constexpr std::uint8_t kSdr = 3;
inline constexpr std::uint8_t kRunTest = 4;
inline constexpr std::uint8_t kRepeat = 7;
inline constexpr std::uint8_t kSdrSize = 8;
inline constexpr std::uint8_t kSdrTdo = 9;
inline constexpr std::uint8_t kState = 18;
inline constexpr std::uint8_t kEndIr = 19;
inline constexpr std::uint8_t kEndDr = 20;
inline constexpr std::uint8_t kWait = 23;
inline constexpr std::uint8_t kLastCode = kWait;

// The command's name ("XSDRTDO"); reserved codes give "RESERVED $05",
// codes above 23 "X_ILLEGAL $" and the code.
std::string CommandName(std::uint8_t code);

}  // namespace xsvf
