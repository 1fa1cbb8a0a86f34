/*
 * Interprets the bytes of an XSVF file one command at a time. Play reads a command byte, Execute
 * picks its handler, and the handler fetches its arguments with Take, reports them and, outside a
 * simulation, drives the JtagPort. Handlers pass values to one another through the shared context
 * and the player's shift length: XSDRSIZE fixes how many bytes XTDOMASK and XSDRTDO take, and
 * XRUNTEST changes how later shifts end. Errors travel as a flag set by Fail, which a handler must
 * follow with a return and which ends the loop in Play.
 */
#include "jtag/XsvfRun.h"

#include <algorithm>
#include <vector>

#include "device/DeviceProtocol.h"
#include "jtag/JtagContext.h"
#include "jtag/TapState.h"
#include "jtag/XsvfCommands.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"

namespace {

constexpr int kEventsEveryMs = 50;
constexpr const char* kRdPrefix = "XSDRTDO RD $";
constexpr const char* kErrorsPrefix = "XSDRTDO ERRORS: ";

std::string HexBytes(const std::uint8_t* bytes, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += Hex2(bytes[i]);
    return text;
}

// Rounds up to whole bytes: 8 bits take 1 byte, 9 bits take 2, and 0 bits take none.
std::size_t VectorBytes(std::uint32_t bits) {
    return (static_cast<std::size_t>(bits) + 7) / 8;
}

}  // namespace

// Keeps references to the arguments, the options included, so they must stay alive as long as the
// run. The event timer starts at the current time.
XsvfRun::XsvfRun(const std::string& bytes, std::size_t& bytesRead, std::uint32_t& sdrSize,
                 DeviceProtocol& protocol, JtagContext& context, UiPort& ui,
                 const XsvfRunOptions& options)
    : bytes_(bytes),
      bytesRead_(bytesRead),
      sdrSize_(sdrSize),
      protocol_(protocol),
      context_(context),
      ui_(ui),
      options_(options),
      port_(protocol.transport(), context, ui, false),
      lastEvents_(protocol.transport().clock().now()) {}

// --- Output -----------------------------------------------------------------

bool XsvfRun::TraceOn() const {
    // The function is asked again for each line, so tracing can be switched during a run. The
    // first test matters because calling an empty std::function throws.
    return options_.trace && options_.trace();
}

void XsvfRun::Trace(const std::string& line) {
    if (TraceOn()) ui_.reportLine(line);
}

void XsvfRun::Log(const std::string& text, bool lineEnd) {
    // The log does not depend on trace mode; without writeLog it stays empty.
    if (!options_.writeLog) return;
    log_ += text;
    if (lineEnd) log_ += "\r\n";
}

void XsvfRun::TraceAndLog(const std::string& line) {
    Trace(line);
    Log(line);
}

void XsvfRun::Fail(const std::string& reason, bool withLine) {
    // The first failure wins: a later call neither replaces the reason nor adds a line.
    if (failed_) return;
    if (withLine) TraceAndLog(reason);
    failed_ = true;
    reason_ = reason;
}

// --- Reading ----------------------------------------------------------------

const std::uint8_t* XsvfRun::Take(std::size_t n, std::uint8_t code) {
    // The returned pointer leads straight into the file's bytes, with nothing copied, so it is
    // good only while that string is unchanged. A request for 0 bytes succeeds with a non-null
    // pointer as long as the file is not empty.
    const std::string& bytes = bytes_;
    const std::size_t at = bytesRead_;
    // Comparing n with what is left avoids the overflow that at + n could have. With 10 bytes in
    // the file and 8 read, a request for 4 fails because 2 < 4, and the position moves to the end.
    if (bytes.size() - at < n) {
        bytesRead_ = bytes.size();
        Fail(xsvf::CommandName(code) + ": FILE ENDS INSIDE THE COMMAND");
        return nullptr;
    }
    bytesRead_ += n;
    return reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
}

std::uint32_t XsvfRun::Number(const std::uint8_t* bytes) const {
    // Each byte is widened before its shift, so a top byte of $80 or more does not run into a sign
    // bit. The bytes 00 00 01 0A give 266.
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// --- The run ----------------------------------------------------------------

void XsvfRun::Play() {
    const std::size_t size = bytes_.size();
    // The size test also covers an empty file: the body is not entered, and PublishProgress has no
    // division by zero.
    while (!failed_ && !stopped_ && bytesRead_ < size) {
        // Step mode is asked before each command is read, so it can be switched on or off in the
        // middle of a run.
        if (options_.step && options_.step()) ui_.warning("NEXT");
        const auto code = static_cast<std::uint8_t>(bytes_[bytesRead_++]);
        Execute(code);
        PublishProgress();
        // Tested after the command has been executed, so a simulation stops between commands and
        // not inside one.
        if (options_.simulate && ui_.stopRequested()) stopped_ = true;
    }
}

void XsvfRun::PublishProgress() {
    // Whole percent, rounded down: 50 of 300 bytes show as 16.
    const int percent = static_cast<int>(bytesRead_ * 100 / bytes_.size());
    const bool moved = percent != shownProgress_;
    if (moved) {
        shownProgress_ = percent;
        ui_.progress(percent, 100);
    }
    // The status text changes only when the count does, which leaves "BUSY" standing while there
    // are no errors.
    if (context_.ErrorCount != 0 && context_.ErrorCount != shownErrors_) {
        shownErrors_ = context_.ErrorCount;
        ui_.statusText("Errors: " + DecStr(context_.ErrorCount));
    }
    Clock& clock = protocol_.transport().clock();
    // Events are handled when the percentage moves or 50 ms have passed. Short commands in a large
    // file thus do not pay for it each time, while a slow stretch still does not starve the
    // window.
    if (moved || clock.now() - lastEvents_ >= std::chrono::milliseconds(kEventsEveryMs)) {
        lastEvents_ = clock.now();
        ui_.processPendingEvents();
    }
}

void XsvfRun::Execute(std::uint8_t code) {
    switch (code) {
        case xsvf::kComplete:
            return Complete();
        case xsvf::kTdoMask:
            return TdoMask();
        case xsvf::kSir:
            return Sir();
        case xsvf::kRunTest:
            return RunTest();
        case xsvf::kRepeat:
            return Repeat();
        case xsvf::kSdrSize:
            return SdrSize();
        case xsvf::kSdrTdo:
            return SdrTdo();
        case xsvf::kState:
            return State();
        case xsvf::kEndIr:
            return EndState(false);
        case xsvf::kEndDr:
            return EndState(true);
        case xsvf::kWait:
            return Wait();
        default:
            break;
    }
    // Codes up to 23 without a handler, such as 3 (kSdr), get the "not supported" text. From 24 on
    // the command's name alone already says that the code is illegal.
    if (code > xsvf::kLastCode) return Fail(xsvf::CommandName(code));
    Fail(xsvf::CommandName(code) + ": COMMAND NOT SUPPORTED");
}

// --- Commands ---------------------------------------------------------------

void XsvfRun::Complete() {
    Log("XCOMPLETE");
    Trace("X_COMPLETE");
    Trace("--------------------------------");
    Trace("");
}

void XsvfRun::TdoMask() {
    // The length comes from the last accepted XSDRSIZE, which may stem from an earlier run.
    // SdrSize limits it, so the copy below stays within the context's buffer.
    const std::size_t n = VectorBytes(sdrSize_);
    const std::uint8_t* mask = Take(n, xsvf::kTdoMask);
    if (!mask) return;
    // The mask is stored in the file's byte order, as the expected TDO is, while SdrTdo reverses
    // the TDI bytes.
    std::copy_n(mask, n, context_.TdoMask.begin());
    TraceAndLog("XTDOMASK   $" + HexBytes(mask, n));
}

std::uint8_t XsvfRun::ShiftEndState(std::uint8_t endState) const {
    // With a run test time set, a shift ends in idle whatever XENDIR or XENDDR chose, because the
    // wait that follows belongs there.
    return context_.RunTestTime != 0 ? tap::kIdle : endState;
}

void XsvfRun::Sir() {
    const std::uint8_t* length = Take(1, xsvf::kSir);
    if (!length) return;
    const int bits = *length;
    // The length byte counts bits, not bytes: a value of 10 is followed by 2 data bytes.
    const std::size_t n = VectorBytes(static_cast<std::uint32_t>(bits));
    const std::uint8_t* bytes = Take(n, xsvf::kSir);
    if (!bytes) return;
    Trace("XSIR       $" + Hex2(bits) + " $" + HexBytes(bytes, n));
    std::string logLine = "XSIR       $" + Hex2(bits);
    for (std::size_t i = 0; i < n; ++i) logLine += " $" + Hex2(bytes[i]);
    Log(logLine);
    // The arguments have been taken by now, so a simulation goes on at the right command byte.
    if (options_.simulate) return;
    if (bits == 0) return Fail("XSIR: A SHIFT OF 0 BITS IS NOT POSSIBLE");
    std::vector<std::uint8_t> data(bytes, bytes + n);
    // The file holds the most significant byte first, and the shift gets the least significant one
    // first: 12 34 goes out as 34 12.
    std::reverse(data.begin(), data.end());
    if (!port_.ShiftOut(false, bits, data.data(), ShiftEndState(context_.EndIrState))) {
        return Fail("XSIR: SHIFT NOT POSSIBLE");
    }
    // The division drops the remainder, so a RunTestTime of 2500 waits with 2.
    if (context_.RunTestTime != 0) port_.Wait(context_.RunTestTime / 1000);
}

void XsvfRun::RunTest() {
    const std::uint8_t* bytes = Take(4, xsvf::kRunTest);
    if (!bytes) return;
    context_.RunTestTime = Number(bytes);
    TraceAndLog("XRUNTEST   $" + HexBytes(bytes, 4));
}

void XsvfRun::Repeat() {
    const std::uint8_t* count = Take(1, xsvf::kRepeat);
    if (!count) return;
    context_.RepeatCount = *count;
    TraceAndLog("XREPEAT    $" + Hex2(*count));
}

void XsvfRun::SdrSize() {
    const std::uint8_t* bytes = Take(4, xsvf::kSdrSize);
    if (!bytes) return;
    const std::uint32_t bits = Number(bytes);
    TraceAndLog("XSDRSIZE   $" + HexBytes(bytes, 4));
    // Vectors of XTDOMASK and XSDRTDO must fit the buffers.
    if (VectorBytes(bits) > static_cast<std::size_t>(JtagContext::kBufferBytes)) {
        return Fail("XSDRSIZE: MORE THAN " + DecStr(JtagPort::kMaxShiftBits) + " BITS");
    }
    // Stored only after the check, so a refused size leaves the earlier length in force for the
    // next run.
    sdrSize_ = bits;
}

void XsvfRun::SdrTdo() {
    const std::uint32_t bits = sdrSize_;
    const std::size_t n = VectorBytes(bits);
    // Two vectors of the same length follow the command byte: first the bits to send, then the
    // answer expected. With 12 bits that makes 4 bytes.
    const std::uint8_t* tdi = Take(n, xsvf::kSdrTdo);
    if (!tdi) return;
    const std::uint8_t* expected = Take(n, xsvf::kSdrTdo);
    if (!expected) return;
    std::copy_n(expected, n, context_.TdoExpected.begin());
    TraceAndLog("XSDRTDO    $" + HexBytes(tdi, n));
    TraceAndLog("           $" + HexBytes(expected, n));
    if (options_.simulate) return;
    if (bits == 0) return Fail("XSDRTDO: A SHIFT OF 0 BITS IS NOT POSSIBLE (XSDRSIZE 0)");
    std::reverse_copy(tdi, tdi + n, context_.TdiBuffer.begin());
    const JtagPort::CompareResult result =
        port_.ShiftDrAndCompare(static_cast<int>(bits), ShiftEndState(context_.EndDrState), [&] {
            // Runs inside ShiftDrAndCompare, so captured bytes and error count are those of the
            // moment it is called. The references it captures end with this method.
            TraceAndLog(kRdPrefix + HexBytes(context_.TdoCaptured.data(), n));
            TraceAndLog(kErrorsPrefix + DecStr(context_.ErrorCount));
        });
    if (result.retries == 0) return;
    // Up to RepeatCount retries are only traced. With a count of 3, a result of 3 lets the run go
    // on and 4 fails it; with a count of 0 the first retry is already critical.
    const bool critical = result.retries > context_.RepeatCount;
    Trace(DecStr(result.retries) + " ERROR(S) FOUND" + (critical ? "  CRITICAL!!" : ""));
    if (critical) {
        Fail("XSDRTDO: TDO MISMATCH AFTER " + DecStr(context_.RepeatCount) + " RETRIES", false);
    }
}

void XsvfRun::State() {
    const std::uint8_t* state = Take(1, xsvf::kState);
    if (!state) return;
    Trace("XSTATE     $" + Hex2(*state));
    // No line end here, so the next text logged continues on this line.
    Log("XSTATE     $" + Hex2(*state), false);
    if (!tap::IsKnown(*state)) return Fail("XSTATE: ILLEGAL STATE $" + Hex2(*state));
    if (!options_.simulate) port_.GotoState(*state);
}

// XENDIR (dr false) and XENDDR: 0 ends later shifts in RUNTEST/IDLE, 1 in
// the register's pause state.
void XsvfRun::EndState(bool dr) {
    const std::uint8_t code = dr ? xsvf::kEndDr : xsvf::kEndIr;
    const std::uint8_t* parameter = Take(1, code);
    if (!parameter) return;
    const std::uint8_t p = *parameter;
    const std::string head = (dr ? "XENDDR     $" : "XENDIR     $") + Hex2(p);
    if (p > 1) {
        Trace(head + "        Illegal Parameter");
        Log(head + (dr ? "         Illegal Parameter" : "        Illegal Parameter"));
        // The end state in force stays: the next run must not inherit an
        // unknown one.
        return Fail(xsvf::CommandName(code) + ": ILLEGAL PARAMETER $" + Hex2(p), false);
    }
    const char* pause = dr ? "        Pause-DR" : "        Pause-IR";
    TraceAndLog(head + (p == 0 ? "        Run-Test/Idle" : pause));
    if (options_.simulate) return;
    // Only a real run stores the end state; a simulation has returned above and leaves the
    // context's value as it was.
    const std::uint8_t pauseState = dr ? tap::kDrPause : tap::kIrPause;
    (dr ? context_.EndDrState : context_.EndIrState) = p == 0 ? tap::kIdle : pauseState;
}

void XsvfRun::Wait() {
    // The 6 bytes are the wait state, the end state and a 4-byte time.
    const std::uint8_t* bytes = Take(6, xsvf::kWait);
    if (!bytes) return;
    const std::uint8_t waitState = bytes[0];
    const std::uint8_t endState = bytes[1];
    TraceAndLog("XWAIT      $" + Hex2(waitState) + " $" + Hex2(endState) + "  " +
                tap::StateName(waitState) + " " + tap::StateName(endState) + " $" +
                HexBytes(bytes + 2, 4));
    // Both states are checked before the port is used, so a bad end state does not leave the
    // device waiting halfway through the command.
    if (!tap::IsKnown(waitState) || !tap::IsKnown(endState)) {
        return Fail("XWAIT: ILLEGAL STATE");
    }
    if (!options_.simulate) port_.WaitInState(waitState, endState, Number(bytes + 2));
}
