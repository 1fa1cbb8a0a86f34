#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sim/SimConfig.h"
#include "sim/SimCpldRows.h"

// The CPLD's JTAG test access port: the 16-state controller of IEEE 1149.1
// and a 5-bit instruction register that captures 00001b, with
//   01h IDCODE (also selected by Test-Logic-Reset): the 32-bit identification
//   1Fh BYPASS: the 1-bit bypass register, capturing 0
//   09h enters the programming mode, 10h leaves it (as does Test-Logic-Reset),
//       0Dh initialises it; all three with the bypass register
//   0Ch row access and 0Ah row programming, both with the 507-bit row
//       register: its top 9 bits (the last 9 shifted in) are the address
//       field, the bits below it a row's data. Capture-DR loads the selected
//       row. Update-DR of 0Ch selects the row the address field names; that
//       of 0Ah writes the data bits into that row. Rows are read and written
//       only in programming mode; outside it every row reads 0 and 0Ah's
//       Update-DR writes nothing.
//   any other instruction: a data register as long as its longest shift
//       since it was last made longer: Capture-DR loads what Update-DR last
//       took, a shift moves out what it holds, then what went in, and
//       Update-DR takes the last bits shifted (so a capture that passes
//       Update unshifted keeps the register), so that vectors can be compared.
// As IEEE 1149.1 has it, a register keeps what it holds from Capture through
// Exit1, Pause and Exit2, goes on shifting when Shift is entered again, and
// Update takes what it holds then.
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
    static constexpr std::uint8_t kProgramRowInstruction = 0x0A;
    static constexpr std::uint8_t kRowInstruction = 0x0C;
    static constexpr std::uint8_t kInitProgramming = 0x0D;
    static constexpr std::uint8_t kLeaveProgramming = 0x10;
    static constexpr std::uint8_t kBypassInstruction = 0x1F;

    // faults is read and counted down while the port runs.
    SimJtagTap(const std::string& firmwareText, std::uint32_t idCode, SimFaults& faults);

    // TCK's rising edge: the controller samples TMS and TDI, captures or
    // shifts, and moves on.
    void rise(bool tms, bool tdi);
    // TCK's falling edge: TDO changes (the register's next bit in the shift
    // states, 0 elsewhere) and the Update states take effect.
    void fall();
    // The TDO level since the last falling edge (always 1 while the port is
    // silent).
    bool tdo() const;
    // One whole TCK cycle, rising edge then falling edge; returns TDO as the
    // rising edge found it.
    bool clock(bool tms, bool tdi);

    State state() const { return state_; }
    std::uint8_t instruction() const { return instruction_; }
    bool programming() const { return programming_; }
    unsigned rowAddress() const { return rowAddress_; }
    // What the free data register holds (bit 0 shifted first).
    const std::vector<bool>& freeRegister() const { return freeStored_; }
    SimCpldRows& rows() { return rows_; }
    const SimCpldRows& rows() const { return rows_; }

  private:
    bool freeRegisterSelected() const;
    bool rowRegisterSelected() const;
    int shiftLength() const;
    void capture();
    void shift(bool tdi);
    bool nextOut() const;
    void invertCapture();
    void update();

    SimCpldRows rows_;
    std::uint32_t idCode_;
    SimFaults& faults_;
    State state_ = Reset;
    std::uint8_t instruction_ = kIdCodeInstruction;
    bool programming_ = false;
    unsigned rowAddress_ = 0;
    bool tdo_ = false;
    CpldRow shift_;
    // The free register: what it shifts out, what came in since Capture-DR,
    // and the last completed shift.
    // The free register since Capture-DR: what it captured, then every bit
    // shifted in; the next bit out is freeBits_[freeShifted_].
    std::vector<bool> freeBits_, freeStored_;
    std::size_t freeShifted_ = 0;
};
