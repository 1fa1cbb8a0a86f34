#pragma once

#include <cstdint>

// The MPSSE command bytes the device link sends. Pin bytes: bit 0 is ADBUS0 or
// ACBUS0; the set commands take a value and a direction byte (1 = output).
namespace mpsse {

inline constexpr std::uint8_t kClockBytesOut = 0x19;  // falling edge, LSB first; length-1 (lo, hi)
inline constexpr std::uint8_t kClockBytesIn = 0x28;   // rising edge, LSB first; length-1 (lo, hi)
inline constexpr std::uint8_t kSetLowByte = 0x80;     // value, direction
inline constexpr std::uint8_t kReadLowByte = 0x81;    // answers 1 byte
inline constexpr std::uint8_t kSetHighByte = 0x82;    // value, direction
inline constexpr std::uint8_t kReadHighByte = 0x83;   // answers 1 byte
inline constexpr std::uint8_t kLoopbackOff = 0x85;
inline constexpr std::uint8_t kClockDivisor = 0x86;  // divisor lo, hi
inline constexpr std::uint8_t kSendImmediate = 0x87;

// JTAG: data driven on the falling edge, TDO sampled on the rising edge, LSB
// first. The TMS commands clock 1..7 bits of their data byte out on TMS while
// bit 7 is held on TDI.
inline constexpr std::uint8_t kClockBytesInOut = 0x39;  // length-1 (lo, hi), then the bytes
inline constexpr std::uint8_t kClockBitsOut = 0x1B;     // bit count-1, then the byte
inline constexpr std::uint8_t kClockBitsInOut = 0x3B;   // bit count-1, then the byte
inline constexpr std::uint8_t kClockTmsOut = 0x4B;      // clock count-1, then the byte
inline constexpr std::uint8_t kClockTmsInOut = 0x6B;    // as 0x4B, answers 1 byte

}  // namespace mpsse
