#pragma once

#include <cstdint>
#include <span>
#include <vector>

class SimBoard;

// What one batch of commands did, for the USB time model.
struct MpsseActivity {
    // Periods of the 12 MHz master clock the shift clock ran for: each bit
    // takes 2 x (divisor + 1).
    std::uint64_t masterTicks = 0;
    bool sendImmediate = false;  // a 0x87 asked to flush the reply at once
    // No reply byte came after the last 0x87: nothing waits for the latency
    // timer.
    bool replyFlushed = true;
};

// The controller's MPSSE command interpreter for one channel. Commands may be
// split across writes; an incomplete command waits for the rest.
//
// Supported: 0x80..0x83 pin bytes, 0x84/0x85 loopback on/off, 0x86 clock
// divisor, 0x87 send immediate, and every data-shifting opcode below 0x80
// (bytes or bits, out and/or in, LSB or MSB first, and the TMS commands). Any
// other byte is answered with 0xFA followed by that byte, as the chip does,
// and interpretation goes on with the next byte.
//
// Pins that are not outputs are pulled up: they read 1 unless the board
// drives them (low byte bits 2, 6 and 7).
class MpsseEngine {
  public:
    struct PinByte {
        std::uint8_t value = 0;
        std::uint8_t direction = 0;  // 1 = output
    };

    explicit MpsseEngine(SimBoard& board);

    // Entering or leaving the MPSSE mode: every pin an input, nothing pending.
    void reset();
    MpsseActivity feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& reply);

    PinByte low() const { return low_; }
    PinByte high() const { return high_; }
    std::uint16_t divisor() const { return divisor_; }

  private:
    std::size_t commandLength(std::size_t at) const;
    void execute(const std::uint8_t* command, MpsseActivity& activity,
                 std::vector<std::uint8_t>& reply);
    void shiftData(const std::uint8_t* command, MpsseActivity& activity,
                   std::vector<std::uint8_t>& reply);
    bool clockOne(bool din, bool tms, bool drives, bool samples, MpsseActivity& activity);
    void setLow(PinByte pins);
    std::uint8_t lowLevels() const;

    SimBoard& board_;
    std::vector<std::uint8_t> pending_;
    PinByte low_;
    PinByte high_;
    std::uint16_t divisor_ = 0;
    bool loopback_ = false;
};
