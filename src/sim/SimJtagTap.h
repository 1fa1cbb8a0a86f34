#pragma once

#include <cstdint>

// The CPLD's JTAG test access port as far as the board needs it: the standard
// 16-state controller, a 5-bit instruction register that captures 00001b, the
// IDCODE instruction (01h, also selected by Test-Logic-Reset) with a 32-bit
// identification register, and a 1-bit bypass register for every other
// instruction.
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

    static constexpr std::uint32_t kIdCode = 0x0495B093;
    static constexpr std::uint8_t kIdCodeInstruction = 0x01;

    // One rising TCK edge with the given TMS and TDI levels; returns the TDO
    // level sampled on that edge (0 outside the shift states).
    bool clock(bool tms, bool tdi);

    State state() const { return state_; }
    std::uint8_t instruction() const { return instruction_; }

  private:
    int shiftLength() const;

    State state_ = Reset;
    std::uint8_t instruction_ = kIdCodeInstruction;
    std::uint64_t shift_ = 0;
};
