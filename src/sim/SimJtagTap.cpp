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

SimJtagTap::SimJtagTap(const std::string& firmwareText)
    : firmwareRows_{firmwareRow(firmwareText, 0), firmwareRow(firmwareText, 1)} {}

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
    } else if (instruction_ == kIdCodeInstruction) {
        shift_ = CpldRow(kIdCode);
    } else if (instruction_ == kRowInstruction && rowAddress_ - kFirstFirmwareRow < 2) {
        shift_ = firmwareRows_[rowAddress_ - kFirstFirmwareRow];
    } else {
        shift_.reset();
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
            tdo = shift_[0];
            shift_ >>= 1;
            shift_[shiftLength() - 1] = tdi;
            break;
        default:
            break;
    }
    state_ = kNext[state_][tms];
    if (state_ == UpdateIr) {
        instruction_ =
            static_cast<std::uint8_t>(shift_.to_ulong() & ((1u << kInstructionBits) - 1));
    }
    if (state_ == UpdateDr && instruction_ == kRowInstruction) {
        rowAddress_ =
            static_cast<unsigned>((shift_ >> (kCpldRowBits - kRowAddressBits)).to_ulong());
    }
    if (state_ == Reset) instruction_ = kIdCodeInstruction;
    return tdo;
}
