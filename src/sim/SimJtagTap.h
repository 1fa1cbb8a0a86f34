#pragma once

#include <cstdint>
#include <string>

#include "sim/SimFirmwareRows.h"

// The CPLD's JTAG test access port: the standard 16-state controller and a
// 5-bit instruction register that captures 00001b, with
//   01h IDCODE (also selected by Test-Logic-Reset): the 32-bit identification
//   0Ch row access: a 507-bit register; Capture-DR loads the selected row, and
//       Update-DR selects the row whose address is in the register's top 9
//       bits (the last 9 bits shifted in). Only the firmware text rows 13Ah
//       and 13Bh hold data; every other row reads 0.
//   anything else: the 1-bit bypass register.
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
    static constexpr std::uint8_t kRowInstruction = 0x0C;

    explicit SimJtagTap(const std::string& firmwareText);

    // One rising TCK edge with the given TMS and TDI levels; returns the TDO
    // level sampled on that edge (0 outside the shift states).
    bool clock(bool tms, bool tdi);

    State state() const { return state_; }
    std::uint8_t instruction() const { return instruction_; }

  private:
    int shiftLength() const;
    void capture();

    CpldRow firmwareRows_[2];
    State state_ = Reset;
    std::uint8_t instruction_ = kIdCodeInstruction;
    unsigned rowAddress_ = 0;
    CpldRow shift_;
};
