#pragma once

#include <cstdint>
#include <span>

#include "device/Clock.h"
#include "device/FlashSectorMap.h"
#include "sim/SimConfig.h"
#include "sim/SimWordArray.h"

// The board's 1M x 16 boot-sector FLASH with its command state machine.
//
// Bus writes are command cycles; only the low 11 address bits are decoded for
// the unlock addresses 555h and 2AAh. Recognised sequences:
//   reset        xxx/F0 (from any state but a pending program cycle)
//   autoselect   555/AA 2AA/55 555/90; then, by the low 8 address bits, word
//                0 reads the maker 0001h, word 1 the device ID and any other
//                0000h (sector not protected)
//   program      555/AA 2AA/55 555/A0, address/data
//   bypass       555/AA 2AA/55 555/20; then xxx/A0 address/data per word;
//                leave with xxx/90 xxx/00
//   sector erase 555/AA 2AA/55 555/80 555/AA 2AA/55 sector/30; more sector/30
//                cycles are accepted while the erase runs, until another cycle
//   chip erase   555/AA 2AA/55 555/80 555/AA 2AA/55 555/10
// Any other cycle returns the chip to reading the array. Programming can only
// clear bits; erasing sets a sector to FFFFh.
//
// An embedded program or erase takes the configured time on the Clock; while it
// runs the chip ignores command cycles and reads return status instead of data
// (bit 7 the complement of the programmed bit 7, 0 while erasing; bit 6 toggling
// on every read; other bits 0).
class SimFlashChip {
  public:
    SimFlashChip(Clock& clock, const SimConfig& config, const SimFaults& faults);

    bool present() const { return boot_ != FlashBoot::Absent; }
    FlashBoot boot() const { return boot_; }
    std::uint16_t deviceId() const;
    bool busy() const;

    std::uint16_t read(std::uint32_t address);
    void write(std::uint32_t address, std::uint16_t data);

    // The array itself (erased cells are its power-up state), for direct
    // access, saving and loading.
    SimWordArray& cells() { return cells_; }
    const SimWordArray& cells() const { return cells_; }

    // Time passing inside one write to the controller: the whole write is
    // handled at one instant of the Clock, but its commands run one after
    // another as their bytes arrive and their bits are shifted, and a program
    // started early in a write may be over by the time a later command of the
    // same write looks at /X_BSY. When the write is done, what is left of a
    // running operation runs on from the Clock's present.
    void elapse(double seconds);
    void endBatch();

    // Embedded operations started so far, for the time model.
    std::uint64_t wordsProgrammed() const { return wordsProgrammed_; }
    std::uint64_t sectorsErased() const { return sectorsErased_; }
    std::uint64_t chipErases() const { return chipErases_; }

  private:
    enum class Mode {
        Array,
        Unlocked1,
        Unlocked2,
        Autoselect,
        Program,
        Erase1,
        Erase2,
        Erase3,
        SectorErase,
        Bypass,
        BypassProgram,
        BypassExit,
    };

    void nextCycle(std::uint32_t address, std::uint16_t data);
    // An operation's length: configured, or the worst case when the fault
    // asks for it and that is longer.
    int Longest(int configured, int worst) const;
    void program(std::uint32_t address, std::uint16_t data);
    void eraseSector(std::uint32_t address);
    void eraseChip();
    void startOperation(Clock::TimePoint::duration length);
    Clock::TimePoint now() const { return clock_.now() + batchElapsed_; }

    Clock& clock_;
    const SimConfig& config_;
    const SimFaults& faults_;
    FlashBoot boot_;
    std::span<const FlashSector, kSectorCount> sectors_;
    SimWordArray cells_;
    Mode mode_ = Mode::Array;
    Clock::TimePoint busyUntil_{};
    Clock::TimePoint::duration batchElapsed_{};
    bool stuck_ = false;
    std::uint16_t statusBit7_ = 0;
    std::uint16_t toggle_ = 0;
    std::uint64_t wordsProgrammed_ = 0;
    std::uint64_t sectorsErased_ = 0;
    std::uint64_t chipErases_ = 0;
};
