#pragma once

#include <cstdint>

#include "sim/MpsseEngine.h"

// Estimates how long the traffic through the simulator would take on real
// hardware, so benchmarks can compare workflows. It never delays anything.
class UsbTimeModel {
  public:
    // A full-speed USB bulk transfer is scheduled in 1 ms frames: a write whose
    // answer the PC then reads costs about one frame for the round trip.
    static constexpr double kTurnaroundSeconds = 0.001;
    // A full-speed bulk packet carries 64 bytes, two of them the controller's
    // modem status; the last partial packet of a reply not flushed by 0x87
    // waits for the latency timer.
    static constexpr std::uint32_t kPacketPayloadBytes = 62;
    // Practical full-speed bulk throughput of the controller.
    static constexpr double kBytesPerSecond = 1.2e6;
    // Typical embedded-operation times of a 16-Mbit boot-sector FLASH.
    static constexpr double kWordProgramSeconds = 11e-6;
    static constexpr double kSectorEraseSeconds = 0.7;
    static constexpr double kChipEraseSeconds = 25.0;
    // The MPSSE derives its shift clock from a 12 MHz master clock: one bit
    // takes 2 x (divisor + 1) master periods.
    static constexpr double kMasterClockHz = 12e6;

    void addWrite(std::uint32_t bytesWritten, std::uint32_t replyBytes,
                  const MpsseActivity& activity, std::uint8_t latencyMs);
    void addFlashWork(std::uint64_t words, std::uint64_t sectors, std::uint64_t chips);

    double seconds() const { return seconds_; }
    void reset() { seconds_ = 0; }

  private:
    double seconds_ = 0;
};
