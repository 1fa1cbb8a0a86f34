#include "sim/SimBoard.h"

namespace {

constexpr std::uint8_t kClk = 0x01;
constexpr std::uint8_t kStrobe = 0x08;

}  // namespace

SimBoard::SimBoard(Clock& clock, const SimConfig& config, SimFaults& faults)
    : faults_(faults),
      sram_(config.doubleSram),
      flash_(clock, config, faults),
      jtag_(config.firmwareText, config.cpldIdCode, faults) {}

void SimBoard::setLowLines(std::uint8_t levels) {
    const bool clockRises = !(lines_ & kClk) && (levels & kClk);
    lines_ = levels;
    if (clockRises && !(levels & kStrobe) && !jtagMode()) endFrame();
}

bool SimBoard::clock(bool din, bool tms, bool pcDrives, bool pcSamples) {
    if (jtagMode()) {
        tdo_ = jtag_.clock(tms, din);
        return tdo_;
    }
    const bool level = doutLevel();
    if (pcDrives) {
        frame_ = (frame_ >> 1) | (std::uint64_t{din} << 63);
        ++frameBits_;
    }
    if (pcSamples) {
        if (ioMode()) {
            ++ioBitsSampled_;
        } else {
            output_ >>= 1;
        }
    }
    return level;
}

bool SimBoard::doutLevel() const {
    if (jtagMode()) return tdo_;
    if (!ioMode()) return output_ & 1;
    if (ioOffered_.empty() || ioBitsSampled_ >= 16) return false;
    return (ioOffered_.front() >> ioBitsSampled_) & 1;
}

std::uint8_t SimBoard::outputLines() const {
    std::uint8_t levels = doutLevel() ? 0x04 : 0;
    if (!ioOffered_.empty()) levels |= 0x40;
    // While the PC holds the memory the line reports the FLASH, otherwise the
    // I/O channel's busy flag.
    const bool busyLine = ioMode() ? ioBusy_ : flash_.present() && !flash_.busy();
    if (busyLine) levels |= 0x80;
    return levels;
}

void SimBoard::endFrame() {
    if (ioMode()) {
        ioFrame();
    } else {
        memoryFrame();
    }
    frameBits_ = 0;
}

void SimBoard::memoryFrame() {
    const bool sram = (frame_ >> 42) & 1;
    const bool read = (frame_ >> 43) & 1;
    const auto address = static_cast<std::uint32_t>(frame_ >> 44);
    if (!read) {
        const auto data = static_cast<std::uint16_t>(frame_ >> 26);
        if (sram) {
            sram_.write(address, data);
        } else {
            flash_.write(address, data);
        }
        return;
    }
    output_ = sram ? sram_.read(address) : flash_.read(address);
    const bool bad = sram ? faults_.badSramCells.contains(sram_.cellOf(address))
                          : faults_.badFlashCells.contains(address);
    if (bad) output_ ^= 1;
}

void SimBoard::ioFrame() {
    if (frameBits_ >= 8) ioReceived_.push_back(static_cast<std::uint8_t>(frame_ >> 56));
    if (ioBitsSampled_ > 0 && !ioOffered_.empty()) ioOffered_.pop_front();
    ioBitsSampled_ = 0;
}
