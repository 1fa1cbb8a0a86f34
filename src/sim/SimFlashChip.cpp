/*
 * Simulates the FLASH as a command state machine over a word array. write feeds bus cycles to
 * nextCycle, which moves mode_ along the command sequences and ends in program, eraseSector or
 * eraseChip. These change the cells at once and then call startOperation to set busyUntil_; until
 * that time read returns status instead of data. Time is the Clock's plus batchElapsed_, so the
 * caller reports time within a write through elapse and closes the write with endBatch.
 */
#include "sim/SimFlashChip.h"

#include <algorithm>

#include "sim/SimFlashTimes.h"

namespace {

constexpr std::uint32_t kWords = 0x100000;
constexpr std::uint16_t kMakerId = 0x0001;
constexpr std::uint16_t kTopBootId = 0x22C4;
constexpr std::uint16_t kBottomBootId = 0x2249;

bool isUnlock(std::uint32_t address, std::uint16_t data, std::uint32_t expectAddress,
              std::uint16_t expectData) {
    // Higher address bits are ignored, so 12555h matches 555h as well.
    return (address & 0x7FF) == expectAddress && data == expectData;
}

}  // namespace

SimFlashChip::SimFlashChip(Clock& clock, const SimConfig& config, const SimFaults& faults)
    : clock_(clock),
      config_(config),
      faults_(faults),
      boot_(config.flash),
      sectors_(config.flash == FlashBoot::Bottom ? BottomBootSectors() : TopBootSectors()),
      cells_(kWords, [](std::uint32_t, std::uint16_t* out, std::uint32_t count) {
          std::fill_n(out, count, std::uint16_t{0xFFFF});
      }) {}

std::uint16_t SimFlashChip::deviceId() const {
    return boot_ == FlashBoot::Bottom ? kBottomBootId : kTopBootId;
}

bool SimFlashChip::busy() const {
    // Needs both flags: switching the fault on does not affect an operation already started, and
    // switching it off lets a stuck one end at busyUntil_.
    return (stuck_ && faults_.stuckBusy) || now() < busyUntil_;
}

void SimFlashChip::elapse(double seconds) {
    // Only a running operation needs the time: one started later in the
    // write counts from its own start, and endBatch takes off what passed
    // since.
    if (seconds <= 0 || !(now() < busyUntil_)) return;
    batchElapsed_ += std::chrono::duration_cast<Clock::TimePoint::duration>(
        std::chrono::duration<double>(seconds));
}

void SimFlashChip::endBatch() {
    // Moves the end back by as much as now() falls back, so the time left stays the same. With 100
    // us to run and 60 us elapsed, 40 us remain before and after.
    busyUntil_ -= batchElapsed_;
    batchElapsed_ = {};
}

std::uint16_t SimFlashChip::read(std::uint32_t address) {
    if (!present()) return 0;
    address &= kWords - 1;
    if (busy()) {
        // Reading changes state here: bit 6 flips on every busy read, so two reads in a row differ
        // by 40h.
        toggle_ ^= 0x40;
        return statusBit7_ | toggle_;
    }
    if (mode_ != Mode::Autoselect) return cells_.get(address);
    switch (address & 0xFF) {
        case 0:
            return kMakerId;
        case 1:
            return deviceId();
        default:
            return 0;
    }
}

void SimFlashChip::write(std::uint32_t address, std::uint16_t data) {
    if (!present()) return;
    address &= kWords - 1;
    if (busy()) {
        // Cycles are lost while the chip works; any but a further sector
        // address closes the sector window.
        if (mode_ == Mode::SectorErase && data == 0x30) {
            eraseSector(address);
        } else if (mode_ == Mode::SectorErase) {
            mode_ = Mode::Array;
        }
        return;
    }
    nextCycle(address, data);
}

void SimFlashChip::nextCycle(std::uint32_t address, std::uint16_t data) {
    // In the two program modes F0h is data for a cell, not a reset.
    if (data == 0xF0 && mode_ != Mode::Program && mode_ != Mode::BypassProgram) {
        mode_ = Mode::Array;
        return;
    }
    switch (mode_) {
        case Mode::Array:
        case Mode::Autoselect:
        // mode_ stays SectorErase after the erase has ended, so this is a starting state like
        // Array; a sector/30 arriving that late erases nothing.
        case Mode::SectorErase:
            mode_ = isUnlock(address, data, 0x555, 0xAA) ? Mode::Unlocked1 : Mode::Array;
            break;
        case Mode::Unlocked1:
            mode_ = isUnlock(address, data, 0x2AA, 0x55) ? Mode::Unlocked2 : Mode::Array;
            break;
        case Mode::Unlocked2:
            // The default for a wrong address or an unknown command; the lines below override it.
            mode_ = Mode::Array;
            if ((address & 0x7FF) != 0x555) break;
            if (data == 0x90) mode_ = Mode::Autoselect;
            if (data == 0xA0) mode_ = Mode::Program;
            if (data == 0x20) mode_ = Mode::Bypass;
            if (data == 0x80) mode_ = Mode::Erase1;
            break;
        case Mode::Program:
            mode_ = Mode::Array;
            program(address, data);
            break;
        case Mode::Erase1:
            mode_ = isUnlock(address, data, 0x555, 0xAA) ? Mode::Erase2 : Mode::Array;
            break;
        case Mode::Erase2:
            mode_ = isUnlock(address, data, 0x2AA, 0x55) ? Mode::Erase3 : Mode::Array;
            break;
        case Mode::Erase3:
            mode_ = Mode::Array;
            if (data == 0x30) {
                mode_ = Mode::SectorErase;
                eraseSector(address);
            } else if (isUnlock(address, data, 0x555, 0x10)) {
                eraseChip();
            }
            break;
        case Mode::Bypass:
            mode_ = data == 0xA0   ? Mode::BypassProgram
                    : data == 0x90 ? Mode::BypassExit
                                   : Mode::Array;
            break;
        case Mode::BypassProgram:
            // Returns to Bypass rather than Array, so the next word needs no unlock cycles.
            mode_ = Mode::Bypass;
            program(address, data);
            break;
        case Mode::BypassExit:
            mode_ = Mode::Array;  // xxx/00 expected; anything else leaves as well
            break;
    }
}

int SimFlashChip::Longest(int configured, int worst) const {
    return faults_.worstFlashTimes ? std::max(configured, worst) : configured;
}

void SimFlashChip::program(std::uint32_t address, std::uint16_t data) {
    // Programming only clears bits: 0F0Fh over 00FFh leaves 000Fh.
    cells_.set(address, cells_.get(address) & data);
    // Bit 7 is reported inverted while busy: data 0000h gives 80h, data 0080h gives 0.
    statusBit7_ = static_cast<std::uint16_t>(~data & 0x80);
    ++wordsProgrammed_;
    const auto slow = faults_.slowProgramUs.find(address);
    startOperation(
        std::chrono::microseconds(slow != faults_.slowProgramUs.end()
                                      ? slow->second
                                      : Longest(config_.programUs, kWorstFlashTimes.programUs)));
}

void SimFlashChip::eraseSector(std::uint32_t address) {
    const FlashSector& sector = sectors_[SectorIndexOf(sectors_, address)];
    // The cells are erased as soon as the cycle is accepted; busy reads hide this until the time
    // is up.
    cells_.reset(sector.start, sector.size);
    statusBit7_ = 0;
    ++sectorsErased_;
    // A further sector queued in the window extends the running erase.
    startOperation(
        std::chrono::milliseconds(Longest(config_.sectorEraseMs, kWorstFlashTimes.sectorEraseMs)));
}

void SimFlashChip::eraseChip() {
    cells_.reset(0, kWords);
    statusBit7_ = 0;
    ++chipErases_;
    startOperation(
        std::chrono::milliseconds(Longest(config_.chipEraseMs, kWorstFlashTimes.chipEraseMs)));
}

void SimFlashChip::startOperation(Clock::TimePoint::duration length) {
    // Starting from the later of the two times queues the work: three sectors of 1 ms accepted at
    // the same instant end after 3 ms. A length of 0 on an idle chip never shows as busy unless
    // the chip is stuck.
    busyUntil_ = std::max(now(), busyUntil_) + length;
    stuck_ = faults_.stuckBusy;
}
