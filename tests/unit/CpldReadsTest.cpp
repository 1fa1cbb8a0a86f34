#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JtagSimLink.h"
#include "jtag/CpldReads.h"
#include "jtag/TapState.h"

namespace {

using jtagtest::Bytes;
using jtagtest::JtagSimLink;

SimConfig WithCpld(const std::string& firmwareText, std::uint32_t idCode = 0x0495B093) {
    SimConfig config;
    config.firmwareText = firmwareText;
    config.cpldIdCode = idCode;
    return config;
}

// --- The firmware text --------------------------------------------------------

TEST(CpldFirmwareRead, TheTextComesBackThroughTheSimulatedCpld) {
    std::string everyBit(54, ' ');
    for (int i = 0; i < 54; ++i) everyBit[i] = static_cast<char>(33 + (i * 37) % 94);
    struct Case {
        const char* name;
        std::string text;
        std::string shown;  // between the quotes of the report
        std::string fwid;
    };
    const Case cases[] = {
        {"full length, every bit used", everyBit, everyBit, everyBit},
        {"short text padded with code 0", "V2.1", "V2.1" + std::string(50, '.'), "V2.1"},
        {"unprintable codes inside",
         std::string("A\x01"
                     "B\x7F"
                     "C\xE9",
                     6),
         "A.B.C." + std::string(48, '.'), "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JtagSimLink s(WithCpld(c.text));
        const cpld::FirmwareRead read = cpld::ReadFirmwareVersion(s.link.protocol, s.context, s.ui);
        EXPECT_TRUE(read.ok());
        EXPECT_EQ(s.ui.report(),
                  (std::vector<std::string>{"", "IDCODE      : $0495B093   Retries: 0   Errors : 0",
                                            "Read Results: Retries: 0   Errors : 0",
                                            "Firmware ID : \"" + c.shown + "\""}));
        int errors = 7;
        EXPECT_EQ(cpld::ReadFWID(s.link.protocol, s.context, s.ui, errors), c.fwid);
        EXPECT_EQ(errors, 7);
    }
}

TEST(CpldFirmwareRead, LeavesTheCpldOutOfProgrammingModeAndTheLinkOutOfJtag) {
    JtagSimLink s;
    s.context.RunTestTime = 50000;  // left by an XSVF run
    s.context.RepeatCount = 5;
    int errors = 0;
    EXPECT_EQ(cpld::ReadFWID(s.link.protocol, s.context, s.ui, errors),
              "Tarvel firmware V1.0 (simulated)");
    EXPECT_EQ(s.context.RunTestTime, 0u);
    EXPECT_EQ(s.context.RepeatCount, 32);
    EXPECT_EQ(s.sim.jtagState(), tap::kIdle);
    EXPECT_EQ(s.sim.jtagInstruction(), 0x01);  // Test-Logic-Reset selected IDCODE
    EXPECT_EQ(s.sim.lowPins(), 0x1A);
    EXPECT_EQ(s.sim.clockDivisor(), s.link.protocol.CommSpeed());
    EXPECT_TRUE(s.ui.report().empty());
    EXPECT_TRUE(s.ui.events.empty());

    // The instructions went in the order the CPLD needs them.
    std::vector<int> instructions;
    const Bytes& w = s.sim.writtenBytes();
    for (std::size_t i = 0; i + 5 < w.size(); ++i) {
        // IDLE -> IRSHIFT (4B 03 03), four bits with 1B 03, the fifth with TMS.
        if (w[i] == 0x4B && w[i + 1] == 0x03 && w[i + 2] == 0x03 && w[i + 3] == 0x1B) {
            instructions.push_back(w[i + 5] & 0x1F);
        }
    }
    EXPECT_EQ(instructions, (std::vector<int>{0x01, 0x1F, 0x09, 0x0C, 0x0D, 0x10, 0x1F}));
}

TEST(CpldFirmwareRead, ReadFwidSumsRetriesAndErrors) {
    JtagSimLink s;
    s.sim.faults().jtagFlippedCaptures = 1;  // the ID check fails once
    int errors = 1;
    EXPECT_EQ(cpld::ReadFWID(s.link.protocol, s.context, s.ui, errors),
              "Tarvel firmware V1.0 (simulated)");
    EXPECT_EQ(errors, 1 + 1 + 4);
}

// --- The device ID -----------------------------------------------------------

TEST(CpldDeviceId, TheIdCheckCountsMismatchingBytes) {
    struct Case {
        const char* name;
        std::uint32_t idCode;
        int flipped;
        bool silentTdo;
        bool silentUsb;
        std::string line;
    };
    const Case cases[] = {
        {"the expected ID", 0x0495B093, 0, false, false,
         "IDCODE      : $0495B093   Retries: 0   Errors : 0"},
        {"another revision passes", 0x5495B093, 0, false, false,
         "IDCODE      : $5495B093   Retries: 0   Errors : 0"},
        {"another part fails", 0x0496B093, 0, false, false,
         "IDCODE      : $0496B093   Retries: 1   Errors : 1"},
        {"a disturbed capture is not retried", 0x0495B093, 1, false, false,
         "IDCODE      : $FB6A4F6C   Retries: 1   Errors : 4"},
        {"TDO not driven", 0x0495B093, 0, true, false,
         "IDCODE      : $FFFFFFFF   Retries: 1   Errors : 2"},
        {"no answer: the old capture", 0x0495B093, 0, false, true,
         "IDCODE      : $00000000   Retries: 1   Errors : 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JtagSimLink s(WithCpld("", c.idCode));
        s.sim.faults().jtagFlippedCaptures = c.flipped;
        s.sim.faults().jtagSilent = c.silentTdo;
        s.sim.faults().silent = c.silentUsb;
        const cpld::IdCodeRead read = cpld::ReadDeviceId(s.link.protocol, s.context, s.ui);
        EXPECT_EQ(read.ok(), c.line.ends_with("Errors : 0"));
        EXPECT_EQ(s.ui.report(), std::vector<std::string>{c.line});
        EXPECT_EQ(s.context.RepeatCount, 0);
    }
}

// The stream of one Device ID read on a link that connected (low pins 18h,
// JTAGSpeed 20, CommSpeed 16), reviewed byte by byte.
TEST(CpldDeviceId, TheWholeReadSendsTheReviewedStream) {
    JtagSimLink s;
    cpld::ReadDeviceId(s.link.protocol, s.context, s.ui);
    // clang-format off
    const Bytes expected = {
        // BeginDeviceAccess: /X_EN low, CPLD power on (each after a pin read).
        0x81, 0x87, 0x80, 0x08, 0x3B,
        0x83, 0x87, 0x82, 0xFF, 0x08,
        // EnterJtagMode(true): JTAG divisor, /X_PE high.
        0x86, 0x14, 0x00,
        0x80, 0x20, 0x3B, 0x82, 0x08, 0x08,
        // GotoState(RESET) from unknown: five TMS ones, and five again.
        0x4B, 0x04, 0x1F, 0x4B, 0x04, 0x1F,
        // GotoState(RUNTEST/IDLE): one TMS zero.
        0x4B, 0x00, 0x00,
        // ShiftIr(5) of 01h: to IRSHIFT (1,1,0,0), four bits, the fifth (0)
        // with the TMS clocks 1,1,0 back to RUNTEST/IDLE.
        0x4B, 0x03, 0x03,
        0x1B, 0x03, 0x01,
        0x4B, 0x02, 0x03,
        // ShiftDrAndCompare(32): to DRSHIFT (1,0,0), three bytes in and out,
        // seven bits, the last bit captured with TMS 1,1,0, send immediate.
        0x4B, 0x02, 0x01,
        0x39, 0x02, 0x00, 0x00, 0x00, 0x00,
        0x3B, 0x06, 0x00,
        0x6B, 0x02, 0x03,
        0x87,
        // GotoState(RESET).
        0x4B, 0x04, 0x1F,
        // LeaveJtagMode: memory divisor, idle memory pins.
        0x86, 0x10, 0x00,
        0x80, 0x1A, 0x3B, 0x82, 0x08, 0x08,
        // EndDeviceAccess: /X_EN high, CPLD power on.
        0x81, 0x87, 0x80, 0x1A, 0x3B,
        0x83, 0x87, 0x82, 0xFF, 0x08,
    };
    // clang-format on
    EXPECT_EQ(s.sim.writtenBytes(), expected);
    EXPECT_EQ(s.ui.report(),
              std::vector<std::string>{"IDCODE      : $0495B093   Retries: 0   Errors : 0"});
}

TEST(CpldDeviceId, KeepsTheRunTestTimeOfTheLastXsvfRunAndStopsDuringItsWait) {
    JtagSimLink s;
    s.context.RunTestTime = 120000;
    const long before = s.clock.elapsedMs();
    EXPECT_TRUE(cpld::ReadDeviceId(s.link.protocol, s.context, s.ui).ok());
    EXPECT_EQ(s.clock.elapsedMs() - before, 120);
    EXPECT_EQ(s.context.RunTestTime, 120000u);

    s.ui.events.clear();
    s.ui.onPendingEvents = [&] { s.ui.stop = true; };
    const cpld::IdCodeRead read = cpld::ReadDeviceId(s.link.protocol, s.context, s.ui);
    EXPECT_TRUE(read.stopped);
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(s.ui.report().empty());
    EXPECT_EQ(s.sim.lowPins(), 0x1A);  // JTAG mode left all the same
}

TEST(CpldFirmwareRead, AStopSkipsTheRowsButNotTheClosingSequence) {
    JtagSimLink s;
    s.ui.onPendingEvents = [&] { s.ui.stop = true; };
    const cpld::FirmwareRead read = cpld::ReadFirmwareVersion(s.link.protocol, s.context, s.ui);
    EXPECT_TRUE(read.stopped);
    EXPECT_TRUE(s.ui.report().empty());
    EXPECT_EQ(read.text, cpldtext::Text{});
    EXPECT_EQ(s.context.RepeatCount, 32);
    EXPECT_EQ(s.sim.jtagState(), tap::kIdle);
    EXPECT_EQ(s.sim.lowPins(), 0x1A);
}

}  // namespace
