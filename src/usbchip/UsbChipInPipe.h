#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "device/Clock.h"

// The transmit side of one channel of the chip: the bytes it holds for the
// PC and the bulk-in packets it makes of them.
//
// As FTDI describes its full-speed chips (data sheet, application note
// AN232B-04 on the latency timer): every bulk-in packet is at most 64 bytes and
// starts with two modem-status bytes. The chip sends a full packet as soon as
// it holds 62 bytes. Fewer bytes go out in a short packet only when the MPSSE
// "send immediate" command asked for them, or when the latency timer runs out;
// the timer counts from the last packet sent, and when it runs out the chip
// sends a packet even with nothing but the status bytes in it. Until then the
// chip answers the PC's requests with NAK, so a transfer that asks for more
// than the chip holds waits.
class UsbChipInPipe {
  public:
    static constexpr int kPacketSize = 64;
    static constexpr int kStatusBytes = 2;
    static constexpr int kPayload = kPacketSize - kStatusBytes;
    static constexpr std::uint8_t kDefaultLatencyMs = 16;
    // Modem status: bit 0 always set, CTS and DSR high; line status:
    // transmitter holding register and transmitter empty.
    static constexpr std::uint8_t kModemStatus = 0x31;
    static constexpr std::uint8_t kLineStatus = 0x60;

    explicit UsbChipInPipe(Clock& clock);

    // Bytes the channel produced. sendImmediate: a send immediate ran after
    // the first `flushedBytes` of them, so everything held up to there
    // leaves at once.
    void push(const std::vector<std::uint8_t>& bytes, bool sendImmediate, std::size_t flushedBytes);
    void purge();
    void setLatency(std::uint8_t ms) { latencyMs_ = ms; }
    std::uint8_t latency() const { return latencyMs_; }
    std::size_t held() const { return bytes_.size(); }

    // One bulk-in transfer of up to length bytes (at least one packet): full
    // packets while they fit and the chip holds 62 bytes, ending with a short
    // packet at once when flushed bytes remain, else when the latency timer
    // runs out (waiting on the clock). Returns the bytes transferred.
    std::vector<std::uint8_t> transfer(int length);

  private:
    void sendPacket(std::vector<std::uint8_t>& out, std::size_t payload);

    Clock& clock_;
    std::deque<std::uint8_t> bytes_;
    std::size_t flushed_ = 0;  // leading bytes a send immediate asked for
    std::uint8_t latencyMs_ = kDefaultLatencyMs;
    Clock::TimePoint lastPacket_{};
};
