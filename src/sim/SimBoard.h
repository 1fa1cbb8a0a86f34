#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "device/Clock.h"
#include "sim/SimConfig.h"
#include "sim/SimFlashChip.h"
#include "sim/SimJtagTap.h"
#include "sim/SimSram.h"

// The Tarvel as seen from the controller's low pin byte.
//
// Lines (bit of the low byte): 0 /X_CLK, 1 X_DIN, 2 /X_DOUT, 3 /X_STROBE,
// 4 /X_EN, 5 /X_PE, 6 /X_DAV, 7 /X_BSY. With /X_PE high the lines 0..3 are the
// CPLD's TCK, TDI, TDO and TMS and every clock goes to the JTAG port. TCK
// idles low, so a clock is a rising edge, on which the CPLD samples TMS and
// TDI, then a falling edge, on which it changes TDO (IEEE 1149.1). A line the
// controller drives on the rising edge changes as the CPLD samples it, so the
// CPLD takes its previous level. TDO changes a clock-to-output delay after the
// falling edge, so it reads the same on either edge.
//
// Otherwise clocks on which the controller drives X_DIN shift the frame
// register, and clocks on which it samples /X_DOUT shift the output register.
// A rising /X_CLK while /X_STROBE is low ends a frame:
//  - /X_EN low (memory): the last 22 bits shifted are memory select (1 SRAM),
//    direction (1 read) and the 20-bit word address, least significant bit
//    first; a write carries its 16 data bits just before them. A read loads
//    the cell into the output register, least significant bit first.
//  - /X_EN high (I/O channel): when data was shifted in since the last strobe
//    its last 8 bits are a byte received from the PC; when the output was
//    sampled, the word offered to the PC has been taken and the next one moves up.
class SimBoard {
  public:
    // The JTAG port counts down faults.jtagFlippedCaptures.
    SimBoard(Clock& clock, const SimConfig& config, SimFaults& faults);

    // The TCK edge a shift command drives its lines on (FTDI AN_108: opcode
    // bit 0 writes on the falling edge). Only the JTAG port sees the
    // difference; the read edge (bit 2) makes none (see above).
    struct Edges {
        bool writeFalling = true;
    };

    // The levels of the low lines changed (undriven lines read high).
    void setLowLines(std::uint8_t levels);
    // One shift clock with din on X_DIN (TDI) and tms on /X_STROBE (TMS);
    // returns the /X_DOUT (TDO) level sampled on it. In JTAG mode the lines
    // keep the levels driven.
    bool clock(bool din, bool tms, bool pcDrives, bool pcSamples, Edges edges);
    // Eight clocks, least significant bit first, as eight calls of clock
    // would give them; only when memoryShift() holds.
    std::uint8_t clockByte(std::uint8_t din, bool pcDrives, bool pcSamples);
    // Shifts go to the memory registers (not JTAG, not the I/O channel).
    bool memoryShift() const { return !jtagMode() && !ioMode(); }
    // Levels the board drives onto /X_DOUT (bit 2), /X_DAV (6) and /X_BSY (7).
    std::uint8_t outputLines() const;

    SimSram& sram() { return sram_; }
    const SimSram& sram() const { return sram_; }
    SimFlashChip& flash() { return flash_; }
    const SimFlashChip& flash() const { return flash_; }
    SimJtagTap& jtag() { return jtag_; }
    const SimJtagTap& jtag() const { return jtag_; }

    void pushIoWord(std::uint16_t word) { ioOffered_.push_back(word); }
    const std::vector<std::uint8_t>& ioBytesReceived() const { return ioReceived_; }
    void setIoBusy(bool busy) { ioBusy_ = busy; }
    // The calculator's side of the byte channel takes its time: after each byte
    // received, /X_BSY reads high for this many pin reads.
    void setIoBusyAfterByte(int pinReads) { ioBusyAfterByte_ = pinReads; }
    // The controller sampled the low pins (counts down the busy time).
    void lowPinsSampled();

    // Seconds passed within the current write, waiting for bytes or
    // shifting: the FLASH chip sees the time pass (see SimFlashChip).
    void elapse(double seconds) { flash_.elapse(seconds); }
    // The current write is done.
    void endBatch() { flash_.endBatch(); }
    // Memory frames latched since construction.
    long memoryFrames() const { return memoryFrames_; }
    // The board stopped at faults.silentAfterFrames: it takes nothing more.
    bool hung() const { return hung_; }

  private:
    bool jtagMode() const { return lines_ & 0x20; }
    bool ioMode() const { return lines_ & 0x10; }
    bool jtagClock(bool tdi, bool tms, Edges edges);
    bool doutLevel() const;
    void endFrame();
    void memoryFrame();
    std::uint16_t applyReadFaults(bool sram, std::uint32_t address, std::uint16_t value);
    void ioFrame();

    SimFaults& faults_;
    SimSram sram_;
    SimFlashChip flash_;
    SimJtagTap jtag_;
    std::uint8_t lines_ = 0xFF;
    std::uint64_t frame_ = 0;  // the last bit shifted in sits in bit 63
    int frameBits_ = 0;        // bits shifted in since the last strobe
    std::uint16_t output_ = 0;
    std::deque<std::uint16_t> ioOffered_;
    std::vector<std::uint8_t> ioReceived_;
    int ioBitsSampled_ = 0;
    bool ioBusy_ = false;
    int ioBusyAfterByte_ = 0;
    int ioBusyReadsLeft_ = 0;
    long memoryFrames_ = 0;
    bool hung_ = false;
};
