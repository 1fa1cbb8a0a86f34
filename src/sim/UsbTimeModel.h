#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "sim/SimFlashTimes.h"

// Estimates how long the traffic through the simulator would take on real
// hardware, so benchmarks can compare workflows. It never delays anything;
// the simulated FLASH chip sees the time it gives each command.
//
// The model follows the controller as its data sheet (FT2232C) and FTDI's
// application notes on the MPSSE (AN2232C-01) and on latency and throughput
// (AN232B-03, AN232B-04) describe it:
// - Full-speed USB carries about 1.2 MB/s in both directions together. A
//   write's bytes arrive at that rate into the channel's 384-byte receive
//   buffer; the host can never be more than that far ahead of the MPSSE.
// - The MPSSE runs each command as soon as its last byte is in and the
//   command before it is done, so shifting overlaps the transfer of the bytes
//   behind it. A command's bytes leave the buffer when it is done. Pin sets
//   and reads take no time of their own; shifting takes 2 x (divisor + 1)
//   periods of the 12 MHz master clock per bit.
// - A write without reply returns to the host once its last byte is in the
//   buffer; the MPSSE goes on with what it holds while the next write's bytes
//   queue behind.
// - Reply bytes go back in 64-byte packets, two of them modem status: a full
//   packet leaves as soon as it fills; the last partial one leaves when a
//   0x87 (send immediate) after it runs, else when the latency timer expires.
//   The driver keeps reading, so the 128-byte transmit buffer never fills.
// - The host sees a reply one turnaround (a 1 ms USB frame) after its last
//   packet left; only then does it send its next write.
// - The FLASH's embedded operations run beside all this; the time they end
//   counts when nothing waited for them.
class UsbTimeModel {
  public:
    static constexpr double kTurnaroundSeconds = 0.001;
    static constexpr std::uint32_t kPacketBytes = 64;
    static constexpr std::uint32_t kPacketPayloadBytes = 62;
    static constexpr double kBytesPerSecond = 1.2e6;
    static constexpr std::uint32_t kReceiveBufferBytes = 384;
    // The FLASH's typical embedded-operation times.
    static constexpr double kWordProgramSeconds = kTypicalFlashTimes.programUs * 1e-6;
    static constexpr double kSectorEraseSeconds = kTypicalFlashTimes.sectorEraseMs * 1e-3;
    static constexpr double kChipEraseSeconds = kTypicalFlashTimes.chipEraseMs * 1e-3;
    // The MPSSE derives its shift clock from a 12 MHz master clock: one bit
    // takes 2 x (divisor + 1) master periods.
    static constexpr double kMasterClockHz = 12e6;

    // A write of bytes the MPSSE interprets. Commands follow in order, each
    // announced by the offset just past its last byte in this write (0 for a
    // command completed by bytes of an earlier write); the write ends with
    // endWrite.
    void beginWrite();
    // How long the MPSSE waited for the command (its bytes, or the bus)
    // after finishing the one before, in seconds, counted from the write's
    // start at the earliest: the time between writes is the host's, which
    // the Clock shows the device.
    double startCommand(std::uint32_t endOffset);
    // The command started last ran `masterTicks` master periods, added
    // `replyBytes` to the reply, and was a send immediate or not.
    void endCommand(std::uint64_t masterTicks, std::uint32_t replyBytes, bool flush);
    // All `bytes` of the write are in; with reply bytes pending the host waits
    // for them.
    void endWrite(std::uint32_t bytes, std::uint8_t latencyMs);
    // Bytes no MPSSE interprets (outside its mode, or nobody listening).
    void addPlainWrite(std::uint32_t bytes);
    // Embedded FLASH operations started by the write just ended.
    void addFlashWork(std::uint64_t words, std::uint64_t sectors, std::uint64_t chips);

    // The time the traffic so far has taken: the host's, or the device's when
    // it is still busy after the host's last call.
    double seconds() const;
    void reset() { *this = UsbTimeModel(); }

  private:
    // A command's end in the stream of all bytes written, and when it is done.
    struct Done {
        std::uint64_t streamEnd;
        double at;
    };
    double arrivalOf(std::uint64_t streamEnd);
    void sendPacket(std::uint32_t bytes, double ready);

    double host_ = 0;            // when the host makes its next call
    double mpsse_ = 0;           // when the MPSSE has done its last command
    double bus_ = 0;             // when the bus has carried everything scheduled so far
    double flashIdle_ = 0;       // when the last FLASH operation ends
    std::uint64_t stream_ = 0;   // bytes written before the current write
    std::uint64_t arrived_ = 0;  // bytes in the chip's buffer so far
    // The buffer's commands, oldest first: a ring, since a command has at
    // least one byte and the buffer holds no more than its size of them.
    std::array<Done, kReceiveBufferBytes + 2> done_{};
    std::size_t doneFirst_ = 0;
    std::size_t doneCount_ = 0;
    double writeStart_ = 0;  // when the current write's bytes began to flow
    double commandStart_ = 0;
    std::uint64_t commandEnd_ = 0;
    std::uint32_t partial_ = 0;  // reply bytes of the packet not yet sent
    double lastReplyByte_ = 0;   // when the newest reply byte was made
    double replySent_ = -1;      // when the write's last reply packet left; -1: none
};
