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
constexpr std::uint8_t kIrCapture = 0x01;

}  // namespace

int SimJtagTap::shiftLength() const {
    if (state_ == ShiftIr) return kInstructionBits;
    return instruction_ == kIdCodeInstruction ? 32 : 1;
}

bool SimJtagTap::clock(bool tms, bool tdi) {
    bool tdo = false;
    switch (state_) {
        case CaptureDr:
            shift_ = instruction_ == kIdCodeInstruction ? kIdCode : 0;
            break;
        case CaptureIr:
            shift_ = kIrCapture;
            break;
        case ShiftDr:
        case ShiftIr:
            tdo = shift_ & 1;
            shift_ = (shift_ >> 1) | (std::uint64_t{tdi} << (shiftLength() - 1));
            break;
        default:
            break;
    }
    state_ = kNext[state_][tms];
    if (state_ == UpdateIr) instruction_ = shift_ & ((1u << kInstructionBits) - 1);
    if (state_ == Reset) instruction_ = kIdCodeInstruction;
    return tdo;
}
