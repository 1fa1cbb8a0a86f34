#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "StepClock.h"
#include "sim/MpsseEngine.h"
#include "sim/SimBoard.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The engine on a board of its own, fed one write at a time.
struct Engine {
    Bytes feed(const Bytes& bytes) {
        Bytes reply;
        engine.feed(bytes, reply, nullptr);
        return reply;
    }

    StepClock clock;
    SimConfig config;
    SimFaults faults;
    SimBoard board{clock, config, faults};
    MpsseEngine engine{board};
};

// JTAG mode: /X_PE high, TCK, TDI, TMS and /X_EN outputs, all low.
const Bytes kJtagPins = {0x80, 0x20, 0x3B};
// Test-Logic-Reset and Run-Test/Idle (TMS 1,1,1,1,1,0).
const Bytes kResetToIdle = {0x4B, 0x05, 0x1F};

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// --- Edges ------------------------------------------------------------------

// The CPLD changes TDO on TCK's falling edge (IEEE 1149.1), a clock-to-output
// delay after it: a sample on that edge (opcode bit 2, FTDI AN_108) still
// sees the bit the rising edge saw, so reads on either edge get the IDCODE,
// as programs that read on the falling edge do on real cables.
TEST(MpsseEngineEdges, ReadsOnEitherEdgeGetTheIdCode) {
    struct Case {
        std::uint8_t op;
        std::uint32_t id;
    };
    const Case cases[] = {
        {0x28, 0x0495B093}, {0x29, 0x0495B093}, {0x38, 0x0495B093}, {0x39, 0x0495B093},
        {0x2C, 0x0495B093}, {0x2D, 0x0495B093}, {0x3C, 0x0495B093}, {0x3D, 0x0495B093},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        Engine e;
        // Select-DR, Capture-DR, Shift-DR with IDCODE selected; 32 bits in.
        Bytes read = {c.op, 0x03, 0x00};
        if (c.op & 0x10) read.insert(read.end(), {0, 0, 0, 0});
        const Bytes reply = e.feed(concat({kJtagPins, kResetToIdle, {0x4B, 0x02, 0x01}, read}));
        ASSERT_EQ(reply.size(), 4u);
        EXPECT_EQ(reply[0] | reply[1] << 8 | reply[2] << 16 | std::uint32_t{reply[3]} << 24, c.id);
    }
}

// Opcode bit 0 drives TDI on the falling edge, set up before the CPLD samples
// it on the rising one; a bit driven on the rising edge changes as the CPLD
// samples, so the CPLD takes the level before it.
TEST(MpsseEngineEdges, DataDrivenOnTheRisingEdgeArrivesAClockLate) {
    struct Case {
        const char* name;
        Bytes write;  // 8 bits of A5h in Shift-DR
        std::uint8_t stored;
    };
    const Case cases[] = {
        {"bytes, falling edge", {0x19, 0x00, 0x00, 0xA5}, 0xA5},
        {"bytes, rising edge", {0x18, 0x00, 0x00, 0xA5}, 0x4A},
        {"bits, falling edge", {0x1B, 0x07, 0xA5}, 0xA5},
        {"bits, rising edge", {0x1A, 0x07, 0xA5}, 0x4A},
        {"bytes in and out, falling edge", {0x3D, 0x00, 0x00, 0xA5}, 0xA5},
        {"bytes in and out, rising edge", {0x3C, 0x00, 0x00, 0xA5}, 0x4A},
    };
    // Instruction 02h: a register that gives back what the last shift put in.
    const Bytes selectFree = {0x4B, 0x03, 0x03, 0x1B, 0x03, 0x02, 0x4B, 0x02, 0x03};
    const Bytes toShiftDr = {0x4B, 0x02, 0x01};
    const Bytes toIdle = {0x4B, 0x02, 0x03};  // the ninth bit, 0, with the first clock
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        e.feed(concat({kJtagPins, kResetToIdle, selectFree, toShiftDr, c.write, toIdle}));
        const Bytes reply = e.feed(concat({toShiftDr, {0x28, 0x00, 0x00}}));
        ASSERT_EQ(reply.size(), 1u);
        EXPECT_EQ(reply[0], c.stored);
    }
}

TEST(MpsseEngineEdges, TmsDrivenOnTheRisingEdgeArrivesAClockLate) {
    struct Case {
        Bytes move;  // TMS 1,0,0 from Run-Test/Idle
        SimJtagTap::State reached;
    };
    const Case cases[] = {
        {{0x4B, 0x02, 0x01}, SimJtagTap::ShiftDr},
        {{0x6B, 0x02, 0x01}, SimJtagTap::ShiftDr},
        {{0x4A, 0x02, 0x01}, SimJtagTap::CaptureDr},
        {{0x6A, 0x02, 0x01}, SimJtagTap::CaptureDr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.move[0]));
        Engine e;
        e.feed(concat({kJtagPins, kResetToIdle, c.move}));
        EXPECT_EQ(e.board.jtag().state(), c.reached);
    }
}

// --- Pins after a shift -----------------------------------------------------

// A pin read shows what the shifter left: TDI (bit 1) at the last bit driven,
// TCK (bit 0) at its idle level, TMS (bit 3) where it was; a TMS command
// leaves TMS at its last bit and TDI at bit 7 of its byte.
TEST(MpsseEnginePins, AReadAfterAShiftShowsTheLevelsItLeft) {
    struct Case {
        const char* name;
        Bytes before;
        Bytes shift;
        std::uint8_t lines;  // TCK, TDI and TMS
    };
    const Bytes tdiHigh = {0x80, 0x22, 0x3B};
    const Bytes memoryPins = {0x80, 0x08, 0x3B};  // /X_STROBE (TMS) high
    const Case cases[] = {
        {"bytes, LSB first, ending in 1", kJtagPins, {0x19, 0x01, 0x00, 0x00, 0x80}, 0x02},
        {"bytes, LSB first, ending in 0", tdiHigh, {0x19, 0x00, 0x00, 0x7F}, 0x00},
        {"bytes, MSB first: bit 0 goes last", kJtagPins, {0x11, 0x00, 0x00, 0x01}, 0x02},
        {"4 bits: bit 3 goes last", kJtagPins, {0x1B, 0x03, 0x08}, 0x02},
        {"read only: TDI held", tdiHigh, {0x28, 0x00, 0x00}, 0x02},
        {"TMS command", kJtagPins, {0x4B, 0x01, 0x82}, 0x0A},
        {"TMS command back to low", {0x80, 0x2A, 0x3B}, {0x4B, 0x00, 0x00}, 0x00},
        {"memory frame, eight clocks at a time", memoryPins, {0x19, 0x00, 0x00, 0x80}, 0x0A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        e.feed(concat({c.before, c.shift}));
        const Bytes reply = e.feed({0x81});
        ASSERT_EQ(reply.size(), 1u);
        EXPECT_EQ(reply[0] & 0x0B, c.lines);
        EXPECT_EQ(e.engine.low().value & 0x0B, c.lines);
    }
}

// --- Waits on GPIOL1 --------------------------------------------------------

// 0x88/0x89 wait until GPIOL1 (/X_PE, low byte bit 5) is high/low. Only a
// command could change the pin, so an unmet wait holds the engine: nothing
// after it runs or answers until a reset.
TEST(MpsseEngineWait, GoesOnWhenGpiol1IsThereAndStallsUntilResetOtherwise) {
    struct Case {
        const char* name;
        Bytes pins;
        std::uint8_t wait;
        bool stalls;
    };
    const Case cases[] = {
        {"driven high, wait for high", {0x80, 0x20, 0x3B}, 0x88, false},
        {"driven high, wait for low", {0x80, 0x20, 0x3B}, 0x89, true},
        {"driven low, wait for low", {0x80, 0x00, 0x3B}, 0x89, false},
        {"driven low, wait for high", {0x80, 0x00, 0x3B}, 0x88, true},
        {"an input, pulled up, wait for high", {0x80, 0x00, 0x1B}, 0x88, false},
        {"an input, pulled up, wait for low", {0x80, 0x00, 0x1B}, 0x89, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        e.feed(c.pins);
        // The pin read before the wait answers, the one after only when it goes on.
        EXPECT_EQ(e.feed({0x81, c.wait, 0x81, 0x87}).size(), c.stalls ? 1u : 2u);
        EXPECT_EQ(e.engine.stalled(), c.stalls);
        EXPECT_EQ(e.feed({0x81}).size(), c.stalls ? 0u : 1u);
        e.engine.reset();
        EXPECT_FALSE(e.engine.stalled());
        EXPECT_EQ(e.feed({0x81}).size(), 1u);
    }
}

}  // namespace
