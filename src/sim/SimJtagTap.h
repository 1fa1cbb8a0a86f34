#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sim/SimConfig.h"
#include "sim/SimFirmwareRows.h"

// The CPLD's JTAG test access port: the standard 16-state controller and a
// 5-bit instruction register that captures 00001b, with
//   01h IDCODE (also selected by Test-Logic-Reset): the 32-bit identification
//   1Fh BYPASS: the 1-bit bypass register, capturing 0
//   09h enters the programming mode, 10h leaves it (as does Test-Logic-Reset),
//       0Dh initialises it; all three with the bypass register
//   0Ch row access: a 507-bit register; Capture-DR loads the selected row, and
//       Update-DR selects the row whose address is in the register's top 9
//       bits (the last 9 bits shifted in). Rows read only in programming
//       mode, and only the firmware text rows 13Ah and 13Bh hold data; every
//       other row reads 0.
//   any other instruction: a data register of any length that shifts out
//       what the last completed shift put in (0 beyond it), so that vectors
//       can be compared. A shift that passed Pause-DR since Capture-DR is not
//       completed: Update-DR then keeps the register as it was.
// Faults (SimFaults): inverted captures, an undriven TDO.
class SimJtagTap {
  public:
    // State numbers as used by the JTAG layer of the device link.
    enum State : std::uint8_t {
        Reset,
        Idle,
        SelectDr,
        CaptureDr,
        ShiftDr,
        Exit1Dr,
        PauseDr,
        Exit2Dr,
        UpdateDr,
        SelectIr,
        CaptureIr,
        ShiftIr,
        Exit1Ir,
        PauseIr,
        Exit2Ir,
        UpdateIr,
    };

    static constexpr std::uint8_t kIdCodeInstruction = 0x01;
    static constexpr std::uint8_t kEnterProgramming = 0x09;
    static constexpr std::uint8_t kRowInstruction = 0x0C;
    static constexpr std::uint8_t kInitProgramming = 0x0D;
    static constexpr std::uint8_t kLeaveProgramming = 0x10;
    static constexpr std::uint8_t kBypassInstruction = 0x1F;

    // faults is read and counted down while the port runs.
    SimJtagTap(const std::string& firmwareText, std::uint32_t idCode, SimFaults& faults);

    // One rising TCK edge with the given TMS and TDI levels; returns the TDO
    // level sampled on that edge (0 outside the shift states; always 1 while
    // the port is silent).
    bool clock(bool tms, bool tdi);

    State state() const { return state_; }
    std::uint8_t instruction() const { return instruction_; }
    bool programming() const { return programming_; }
    unsigned rowAddress() const { return rowAddress_; }
    // What the free data register holds (bit 0 shifted first).
    const std::vector<bool>& freeRegister() const { return freeStored_; }

  private:
    bool freeRegisterSelected() const;
    int shiftLength() const;
    void capture();
    bool shift(bool tdi);
    void invertCapture();
    void update();

    CpldRow firmwareRows_[2];
    std::uint32_t idCode_;
    SimFaults& faults_;
    State state_ = Reset;
    std::uint8_t instruction_ = kIdCodeInstruction;
    bool programming_ = false;
    unsigned rowAddress_ = 0;
    CpldRow shift_;
    // The free register: what it shifts out, what came in since Capture-DR,
    // and the last completed shift.
    std::deque<bool> freeOut_;
    std::vector<bool> freeIn_, freeStored_;
    bool pausedSinceCapture_ = false;
};
