/*
 * Models how the board answers the controller's lines: memory frames for SRAM and FLASH, the I/O
 * channel, and JTAG. Outside JTAG mode, clock and clockByte collect bits in frame_ and take the
 * answer from output_ or the offered I/O word; a rising clock set through setLowLines with the
 * strobe low then ends the frame, and the mode decides how it is read. A memory read therefore
 * answers in the shifts after its frame. JTAG clocks bypass the frame and go straight to jtag_.
 */
#include "sim/SimBoard.h"

namespace {

constexpr std::uint8_t kClk = 0x01;
constexpr std::uint8_t kDin = 0x02;
constexpr std::uint8_t kStrobe = 0x08;

std::uint8_t withLine(std::uint8_t lines, std::uint8_t line, bool level) {
    return static_cast<std::uint8_t>(level ? lines | line : lines & ~line);
}

}  // namespace

SimBoard::SimBoard(Clock& clock, const SimConfig& config, SimFaults& faults)
    : faults_(faults),
      sram_(config.doubleSram),
      flash_(clock, config, faults),
      jtag_(config.firmwareText, config.cpldIdCode, faults) {}

void SimBoard::setLowLines(std::uint8_t levels) {
    // Once hung, the board ignores line changes, so no further frame can end.
    if (hung_) return;
    const bool clockRises = !(lines_ & kClk) && (levels & kClk);
    lines_ = levels;
    if (clockRises && !(levels & kStrobe) && !jtagMode()) endFrame();
}

bool SimBoard::jtagClock(bool tdi, bool tms, Edges edges) {
    // A bit written on the falling edge is already on the line when TCK rises. One written on the
    // rising edge comes too late for that edge, which still samples the previous level kept in
    // lines_.
    const bool tdiSampled = edges.writeFalling ? tdi : (lines_ & kDin) != 0;
    const bool tmsSampled = edges.writeFalling ? tms : (lines_ & kStrobe) != 0;
    lines_ = withLine(withLine(lines_, kDin, tdi), kStrobe, tms);
    const bool tdoBeforeFall = jtag_.tdo();
    jtag_.rise(tmsSampled, tdiSampled);
    jtag_.fall();
    // TDO changes a clock-to-output delay after the falling edge: a sample on
    // either edge gets the level it had before.
    return tdoBeforeFall;
}

bool SimBoard::clock(bool din, bool tms, bool pcDrives, bool pcSamples, Edges edges) {
    if (jtagMode()) return jtagClock(din, tms, edges);
    // Taken before the shifts below, which would otherwise move the next bit into place.
    const bool level = doutLevel();
    if (pcDrives) {
        // The newest bit enters at bit 63, so a frame is decoded from the top down whatever its
        // length, and older bits fall out at the bottom.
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

std::uint8_t SimBoard::clockByte(std::uint8_t din, bool pcDrives, bool pcSamples) {
    if (pcDrives) {
        frame_ = (frame_ >> 8) | (std::uint64_t{din} << 56);
        frameBits_ += 8;
    }
    // Without sampling, output_ does not advance, so eight clocks would all see the same level.
    if (!pcSamples) return (output_ & 1) ? 0xFF : 0x00;
    const auto in = static_cast<std::uint8_t>(output_ & 0xFF);
    output_ = static_cast<std::uint16_t>(output_ >> 8);
    return in;
}

bool SimBoard::doutLevel() const {
    if (jtagMode()) return jtag_.tdo();
    if (!ioMode()) return output_ & 1;
    // With no word offered, or after its 16 bits, the line reads 0.
    if (ioOffered_.empty() || ioBitsSampled_ >= 16) return false;
    return (ioOffered_.front() >> ioBitsSampled_) & 1;
}

std::uint8_t SimBoard::outputLines() const {
    std::uint8_t levels = doutLevel() ? 0x04 : 0;
    if (!ioOffered_.empty()) levels |= 0x40;
    // While the PC holds the memory the line reports the FLASH, otherwise the
    // I/O channel's busy flag.
    const bool busyLine =
        ioMode() ? ioBusy_ || ioBusyReadsLeft_ > 0 : flash_.present() && !flash_.busy();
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

// Counting from the last bit received, bits 44..63 are the address, 43 is set for a read, 42
// selects SRAM and 26..41 are the data: 38 bits, sent data first. Anything shifted in earlier is
// ignored.
void SimBoard::memoryFrame() {
    // With a limit of 3, three frames run and the fourth hangs the board; a negative limit turns
    // this off.
    if (faults_.silentAfterFrames >= 0 && memoryFrames_ >= faults_.silentAfterFrames) {
        hung_ = true;
        return;
    }
    ++memoryFrames_;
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
    output_ = applyReadFaults(sram, address, sram ? sram_.read(address) : flash_.read(address));
}

// The order counts: a stuck bit overrides the flip of a bad cell, and a flaky flip comes last. A
// flaky count of 2 spoils two reads of the cell, then the flip stops.
std::uint16_t SimBoard::applyReadFaults(bool sram, std::uint32_t address, std::uint16_t value) {
    const std::uint32_t cell = sram ? sram_.cellOf(address) : address;
    if ((sram ? faults_.badSramCells : faults_.badFlashCells).contains(cell)) value ^= 1;
    const auto& stuck = sram ? faults_.stuckSramCells : faults_.stuckFlashCells;
    if (const auto it = stuck.find(cell); it != stuck.end()) {
        const auto mask = static_cast<std::uint16_t>(1u << (it->second.bit & 15));
        value = it->second.level ? value | mask : value & ~mask;
    }
    auto& flaky = sram ? faults_.flakySramCells : faults_.flakyFlashCells;
    if (const auto it = flaky.find(cell); it != flaky.end() && it->second > 0) {
        --it->second;
        value ^= 1;
    }
    return value;
}

void SimBoard::lowPinsSampled() {
    // Each read of the low pins uses up one busy answer: a count of 2 shows busy twice, then
    // leaves the line to ioBusy_.
    if (ioBusyReadsLeft_ > 0) --ioBusyReadsLeft_;
}

void SimBoard::ioFrame() {
    // A frame shorter than 8 bits delivers no byte; a longer one delivers its last 8 bits.
    if (frameBits_ >= 8) {
        ioReceived_.push_back(static_cast<std::uint8_t>(frame_ >> 56));
        ioBusyReadsLeft_ = ioBusyAfterByte_;
    }
    // One sampled bit is enough to use up the offered word; a frame without samples leaves it on
    // offer.
    if (ioBitsSampled_ > 0 && !ioOffered_.empty()) ioOffered_.pop_front();
    ioBitsSampled_ = 0;
}
