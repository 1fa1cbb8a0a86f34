#pragma once

#include <cstdint>
#include <span>
#include <vector>

class SimBoard;
class UsbTimeModel;

// The controller's MPSSE command interpreter for one channel. Commands may be
// split across writes; an incomplete command waits for the rest.
//
// Supported: 0x80..0x83 pin bytes, 0x84/0x85 loopback on/off, 0x86 clock
// divisor, 0x87 send immediate, 0x88/0x89 wait until GPIOL1 (low byte bit 5,
// /X_PE) is high/low, and every data-shifting opcode below 0x80 (bytes or
// bits, out and/or in, LSB or MSB first, either edge, and the TMS commands).
// Any other byte is answered with 0xFA followed by that byte, as the chip
// does, and interpretation goes on with the next byte.
//
// Shifts (FTDI AN_108): opcode bit 0 drives TDI and TMS on TCK's falling
// edge, else on its rising edge; bit 2 samples TDO on the falling edge, else
// on the rising edge; the board decides what each edge gets (see SimBoard).
// A shift that drives no data holds TDI. Afterwards TDI (low byte bit 1)
// keeps the last bit driven and TCK its idle level; a TMS command leaves TMS
// (bit 3) at its last bit and TDI at bit 7 of its data byte.
//
// A wait whose condition holds goes straight on. One that does not stalls
// the engine for good, since on this board only a later command could change
// /X_PE: everything after stays pending and unanswered until reset().
//
// Pins that are not outputs are pulled up: they read 1 unless the board
// drives them (low byte bits 2, 6 and 7).
//
// Time passes once per command: the time model says how long the MPSSE
// waited for each command's bytes, a shift adds its bits' time, and the
// board sees both.
class MpsseEngine {
  public:
    struct PinByte {
        std::uint8_t value = 0;
        std::uint8_t direction = 0;  // 1 = output
    };

    explicit MpsseEngine(SimBoard& board);

    // Entering or leaving the MPSSE mode: every pin an input, nothing pending,
    // no wait.
    void reset();
    // What one write's commands asked of the reply: whether a send immediate
    // (0x87) ran, and how many of the reply bytes this write added came
    // before the last one.
    struct Flush {
        bool sendImmediate = false;
        std::size_t replyBytes = 0;
        // Master clock periods the write's commands spent shifting.
        std::uint64_t masterTicks = 0;
    };

    // Interprets one write's bytes, appending what the chip sends back. time
    // null: the caller's Clock stands at each command's start (it feeds one
    // command at a time and keeps the time itself), so no time elapses here.
    Flush feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& reply,
               UsbTimeModel* time);
    // Bytes the first command of bytes occupies; 0 while too few are there
    // to tell.
    static std::size_t CommandLength(std::span<const std::uint8_t> bytes);
    // What the first command of bytes asks of the chip's buffers (length 0
    // while too few bytes are there to tell). A byte shift (opcode bit 1
    // clear, no TMS) moves `count` bytes: its data bytes follow the 3-byte
    // header when it writes, and it answers one byte per byte when it reads;
    // the MPSSE streams them, so such a command may run in parts.
    struct Shape {
        std::size_t length = 0;
        std::size_t replyBytes = 0;
        bool byteShift = false;
        bool writes = false;
        std::size_t count = 0;
    };
    static Shape CommandShape(std::span<const std::uint8_t> bytes);

    // A wait on GPIOL1 holds the engine (see above).
    bool stalled() const { return stalled_; }
    PinByte low() const { return low_; }
    PinByte high() const { return high_; }
    std::uint16_t divisor() const { return divisor_; }

  private:
    // Runs one command; returns the shift clock's bits it took.
    std::uint64_t execute(const std::uint8_t* command, std::vector<std::uint8_t>& reply);
    std::uint64_t shiftData(const std::uint8_t* command, std::vector<std::uint8_t>& reply);
    bool clockOne(bool din, bool tms, bool drives, bool samples, std::uint8_t op);
    // After a shift: the lines driven keep their last levels.
    void leaveLines(bool tdi, bool tms);
    void setLow(PinByte pins);
    std::uint8_t lowLevels() const;

    SimBoard& board_;
    std::vector<std::uint8_t> pending_;
    PinByte low_;
    PinByte high_;
    std::uint16_t divisor_ = 0;
    bool loopback_ = false;
    bool stalled_ = false;
};
