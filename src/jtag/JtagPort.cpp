/*
 * Turns TAP moves and register shifts into MPSSE commands and keeps the context's TapState in step
 * with what has been queued. A shift queues the path to the shift state, the data and the path to
 * the end state, in several exchanges when it is long, and gathers the replies into Capture.
 * ShiftDrAndCompare repeats such shifts until the masked data match or the retries run out. Waits
 * latch a stop request in stopped_, which the retry loop also consults.
 */
#include "jtag/JtagPort.h"

#include <algorithm>

#include "device/MpsseOpcodes.h"
#include "device/Transport.h"
#include "jtag/TmsPathTable.h"
#include "port/UiPort.h"

using namespace mpsse;

namespace {

constexpr std::uint8_t kFiveOnes = 0x1F;
constexpr int kMaxTmsClocks = 7;
constexpr std::uint8_t kTdiHeld = 0x80;

}  // namespace

JtagPort::JtagPort(Transport& transport, JtagContext& context, UiPort& ui, bool stoppable)
    : transport_(transport), context_(context), ui_(ui), stoppable_(stoppable) {}

// --- TAP state --------------------------------------------------------------

void JtagPort::ClockTms(std::uint8_t pattern, int count, bool withRead) {
    if (count < 1 || count > kMaxTmsClocks) return;
    transport_.AppendCommandByte(withRead ? kClockTmsInOut : kClockTmsOut);
    transport_.AppendCommandByte(static_cast<std::uint8_t>(count - 1));
    transport_.AppendCommandByte(pattern);
}

void JtagPort::AppendResetClocks() {
    // Five TMS ones reach RESET from every TAP state, so this works without knowing the current
    // one.
    ClockTms(kFiveOnes, 5, false);
    context_.TapState = tap::kReset;
}

int JtagPort::AppendGotoState(std::uint8_t target, bool lastTdiBit, bool withRead) {
    if (!tap::IsKnown(target)) return 0;
    if (!tap::IsKnown(context_.TapState)) AppendResetClocks();
    const TmsPath path = TmsPathTable(context_.TapState, target);
    const std::uint8_t tdi = lastTdiBit ? kTdiHeld : 0;
    if (path.count > kMaxTmsClocks) {
        // Bit 7 carries the TDI level, so only seven pattern bits fit in a command; the eighth
        // clock's bit moves down to bit 0 of the second one.
        ClockTms(static_cast<std::uint8_t>((path.pattern & 0x7F) | tdi), kMaxTmsClocks, withRead);
        ClockTms(static_cast<std::uint8_t>((path.pattern >> kMaxTmsClocks) | tdi),
                 path.count - kMaxTmsClocks, false);
    } else {
        ClockTms(static_cast<std::uint8_t>(path.pattern | tdi), path.count, withRead);
    }
    // Set when the path is queued, not when it is sent: clearing the buffer before sending would
    // leave TapState ahead of the device.
    context_.TapState = target;
    return path.count;
}

void JtagPort::GotoState(std::uint8_t target) {
    if (!tap::IsKnown(target)) return;
    transport_.ClearCommandBuffer();
    if (!tap::IsKnown(context_.TapState)) AppendResetClocks();
    if (target == tap::kReset) {
        // Bypasses the path table so that RESET is reached even if TapState is wrong.
        AppendResetClocks();
    } else {
        AppendGotoState(target, false, false);
    }
    transport_.SendCommandBuffer();
}

void JtagPort::GotoStateNow(std::uint8_t target) {
    if (!tap::IsKnown(target)) return;
    transport_.ClearCommandBuffer();
    AppendGotoState(target, false, false);
    transport_.SendCommandBuffer();
}

// --- Shifting ---------------------------------------------------------------

void JtagPort::AppendDataBytes(const std::uint8_t* data, int count, bool capture) {
    transport_.AppendCommandByte(capture ? kClockBytesInOut : kClockBytesOut);
    // The length goes out as count minus one, low byte first: 2040 bytes give F7h, 07h.
    transport_.AppendCommandByte(static_cast<std::uint8_t>((count - 1) & 0xFF));
    transport_.AppendCommandByte(static_cast<std::uint8_t>((count - 1) >> 8));
    for (int i = 0; i < count; ++i) transport_.AppendCommandByte(data[i]);
}

// Framing of n bits: f = (n - 1) / 8 whole bytes with one byte command, the
// r = (n - 1) % 8 bits after them with one bit command, and the last bit
// (bit r of byte f) on TDI during the first TMS clock towards the end state.
//
// The reply of a capture is f bytes, then (when r > 0) one byte whose top r
// bits are the r captured bits, then the TMS command's byte, in which the bit
// sampled on its first of m clocks sits at bit 8 - m.
bool JtagPort::Shift(bool toDr, int n, const std::uint8_t* data, bool capture, bool sendImmediate,
                     std::uint8_t endState) {
    if (n < 1 || n > kMaxShiftBits || !tap::IsKnown(endState)) return false;
    // For 507 bits f is 63 and r is 2: 504 bits go as bytes, 2 as bits and the last one with TMS.
    const int f = (n - 1) / 8;
    const int r = (n - 1) % 8;
    const int chunk = capture ? kCaptureChunkBytes : kOutChunkBytes;
    std::vector<std::uint8_t> captured(static_cast<std::size_t>(f + 1));
    bool complete = true;

    transport_.ClearCommandBuffer();
    AppendGotoState(toDr ? tap::kDrShift : tap::kIrShift, false, false);
    int done = 0;
    // Whole pieces ahead of the last one, each its own exchange.
    while (f - done > chunk) {
        // The strict comparison leaves 1 to chunk bytes for the final group: a capture with f =
        // 5000 sends 2040, 2040 and then 920.
        AppendDataBytes(data + done, chunk, capture);
        if (capture) {
            transport_.SendImmediate();
            if (transport_.ReadResponse(chunk)) {
                std::copy_n(transport_.ResponseBuffer(), chunk, captured.begin() + done);
            } else {
                // Shifting goes on after a lost reply so that the register still takes all n bits
                // and the TAP is moved to endState; only the result turns false.
                complete = false;
            }
        } else {
            transport_.SendCommandBuffer();
        }
        transport_.ClearCommandBuffer();
        done += chunk;
    }
    if (f > done) AppendDataBytes(data + done, f - done, capture);
    if (r > 0) {
        transport_.AppendCommandByte(capture ? kClockBitsInOut : kClockBitsOut);
        transport_.AppendCommandByte(static_cast<std::uint8_t>(r - 1));
        transport_.AppendCommandByte(data[f]);
    }
    const bool lastBit = (data[f] >> r) & 1;
    const int m = std::min(AppendGotoState(endState, lastBit, capture), kMaxTmsClocks);
    if (capture && sendImmediate) transport_.AppendCommandByte(kSendImmediate);
    transport_.SendCommandBuffer();
    if (!capture) return true;

    const int tail = (f - done) + (r > 0 ? 1 : 0) + 1;
    // ReadResponse comes first in the condition so that the last reply is read even when an
    // earlier piece was lost. For 507 bits tail is 63 + 1 + 1 = 65.
    if (!transport_.ReadResponse(tail) || !complete) return false;
    const std::uint8_t* reply = transport_.ResponseBuffer();
    std::copy_n(reply, f - done, captured.begin() + done);
    const bool lastCaptured = (reply[tail - 1] >> (8 - m)) & 1;
    // With r = 2 the captured bits sit in bits 7..6 and move down to 1..0; the last bit then joins
    // them as bit 2.
    const std::uint8_t top = r > 0 ? static_cast<std::uint8_t>(reply[f - done] >> (8 - r)) : 0;
    captured[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(top | lastCaptured << r);
    std::copy(captured.begin(), captured.end(), context_.Capture.begin());
    return true;
}

bool JtagPort::ShiftOut(bool toDr, int n, const std::uint8_t* data, std::uint8_t endState) {
    return Shift(toDr, n, data, false, false, endState);
}

bool JtagPort::ShiftInOut(bool toDr, int n, const std::uint8_t* data, bool sendImmediate,
                          std::uint8_t endState) {
    return Shift(toDr, n, data, true, sendImmediate, endState);
}

bool JtagPort::ShiftIr(int n, std::uint8_t endState) {
    return ShiftOut(false, n, context_.TdiBuffer.data(), endState);
}

JtagPort::CompareResult JtagPort::ShiftDrAndCompare(int n, std::uint8_t endState,
                                                    const std::function<void()>& afterAttempt) {
    JtagContext& c = context_;
    const int bytes = std::clamp((n + 7) / 8, 0, JtagContext::kBufferBytes);
    CompareResult result;
    std::uint32_t runTest = c.RunTestTime;
    for (;;) {
        result.answered = ShiftInOut(true, n, c.TdiBuffer.data(), true, endState);
        // Runs on a stale capture too, so errors can be 0 while answered is false; callers need
        // both.
        std::reverse_copy(c.Capture.begin(), c.Capture.begin() + bytes, c.TdoCaptured.begin());
        c.ErrorCount = 0;
        for (int i = 0; i < bytes; ++i) {
            if ((c.TdoCaptured[i] & c.TdoMask[i]) != (c.TdoExpected[i] & c.TdoMask[i])) {
                ++c.ErrorCount;
            }
        }
        result.errors = c.ErrorCount;
        if (afterAttempt) afterAttempt();
        if (c.ErrorCount == 0) {
            Wait(c.RunTestTime / 1000);
            return result;
        }
        ++result.retries;
        if (c.TapState != tap::kDrExit1) GotoState(tap::kDrExit1);
        for (std::uint8_t step : {tap::kDrPause, tap::kDrExit2, tap::kDrShift, tap::kDrExit1,
                                  tap::kDrUpdate, tap::kIdle}) {
            GotoState(step);
        }
        // Counts whole hundreds only: 1000 grows to 1250, then to 1550, and a value below 100
        // stays as it is.
        runTest += runTest / 100 * 25;
        // RepeatCount 0 allows one attempt, whose failure still counts as one retry. On this
        // return the TAP has been taken to RUNTEST/IDLE, whatever endState asked for.
        if (c.RepeatCount < result.retries || stopped_) return result;
        Wait(runTest / 1000);
    }
}

// --- Waiting ----------------------------------------------------------------

void JtagPort::WaitInState(std::uint8_t waitState, std::uint8_t endState,
                           std::uint32_t microseconds) {
    if (context_.TapState != waitState) GotoStateNow(waitState);
    // Less than 1000 microseconds gives no wait, and then neither events nor a stop request are
    // looked at here.
    Wait(microseconds / 1000);
    if (context_.TapState != endState) GotoStateNow(endState);
}

void JtagPort::Wait(std::uint32_t ms) {
    // A wait of 120 ms runs as 50, 50 and 20. After setStoppable(false) an earlier stop no longer
    // shortens waits, so a closing sequence gets its full time.
    while (ms > 0 && !(stoppable_ && stopped_)) {
        const std::uint32_t slice = std::min<std::uint32_t>(ms, kWaitSliceMs);
        transport_.clock().sleepMs(static_cast<int>(slice));
        ms -= slice;
        ui_.processPendingEvents();
        if (stoppable_ && ui_.stopRequested()) stopped_ = true;
    }
}

bool JtagPort::PollStop() {
    if (!stoppable_) return stopped_;
    ui_.processPendingEvents();
    if (ui_.stopRequested()) stopped_ = true;
    return stopped_;
}
