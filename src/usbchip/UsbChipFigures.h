#pragma once

#include <chrono>
#include <cstdint>

// Every figure the emulated FT2232C's timing and buffers rest on, with where
// it comes from.
namespace usbchip {

// FT2232C data sheet (DS2232C), "Features" and the block diagram: each
// channel has a 384-byte receive buffer (host to chip) and a 128-byte
// transmit buffer (chip to host). When the transmit buffer is full the MPSSE
// stops taking commands; the receive buffer then fills and the chip answers
// further OUT packets with NAK.
inline constexpr std::size_t kReceiveBufferBytes = 384;
inline constexpr std::size_t kTransmitBufferBytes = 128;

// USB 2.0, section 5.8.3: a full-speed bulk endpoint's packets are at
// most 64 bytes (the chip's wMaxPacketSize). FTDI AN232B-04 ("Data
// Throughput, Latency and Handshaking"): every IN packet starts with two
// modem-status bytes, so it carries at most 62 data bytes; the chip sends a
// packet as soon as it holds 62 bytes, and fewer only when the latency timer
// runs out or a send immediate (AN_108, opcode 0x87) asked for them.
inline constexpr int kPacketBytes = 64;
inline constexpr int kStatusBytes = 2;
inline constexpr int kPacketPayload = kPacketBytes - kStatusBytes;

// USB 2.0, section 5.8.4 (table 5-9): at most 19 bulk transactions of
// 64 bytes fit into one 1 ms full-speed frame. The emulated bus gives every
// frame 19 slots of one packet each, shared by all endpoints.
inline constexpr auto kFrame = std::chrono::microseconds(1000);
inline constexpr int kSlotsPerFrame = 19;
inline constexpr auto kSlot = std::chrono::nanoseconds(1'000'000 / kSlotsPerFrame);

// AN232B-04: the latency timer runs from 1 to 255 ms, 16 ms after a reset.
inline constexpr std::uint8_t kDefaultLatencyMs = 16;

// AN_108, "Clock Divisor": the FT2232C's MPSSE clock is 12 MHz / ((1 +
// divisor) x 2); one bit takes 2 x (divisor + 1) periods of the 12 MHz
// master clock.
inline constexpr double kMasterClockHz = 12e6;

// Linux's usbfs refuses a transfer larger than its memory limit
// (usbfs_memory_mb, 16 MiB by default) with ENOMEM.
inline constexpr int kLargestTransfer = 16 * 1024 * 1024;

}  // namespace usbchip
