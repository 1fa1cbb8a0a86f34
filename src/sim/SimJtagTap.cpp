#include "sim/SimJtagTap.h"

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
constexpr int kRowAddressBits = 9;
constexpr std::uint8_t kIrCapture = 0x01;

}  // namespace

SimJtagTap::SimJtagTap(const std::string& firmwareText, std::uint32_t idCode, SimFaults& faults)
    : firmwareRows_{firmwareRow(firmwareText, 0), firmwareRow(firmwareText, 1)},
      idCode_(idCode),
      faults_(faults) {}

bool SimJtagTap::freeRegisterSelected() const {
    switch (instruction_) {
        case kIdCodeInstruction:
        case kEnterProgramming:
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
    if (state_ == ShiftIr) return kInstructionBits;
    switch (instruction_) {
        case kIdCodeInstruction:
            return kIdCodeBits;
        case kRowInstruction:
            return kCpldRowBits;
        default:
            return 1;
    }
}

void SimJtagTap::capture() {
    if (state_ == CaptureIr) {
        shift_ = CpldRow(kIrCapture);
        return;
    }
    pausedSinceCapture_ = false;
    freeIn_.clear();
    if (freeRegisterSelected()) {
        freeOut_.assign(freeStored_.begin(), freeStored_.end());
    } else if (instruction_ == kIdCodeInstruction) {
        shift_ = CpldRow(idCode_);
    } else if (instruction_ == kRowInstruction && programming_ &&
               rowAddress_ - kFirstFirmwareRow < 2) {
        shift_ = firmwareRows_[rowAddress_ - kFirstFirmwareRow];
    } else {
        shift_.reset();
    }
}

void SimJtagTap::invertCapture() {
    if (freeRegisterSelected()) {
        for (auto&& bit : freeOut_) bit = !bit;
    } else {
        for (int i = 0; i < shiftLength(); ++i) shift_.flip(static_cast<std::size_t>(i));
    }
}

bool SimJtagTap::shift(bool tdi) {
    if (state_ == ShiftDr && freeRegisterSelected()) {
        const bool out = !freeOut_.empty() && freeOut_.front();
        if (!freeOut_.empty()) freeOut_.pop_front();
        freeIn_.push_back(tdi);
        return out;
    }
    const bool out = shift_[0];
    shift_ >>= 1;
    shift_[static_cast<std::size_t>(shiftLength() - 1)] = tdi;
    return out;
}

void SimJtagTap::update() {
    if (state_ == UpdateIr) {
        instruction_ =
            static_cast<std::uint8_t>(shift_.to_ulong() & ((1u << kInstructionBits) - 1));
        if (instruction_ == kEnterProgramming) programming_ = true;
        if (instruction_ == kLeaveProgramming) programming_ = false;
    } else if (freeRegisterSelected()) {
        if (!pausedSinceCapture_) freeStored_ = freeIn_;
    } else if (instruction_ == kRowInstruction) {
        rowAddress_ =
            static_cast<unsigned>((shift_ >> (kCpldRowBits - kRowAddressBits)).to_ulong());
    }
}

bool SimJtagTap::clock(bool tms, bool tdi) {
    bool tdo = false;
    switch (state_) {
        case CaptureDr:
        case CaptureIr:
            capture();
            break;
        case ShiftDr:
        case ShiftIr:
            tdo = shift(tdi);
            break;
        default:
            break;
    }
    const State before = state_;
    state_ = kNext[state_][tms];
    if (before == CaptureDr && state_ == ShiftDr && faults_.jtagFlippedCaptures > 0) {
        --faults_.jtagFlippedCaptures;
        invertCapture();
    }
    if (state_ == PauseDr) pausedSinceCapture_ = true;
    if (state_ == UpdateIr || state_ == UpdateDr) update();
    if (state_ == Reset) {
        instruction_ = kIdCodeInstruction;
        programming_ = false;
    }
    return tdo || faults_.jtagSilent;
}
