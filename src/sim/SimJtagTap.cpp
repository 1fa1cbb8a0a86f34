/*
 * Runs a JTAG port one clock edge at a time. A rising edge captures or shifts according to the
 * present state and then moves to the next; a falling edge sets TDO and carries out the Update
 * states. The current instruction picks the data register: the fixed ones share shift_, while the
 * free one works in freeBits_ and keeps its last result in freeStored_. Edges have to alternate,
 * as clock() makes them do, or updates and TDO are missed.
 */
#include "sim/SimJtagTap.h"

#include <algorithm>

#include <array>

namespace {

using State = SimJtagTap::State;

// Next state for TMS = 0 and TMS = 1, indexed by the present state.
constexpr std::array<std::array<State, 2>, 16> kNext = {{
    {State::Idle, State::Reset},          // Reset
    {State::Idle, State::SelectDr},       // Idle
    {State::CaptureDr, State::SelectIr},  // SelectDr
    {State::ShiftDr, State::Exit1Dr},     // CaptureDr
    {State::ShiftDr, State::Exit1Dr},     // ShiftDr
    {State::PauseDr, State::UpdateDr},    // Exit1Dr
    {State::PauseDr, State::Exit2Dr},     // PauseDr
    {State::ShiftDr, State::UpdateDr},    // Exit2Dr
    {State::Idle, State::SelectDr},       // UpdateDr
    {State::CaptureIr, State::Reset},     // SelectIr
    {State::ShiftIr, State::Exit1Ir},     // CaptureIr
    {State::ShiftIr, State::Exit1Ir},     // ShiftIr
    {State::PauseIr, State::UpdateIr},    // Exit1Ir
    {State::PauseIr, State::Exit2Ir},     // PauseIr
    {State::ShiftIr, State::UpdateIr},    // Exit2Ir
    {State::Idle, State::SelectDr},       // UpdateIr
}};

constexpr int kInstructionBits = 5;
constexpr int kIdCodeBits = 32;
constexpr std::uint8_t kIrCapture = 0x01;

}  // namespace

// The faults are held by reference, so they must outlive the port.
SimJtagTap::SimJtagTap(const std::string& firmwareText, std::uint32_t idCode, SimFaults& faults)
    : rows_(firmwareText), idCode_(idCode), faults_(faults) {}

bool SimJtagTap::rowRegisterSelected() const {
    return instruction_ == kRowInstruction || instruction_ == kProgramRowInstruction;
}

bool SimJtagTap::freeRegisterSelected() const {
    switch (instruction_) {
        case kIdCodeInstruction:
        case kEnterProgramming:
        case kProgramRowInstruction:
        case kRowInstruction:
        case kInitProgramming:
        case kLeaveProgramming:
        case kBypassInstruction:
            return false;
        default:
            return true;
    }
}

// Length of the fixed registers; the free register has none.
int SimJtagTap::shiftLength() const {
    // Tested before the instruction, because an instruction shift runs whatever data register is
    // selected.
    if (state_ == ShiftIr) return kInstructionBits;
    if (instruction_ == kIdCodeInstruction) return kIdCodeBits;
    if (rowRegisterSelected()) return kCpldRowBits;
    return 1;
}

void SimJtagTap::capture() {
    if (state_ == CaptureIr) {
        // Assigning the whole row clears bits left by an earlier, longer register.
        shift_ = CpldRow(kIrCapture);
        return;
    }
    if (freeRegisterSelected()) {
        freeBits_.assign(freeStored_.begin(), freeStored_.end());
        freeShifted_ = 0;
    } else if (instruction_ == kIdCodeInstruction) {
        shift_ = CpldRow(idCode_);
    } else if (rowRegisterSelected() && programming_) {
        shift_ = rows_.read(rowAddress_);
    } else {
        // Covers the bypass register and also a row access outside programming mode.
        shift_.reset();
    }
}

void SimJtagTap::invertCapture() {
    if (freeRegisterSelected()) {
        // Only the working copy is inverted; freeStored_ changes when an Update takes it over.
        for (auto&& bit : freeBits_) bit = !bit;
    } else {
        for (int i = 0; i < shiftLength(); ++i) shift_.flip(static_cast<std::size_t>(i));
    }
}

void SimJtagTap::shift(bool tdi) {
    if (state_ == ShiftDr && freeRegisterSelected()) {
        // Nothing is removed from the front: freeShifted_ counts the bits in and also marks the
        // next bit out. After a capture of 3 bits and 2 shifts there are 5 bits, and index 2 is
        // next.
        freeBits_.push_back(tdi);
        ++freeShifted_;
        return;
    }
    shift_ >>= 1;
    // The new bit enters at the top of the selected length: bit 4 for an instruction, so after
    // five shifts the first bit in has reached bit 0.
    shift_[static_cast<std::size_t>(shiftLength() - 1)] = tdi;
}

bool SimJtagTap::nextOut() const {
    if (state_ == ShiftDr && freeRegisterSelected()) {
        // A register that captured nothing has no bit at this index and puts out 0.
        return freeShifted_ < freeBits_.size() && freeBits_[freeShifted_];
    }
    return shift_[0];
}

void SimJtagTap::update() {
    if (state_ == UpdateIr) {
        instruction_ =
            static_cast<std::uint8_t>(shift_.to_ulong() & ((1u << kInstructionBits) - 1));
        if (instruction_ == kEnterProgramming) programming_ = true;
        if (instruction_ == kLeaveProgramming) programming_ = false;
    } else if (freeRegisterSelected()) {
        // As long as what it captured, or as the shift when that was longer:
        // the register holds the last bits that went in.
        const std::size_t length = std::max(freeStored_.size(), freeShifted_);
        // With 4 bits stored and 2 shifted, freeBits_ has 6 and the last 4 stay: two old, two new.
        // With 6 shifted, only the new 6 stay.
        freeStored_.assign(freeBits_.end() - static_cast<long>(length), freeBits_.end());
    } else if (instruction_ == kRowInstruction) {
        rowAddress_ = SimCpldRows::AddressOf(shift_);
    } else if (instruction_ == kProgramRowInstruction && programming_) {
        rows_.program(SimCpldRows::AddressOf(shift_), shift_);
    }
}

void SimJtagTap::rise(bool tms, bool tdi) {
    // Both steps use the state before the move. The edge that enters a Shift state therefore
    // shifts nothing, and the edge that leaves it still shifts its bit.
    if (state_ == CaptureDr || state_ == CaptureIr) capture();
    if (state_ == ShiftDr || state_ == ShiftIr) shift(tdi);
    const State before = state_;
    state_ = kNext[state_][tms];
    // Only a capture that goes straight into Shift uses up a fault; one that goes to Exit1 leaves
    // the count alone.
    if (before == CaptureDr && state_ == ShiftDr && faults_.jtagFlippedCaptures > 0) {
        --faults_.jtagFlippedCaptures;
        invertCapture();
    }
    if (state_ == Reset) {
        // The selected row address and the free register survive a reset.
        instruction_ = kIdCodeInstruction;
        programming_ = false;
    }
}

void SimJtagTap::fall() {
    tdo_ = (state_ == ShiftDr || state_ == ShiftIr) && nextOut();
    if (state_ == UpdateIr || state_ == UpdateDr) update();
}

bool SimJtagTap::tdo() const {
    // Silence masks only the level read; the registers go on working underneath.
    return tdo_ || faults_.jtagSilent;
}

bool SimJtagTap::clock(bool tms, bool tdi) {
    // Read first, since fall() replaces the level.
    const bool sampled = tdo();
    rise(tms, tdi);
    fall();
    return sampled;
}
