#pragma once

#include <cstdint>
#include <functional>

#include "jtag/JtagContext.h"

class Transport;
class UiPort;

// JTAG through the controller's MPSSE engine: TMS sequences move the TAP
// controller, data commands shift its registers, and every shift's last bit
// goes out with the first TMS clock that leaves the shift state.
//
// Lines (low pin byte in JTAG mode): bit 0 TCK, 1 TDI, 2 TDO, 3 TMS. Data is
// driven on the falling edge and sampled on the rising edge, least
// significant bit first.
//
// A JtagPort lives for one operation (an ID read, an XSVF run). It works on
// the transport's command buffer and the context's state and buffers; every
// command group starts with an empty buffer. Waits sleep in slices of at most
// 50 ms and let the windows process pending events after each; when the port
// is stoppable, a stop request ends the current wait and every later one
// (stopped() tells), so the caller can wind down.
class JtagPort {
  public:
    // Reply bytes gathered per exchange and data bytes sent per command
    // group; longer shifts are split, staying in the shift state between the
    // pieces.
    static constexpr int kCaptureChunkBytes = 2040;
    static constexpr int kOutChunkBytes = 32768;
    static constexpr int kMaxShiftBits = JtagContext::kBufferBytes * 8;
    static constexpr int kWaitSliceMs = 50;

    struct CompareResult {
        int errors = 0;        // mismatching bytes of the last attempt
        int retries = 0;       // failed attempts
        bool answered = true;  // false: the last attempt's reply did not arrive,
                               // so the capture is stale
    };

    JtagPort(Transport& transport, JtagContext& context, UiPort& ui, bool stoppable);

    JtagContext& context() { return context_; }
    bool stoppable() const { return stoppable_; }
    void setStoppable(bool stoppable) { stoppable_ = stoppable; }
    bool stopped() const { return stopped_; }

    // Appends one TMS command of 1..7 clocks (bit 7 of pattern is held on
    // TDI); withRead also captures TDO, one reply byte whose top `count` bits
    // are the sampled levels, the first clock's in bit 8 - count. Other counts
    // append nothing.
    void ClockTms(std::uint8_t pattern, int count, bool withRead);
    // Appends the path from TapState to target (after five TMS ones when the
    // state is unknown), with lastTdiBit held on TDI, and sets TapState.
    // An 8-clock path goes out as a 7-clock command (the only one that reads)
    // and a 1-clock one. Returns the path's clock count; 0 and nothing
    // appended for a target above 15.
    int AppendGotoState(std::uint8_t target, bool lastTdiBit, bool withRead);
    // One command group: five TMS ones first when the state is unknown; for
    // RESET five TMS ones whatever the state, else the table's path.
    void GotoState(std::uint8_t target);
    // One command group with AppendGotoState's path.
    void GotoStateNow(std::uint8_t target);

    // Shifts n bits (1..kMaxShiftBits) of data (shift order) into the data
    // register (toDr) or the instruction register and moves on to endState.
    // False, and nothing sent, for a bit count out of range or an unknown
    // end state.
    bool ShiftOut(bool toDr, int n, const std::uint8_t* data, std::uint8_t endState);
    // The same, capturing TDO into context().Capture (shift order). When a
    // reply does not arrive within the USB time-out, Capture keeps its old
    // contents and the result is false.
    bool ShiftInOut(bool toDr, int n, const std::uint8_t* data, bool sendImmediate,
                    std::uint8_t endState);
    // Shifts n bits of TdiBuffer into the instruction register.
    bool ShiftIr(int n, std::uint8_t endState);
    // Shifts n bits of TdiBuffer into the data register, compares the capture
    // (reversed into TdoCaptured) with TdoExpected under TdoMask byte by byte
    // and sets ErrorCount. A mismatch counts a retry, takes the TAP through
    // DREXIT1, DRPAUSE, DREXIT2, DRSHIFT, DREXIT1, DRUPDATE to RUNTEST/IDLE,
    // and, while RepeatCount allows another attempt, waits there for a run-test
    // time grown by a quarter per retry before shifting again. A match waits
    // RunTestTime. afterAttempt is told every attempt (TdoCaptured and
    // ErrorCount are set then).
    CompareResult ShiftDrAndCompare(int n, std::uint8_t endState,
                                    const std::function<void()>& afterAttempt = {});
    // Moves to waitState unless already there, waits microseconds / 1000
    // milliseconds, and moves to endState unless already there.
    void WaitInState(std::uint8_t waitState, std::uint8_t endState, std::uint32_t microseconds);
    // Waits ms milliseconds in slices (see above).
    void Wait(std::uint32_t ms);
    // Between steps that do not wait: when stoppable, lets the windows
    // process pending events and notes a stop request. Returns stopped().
    bool PollStop();

  private:
    bool Shift(bool toDr, int n, const std::uint8_t* data, bool capture, bool sendImmediate,
               std::uint8_t endState);
    void AppendDataBytes(const std::uint8_t* data, int count, bool capture);
    void AppendResetClocks();

    Transport& transport_;
    JtagContext& context_;
    UiPort& ui_;
    bool stoppable_;
    bool stopped_ = false;
};
