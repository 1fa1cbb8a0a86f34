/*
 * Checks the JTAG port layer from the TMS path table up to compare with retries. The table is
 * replayed on a simulated controller, and the port tests run against a simulated link that logs
 * the bytes written. The usual order is to enter JTAG, move to a known state, restart the log, run
 * one operation, then compare the bytes and the state the simulated controller reached. Two views
 * of the state have to agree: the one the port keeps in its context and the one the simulator
 * derives from the clocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "JtagSimLink.h"
#include "jtag/TapState.h"
#include "jtag/TmsPathTable.h"
#include "sim/SimJtagTap.h"

namespace {

using jtagtest::Bytes;
using jtagtest::JtagSimLink;

// --- The path table ---------------------------------------------------------

TEST(TmsPathTable, EveryPathEndsInItsTargetOnAStandardController) {
    SimFaults faults;
    for (std::uint8_t from = 0; from < tap::kStateCount; ++from) {
        for (std::uint8_t to = 0; to < tap::kStateCount; ++to) {
            SCOPED_TRACE(tap::StateName(from) + "-> " + tap::StateName(to));
            SimJtagTap controller("", 0, faults);
            // Five clocks with TMS high lead to reset from any state, so each pair starts from the
            // same point.
            for (int i = 0; i < 5; ++i) controller.clock(true, false);
            const TmsPath reach = TmsPathTable(tap::kReset, from);
            // Patterns are clocked lowest bit first; TDI stays low because the moves depend on TMS
            // alone.
            for (int i = 0; i < reach.count; ++i) controller.clock((reach.pattern >> i) & 1, false);
            ASSERT_EQ(controller.state(), from);
            const TmsPath path = TmsPathTable(from, to);
            // Even a path from a state to itself has at least one clock, and eight is the most
            // that fits the pattern.
            ASSERT_GE(path.count, 1);
            ASSERT_LE(path.count, 8);
            for (int i = 0; i < path.count; ++i) controller.clock((path.pattern >> i) & 1, false);
            EXPECT_EQ(controller.state(), to);
        }
    }
    // The entries the table fixes beyond shortest paths.
    EXPECT_EQ(TmsPathTable(tap::kDrCapture, tap::kDrSelect).count, 4);
    // 0xAF, lowest bit first, is 1,1,1,1,0,1,0,1: DREXIT2, DRUPDATE, DRSELECT, IRSELECT,
    // IRCAPTURE, IREXIT1, IRPAUSE, IREXIT2.
    EXPECT_EQ(TmsPathTable(tap::kDrPause, tap::kIrExit2).pattern, 0xAF);
    // Idle holds itself with TMS low and reset with TMS high, hence 0x00 here and 0x01 below.
    EXPECT_EQ(TmsPathTable(tap::kIdle, tap::kIdle).pattern, 0x00);
    EXPECT_EQ(TmsPathTable(tap::kReset, tap::kReset).pattern, 0x01);
}

TEST(TapState, NamesArePaddedToTwelveCharacters) {
    EXPECT_EQ(tap::StateName(tap::kIdle), "RUNTEST/IDLE");
    EXPECT_EQ(tap::StateName(tap::kDrSelect), "DRSELET     ");
    EXPECT_EQ(tap::StateName(tap::kIrUpdate), "IRUPDATE    ");
    // 16 is one past the last valid state and must give a padded text too, not read beyond the
    // names.
    EXPECT_EQ(tap::StateName(16), "UNKNOWN     ");
}

// --- Moving the controller --------------------------------------------------

TEST(JtagPortMoves, GotoStateSendsTheTmsCommandsOfThePath) {
    struct Case {
        const char* name;
        std::uint8_t from;
        std::uint8_t target;
        Bytes stream;
    };
    // Each group is 4B, the number of clocks less one, then the TMS bits from the lowest up. Idle
    // to DRPAUSE is 4B 03 05: four clocks of 1,0,1,0. The eight clocks of AFh split into the low
    // seven bits, 2Fh, and a last 1.
    const Case cases[] = {
        {"unknown to idle: five ones, then one zero",
         tap::kUnknown,
         tap::kIdle,
         {0x4B, 0x04, 0x1F, 0x4B, 0x00, 0x00}},
        {"reset from reset: five ones again", tap::kReset, tap::kReset, {0x4B, 0x04, 0x1F}},
        {"reset from idle", tap::kIdle, tap::kReset, {0x4B, 0x04, 0x1F}},
        {"reset from unknown", tap::kUnknown, tap::kReset, {0x4B, 0x04, 0x1F, 0x4B, 0x04, 0x1F}},
        {"idle to DRPAUSE", tap::kIdle, tap::kDrPause, {0x4B, 0x03, 0x05}},
        {"8 clocks go out as 7 and 1",
         tap::kDrPause,
         tap::kIrExit2,
         {0x4B, 0x06, 0x2F, 0x4B, 0x00, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JtagSimLink s;
        s.enterJtag();
        JtagPort port = s.port();
        if (tap::IsKnown(c.from)) {
            // Marking the state unknown forces a real reset, so the start state does not rest on
            // what the setup left behind. The log restarts afterwards, which keeps these moves out
            // of the expected bytes.
            s.context.TapState = tap::kUnknown;
            port.GotoState(tap::kReset);
            port.GotoState(c.from);
            s.sim.startWriteLog();
        }
        port.GotoState(c.target);
        EXPECT_EQ(s.sim.writtenBytes(), c.stream);
        EXPECT_EQ(s.context.TapState, c.target);
        EXPECT_EQ(s.sim.jtagState(), c.target);
    }
}

TEST(JtagPortMoves, WaitInStateMovesOnlyWhenNeededAndWaitsMilliseconds) {
    JtagSimLink s;
    s.enterJtag();
    JtagPort port = s.port();
    port.GotoState(tap::kIdle);
    s.sim.startWriteLog();
    const long before = s.clock.elapsedMs();
    // The wait takes place in the first state and the call ends in the second. 5999 microseconds
    // are cut to 5 whole milliseconds, not rounded to 6.
    port.WaitInState(tap::kDrPause, tap::kIdle, 5999);
    EXPECT_EQ(s.sim.writtenBytes(), (Bytes{0x4B, 0x03, 0x05, 0x4B, 0x02, 0x03}));
    EXPECT_EQ(s.clock.elapsedMs() - before, 5);

    s.sim.startWriteLog();
    // The controller is already in idle, so no TMS command is due either.
    port.WaitInState(tap::kIdle, tap::kIdle, 999);  // less than a millisecond: no wait
    EXPECT_TRUE(s.sim.writtenBytes().empty());
    EXPECT_EQ(s.clock.elapsedMs() - before, 5);
}

TEST(JtagPortMoves, WaitsLetEventsThroughAndStopOnlyWhenStoppable) {
    for (bool stoppable : {true, false}) {
        SCOPED_TRACE(stoppable ? "stoppable" : "not stoppable");
        JtagSimLink s;
        JtagPort port = s.port(stoppable);
        // The stop request comes from inside the first event pass, as a click during a wait would.
        s.ui.onPendingEvents = [&] { s.ui.stop = true; };
        const long before = s.clock.elapsedMs();
        port.Wait(200);
        port.Wait(100);
        EXPECT_EQ(port.stopped(), stoppable);
        // Events are let through every 50 ms. A stoppable port ends the first wait after one pass
        // and skips the second wait; the other runs 200 + 100 ms with 4 + 2 passes.
        EXPECT_EQ(s.clock.elapsedMs() - before, stoppable ? 50 : 300);
        EXPECT_EQ(s.ui.pendingEventCalls, stoppable ? 1 : 6);
    }
}

// --- Shift framing ----------------------------------------------------------

TEST(JtagPortShift, TheLastBitGoesOutWithTheFirstTmsClock) {
    struct Case {
        const char* name;
        int bits;
        Bytes data;
        Bytes stream;  // after the path to DRSHIFT (4B 02 01)
    };
    // Bit 7 of the last TMS byte carries the final data bit: 83h sends a 1 and 03h a 0, both with
    // TMS 1,1,0 to reach idle. For 12 bits of C34h, 34h goes as a byte, three bits of 0Ch follow,
    // and the top bit, a 1, rides on the TMS command.
    const Case cases[] = {
        {"1 bit: only the TMS command", 1, {0x01}, {0x4B, 0x02, 0x83}},
        {"8 bits: seven with 1B, bit 7 with TMS", 8, {0xA5}, {0x1B, 0x06, 0xA5, 0x4B, 0x02, 0x83}},
        {"9 bits: one byte with 19, bit 8 with TMS",
         9,
         {0x5A, 0x00},
         {0x19, 0x00, 0x00, 0x5A, 0x4B, 0x02, 0x03}},
        {"12 bits", 12, {0x34, 0x0C}, {0x19, 0x00, 0x00, 0x34, 0x1B, 0x02, 0x0C, 0x4B, 0x02, 0x83}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JtagSimLink s;
        s.enterJtag();
        JtagPort port = s.port();
        port.GotoState(tap::kIdle);
        s.sim.startWriteLog();
        EXPECT_TRUE(port.ShiftOut(true, c.bits, c.data.data(), tap::kIdle));
        Bytes expected = {0x4B, 0x02, 0x01};
        expected.insert(expected.end(), c.stream.begin(), c.stream.end());
        EXPECT_EQ(s.sim.writtenBytes(), expected);
        EXPECT_EQ(s.sim.jtagState(), tap::kIdle);
    }
}

TEST(JtagPortShift, NothingIsSentForZeroBitsOrAnUnknownEndState) {
    JtagSimLink s;
    s.enterJtag();
    JtagPort port = s.port();
    const std::uint8_t data[] = {0xFF};
    // Both calls must be refused before the first byte goes out; a partial shift would leave the
    // controller in the middle of a path.
    EXPECT_FALSE(port.ShiftOut(true, 0, data, tap::kIdle));
    EXPECT_FALSE(port.ShiftInOut(false, 1, data, true, tap::kUnknown));
    EXPECT_TRUE(s.sim.writtenBytes().empty());
}

// Loads the free data register of the simulated CPLD (instruction 02h) with
// n bits of a pattern, so the next shift of n bits captures it.
Bytes LoadFreeRegister(JtagPort& port, int bits) {
    // Rounds up to whole bytes: 9 bits need 2.
    Bytes pattern(static_cast<std::size_t>((bits + 7) / 8));
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Neighbouring bytes differ, 35h then 52h, so a capture with swapped or shifted bytes does
        // not match by chance.
        pattern[i] = static_cast<std::uint8_t>(i * 29 + 0x35);
    }
    // Clears the bits above the length in the last byte, since the test compares whole bytes. With
    // 9 bits the mask is 1, and 52h becomes 00h.
    if (bits % 8) pattern.back() &= static_cast<std::uint8_t>((1 << (bits % 8)) - 1);
    port.context().TapState = tap::kUnknown;
    port.GotoState(tap::kIdle);
    const std::uint8_t free = 0x02;
    // The first argument picks the register: false shifts the 5-bit instruction, true the data.
    // The instruction has to go first, as it selects the register that the data shift then fills.
    port.ShiftOut(false, 5, &free, tap::kIdle);
    port.ShiftOut(true, bits, pattern.data(), tap::kIdle);
    return pattern;
}

TEST(JtagPortShift, CapturesReassembleEveryLengthAndEndState) {
    struct Case {
        int bits;
        std::uint8_t endState;
    };
    // 20000 bits need two reply exchanges.
    const Case cases[] = {{1, tap::kIdle},    {7, tap::kIdle},     {8, tap::kDrPause},
                          {9, tap::kIdle},    {16, tap::kIrExit2}, {507, tap::kDrPause},
                          {20000, tap::kIdle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        JtagSimLink s;
        s.enterJtag();
        JtagPort port = s.port();
        const Bytes pattern = LoadFreeRegister(port, c.bits);
        // Zeros go in while the pattern comes out, so a result that merely echoed the sent data
        // would not match.
        const Bytes zeros(pattern.size());
        EXPECT_TRUE(port.ShiftInOut(true, c.bits, zeros.data(), true, c.endState));
        // The capture buffer is larger than the pattern, so just its first bytes are compared.
        EXPECT_EQ(Bytes(s.context.Capture.begin(), s.context.Capture.begin() + pattern.size()),
                  pattern);
        EXPECT_EQ(s.sim.jtagState(), c.endState);
    }
}

TEST(JtagPortShift, ACaptureThatTimesOutKeepsTheOldData) {
    JtagSimLink s;
    s.enterJtag();
    JtagPort port = s.port();
    // A marker value that the failed shift must leave in place.
    s.context.Capture[0] = 0x5A;
    // The link goes silent after JTAG mode is entered, so the shift is the first step to miss its
    // reply.
    s.sim.faults().silent = true;
    const std::uint8_t data[] = {0x00};
    EXPECT_FALSE(port.ShiftInOut(true, 8, data, true, tap::kIdle));
    EXPECT_EQ(s.context.Capture[0], 0x5A);
}

// --- Compare and retry ------------------------------------------------------

// A compare of the IDCODE register with the simulated CPLD's 0495B093h (file
// order). Every Capture-DR reloads it, so each attempt reads it again
// whatever the retry path shifted in before.
struct CompareSetup {
    explicit CompareSetup(int repeatCount, int flipped, std::uint32_t runTestUs = 0) {
        s.enterJtag();
        port.GotoState(tap::kReset);
        port.GotoState(tap::kIdle);
        const std::uint8_t id[] = {0x04, 0x95, 0xB0, 0x93};
        // File order has the most significant byte first, the reverse of the order in which the
        // bits are shifted.
        std::copy(std::begin(id), std::end(id), s.context.TdoExpected.begin());
        // A mask of all ones makes every one of the 32 bits count in the compare.
        std::fill_n(s.context.TdoMask.begin(), 4, 0xFF);
        std::fill_n(s.context.TdiBuffer.begin(), 4, 0x00);
        s.context.RepeatCount = repeatCount;
        s.context.RunTestTime = runTestUs;
        // This many captures come back wrong before correct ones follow, which sets the attempt
        // that can match.
        s.sim.faults().jtagFlippedCaptures = flipped;
        s.sim.startWriteLog();
    }
    // Shifts with capture: one 0x39 command each.
    int attempts() const {
        const Bytes& w = s.sim.writtenBytes();
        int n = 0;
        for (std::size_t i = 0; i + 3 < w.size(); ++i) {
            // Looks for the path from idle to DRSHIFT followed by 39h, because a 39h alone could
            // also be a length or data byte. Every attempt starts from idle, so each one shows
            // this sequence once.
            if (w[i] == 0x4B && w[i + 1] == 0x02 && w[i + 2] == 0x01 && w[i + 3] == 0x39) ++n;
        }
        return n;
    }

    // The link must be declared before the port: members are built in this order, and the port is
    // made from the link.
    JtagSimLink s;
    JtagPort port = s.port();
};

TEST(JtagPortCompare, RetriesUntilTheCaptureMatchesOrRepeatCountIsExceeded) {
    struct Case {
        const char* name;
        int repeatCount;
        int flipped;
        int errors;
        int retries;
        int attempts;
    };
    // The retry count goes up with each failed attempt, the last one included. With RepeatCount 2
    // and lasting failure, three attempts give three retries. The error count belongs to the final
    // attempt alone: 4 for the wrong four-byte value, 0 once a capture matches.
    const Case cases[] = {
        {"a match at once", 0, 0, 0, 0, 1},
        {"RepeatCount 0: tried once, one retry counted", 0, 1, 4, 1, 1},
        {"matches on the third attempt", 3, 2, 0, 2, 3},
        {"still failing after RepeatCount retries", 2, 9, 4, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompareSetup setup(c.repeatCount, c.flipped);
        int told = 0;
        const JtagPort::CompareResult result =
            setup.port.ShiftDrAndCompare(32, tap::kIdle, [&] { ++told; });
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(result.retries, c.retries);
        EXPECT_EQ(setup.s.context.ErrorCount, c.errors);
        EXPECT_EQ(setup.attempts(), c.attempts);
        // The callback runs once for each attempt, the first one included, so a caller can use it
        // to show progress.
        EXPECT_EQ(told, c.attempts);
        EXPECT_EQ(setup.s.sim.jtagState(), tap::kIdle);
    }
}

TEST(JtagPortCompare, TheRetryPathAndTheGrowingRunTestWait) {
    // One retry allowed, one wrong capture and a base run-test time of 10 ms: the second attempt
    // has to match.
    CompareSetup setup(1, 1, 10000);
    const long before = setup.s.clock.elapsedMs();
    const JtagPort::CompareResult result = setup.port.ShiftDrAndCompare(32, tap::kIdle);
    EXPECT_EQ(result.retries, 1);
    EXPECT_EQ(result.errors, 0);
    // Captured back in file order.
    EXPECT_EQ(Bytes(setup.s.context.TdoCaptured.begin(), setup.s.context.TdoCaptured.begin() + 4),
              (Bytes{0x04, 0x95, 0xB0, 0x93}));
    // 12.5 ms in RUNTEST/IDLE before the second attempt, 10 ms after it.
    EXPECT_GE(setup.s.clock.elapsedMs() - before, 22);
    // Whole milliseconds of 12.5 and 10 add up to at least 22. The upper bound leaves no room for
    // another 10 ms wait.
    EXPECT_LT(setup.s.clock.elapsedMs() - before, 30);

    // After the first shift (ending in IDLE): DREXIT1, DRPAUSE, DREXIT2,
    // DRSHIFT, DREXIT1, DRUPDATE and IDLE, one command group each.
    const Bytes retryPath = {0x4B, 0x02, 0x05, 0x4B, 0x00, 0x00, 0x4B, 0x00, 0x01, 0x4B, 0x00,
                             0x00, 0x4B, 0x00, 0x01, 0x4B, 0x00, 0x01, 0x4B, 0x00, 0x00};
    const Bytes& w = setup.s.sim.writtenBytes();
    // The path is searched for anywhere in the log, since the shifts before and after it are
    // logged as well.
    EXPECT_NE(std::search(w.begin(), w.end(), retryPath.begin(), retryPath.end()), w.end());
}

}  // namespace
