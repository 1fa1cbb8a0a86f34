#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "SimTestHost.h"

namespace {

using namespace simtest;

Bytes hex(const std::string& text) {
    std::istringstream in(text);
    Bytes out;
    unsigned v = 0;
    while (in >> std::hex >> v) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

const std::string kStrobeHex = " 80 08 3B 80 00 3B 80 01 3B 80 00 3B 80 08 3B";

struct WorkedExample {
    const char* name;
    std::function<void(SimHost&)> before;
    std::string stream;
    Bytes reply;
    std::function<void(SimHost&)> check;
};

TEST(SimulatedTarvelProtocol, WorkedByteStreamsReachTheRightCells) {
    const WorkedExample cases[] = {
        {"read SRAM 12345h",
         [](SimHost& h) { h.sim.setSram(0x12345, 0xBEEF); },
         "80 08 3B 19 02 00 5C 34 12" + kStrobeHex + " 28 01 00",
         {0xEF, 0xBE},
         nullptr},
        // Inside an unlock-bypass program the cycle programs word 555h.
        {"write FLASH 555h",
         [](SimHost& h) {
             h.cycles({{0x555, 0xAA}, {0x2AA, 0x55}, {0x555, 0x20}, {0, 0xA0}});
         },
         "80 08 3B 19 04 00 A8 02 50 55 00" + kStrobeHex,
         {},
         [](SimHost& h) { EXPECT_EQ(h.sim.flash(0x555), 0x00AA); }},
        {"write SRAM 7FF00h",
         nullptr,
         "80 08 3B 19 04 00 FC 0F 04 F0 7F" + kStrobeHex,
         {},
         [](SimHost& h) { EXPECT_EQ(h.sim.sram(0x7FF00), 0x03FF); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimHost host;
        if (c.before) c.before(host);
        EXPECT_EQ(host.send(hex(c.stream)), c.reply);
        if (c.check) c.check(host);
    }
}

TEST(SimulatedTarvelProtocol, FramesCarryEveryAddressAndDataBit) {
    SimHost host;
    const std::pair<std::uint32_t, std::uint16_t> cells[] = {
        {0x00000, 0x0001}, {0x00001, 0x8000}, {0x12345, 0xA55A},
        {0x80000, 0x3FF},  {0xFFFFF, 0xFFFF}, {0x5AA5A, 0x0000},
    };
    for (const auto& [address, value] : cells) {
        host.writeWord(kSram, address, value);
        EXPECT_EQ(host.sim.sram(address), value) << std::hex << address;
    }
    for (const auto& [address, value] : cells) {
        EXPECT_EQ(host.readWord(kSram, address), value) << std::hex << address;
    }
    // Only the last bits shifted before the strobe count: junk in front of a
    // frame does not matter.
    Bytes frame = writeFrame(kSram, 0x00042, 0x1234);
    frame[4] = 0x06;  // seven bytes out instead of five
    frame.insert(frame.begin() + 6, {0xFF, 0xFF});
    host.send(frame);
    EXPECT_EQ(host.sim.sram(0x00042), 0x1234);
}

TEST(SimulatedTarvelProtocol, SingleSramMirrorsTheUpperHalf) {
    for (bool doubleSram : {false, true}) {
        SCOPED_TRACE(doubleSram ? "double" : "single");
        SimConfig config;
        config.doubleSram = doubleSram;
        SimHost host(config);
        host.writeWord(kSram, 0x00007, 0x1111);
        host.writeWord(kSram, 0x80007, 0x2222);
        EXPECT_EQ(host.readWord(kSram, 0x00007), doubleSram ? 0x1111 : 0x2222);
        EXPECT_EQ(host.readWord(kSram, 0x80007), 0x2222);
    }
}

TEST(SimulatedTarvelProtocol, StrobeTouchesMemoryOnlyWithEnableLowAndProgramEnableLow) {
    // /X_EN high makes the strobe an I/O exchange, /X_PE high hands the lines
    // to the JTAG port: neither may change a memory cell.
    for (std::uint8_t extra : {0x10, 0x20}) {
        SCOPED_TRACE(static_cast<int>(extra));
        SimHost host;
        host.sim.setSram(0x100, 0x5555);
        host.send(writeFrame(kSram, 0x100, 0x1234, extra));
        EXPECT_EQ(host.sim.sram(0x100), 0x5555);
    }
}

TEST(SimulatedTarvelProtocol, PinReadCombinesDrivenOutputsAndBoardLines) {
    struct Case {
        const char* name;
        FlashBoot flash;
        Bytes setup;
        std::uint8_t expected;
    };
    const Case cases[] = {
        // A word waits on the I/O channel, so /X_DAV is high throughout.
        // Memory mode: /X_STROBE as driven, /X_BSY high for an idle FLASH.
        {"memory, FLASH ready", FlashBoot::Top, {0x80, 0x08, 0x3B}, 0xC8},
        {"memory, no FLASH chip", FlashBoot::Absent, {0x80, 0x08, 0x3B}, 0x48},
        // I/O mode: /X_BSY is the I/O busy flag, clear.
        {"I/O, word waiting", FlashBoot::Top, {0x80, 0x1A, 0x3B}, 0x5A},
        // Released lines are pulled up; /X_EN high means I/O mode.
        {"all inputs", FlashBoot::Top, {0x80, 0x00, 0x00}, 0x7B},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimConfig config;
        config.flash = c.flash;
        SimHost host(config);
        host.sim.pushIoWord(0x0000);
        host.send(c.setup);
        EXPECT_EQ(host.lowPinsRead(), c.expected);
    }
}

TEST(SimulatedTarvelProtocol, HighPinReadAndControllerSettings) {
    SimHost host;
    EXPECT_EQ(host.send({0x86, 0x10, 0x00, 0x82, 0x08, 0x08, 0x83}), Bytes{0xFF});
    host.send({0x82, 0x00, 0x0F});
    EXPECT_EQ(host.send({0x83}), Bytes{0xF0});
    EXPECT_EQ(host.sim.clockDivisor(), 0x0010);
    EXPECT_EQ(host.sim.highDirection(), 0x0F);
}

TEST(SimulatedTarvelProtocol, BadCommandIsEchoedAndInterpretationGoesOn) {
    SimHost host;
    EXPECT_EQ(host.send({0xAA, 0x8A, 0x81}), (Bytes{0xFA, 0xAA, 0xFA, 0x8A, 0x88}));
}

// /X_PE is low with the memory handed to the PC, so a wait for it to go high
// never ends; setting the bit mode again frees the channel.
TEST(SimulatedTarvelProtocol, AnUnmetWaitHoldsTheChannelUntilTheBitModeIsSetAgain) {
    SimHost host;
    EXPECT_TRUE(host.send({0x88, 0x81, 0x87}).empty());
    EXPECT_TRUE(host.send({0x81, 0x87}).empty());
    ASSERT_EQ(host.sim.SetBitMode(host.handle, 0x3B, FT_BITMODE_MPSSE), FT_OK);
    EXPECT_EQ(host.send({0x81, 0x87}).size(), 1u);
}

TEST(SimulatedTarvelProtocol, CommandSplitAcrossWritesRunsWhenComplete) {
    SimHost host;
    host.sim.setSram(0x321, 0x4321);
    const Bytes frame = readFrame(kSram, 0x321);
    for (std::size_t cut : {1u, 4u, 7u, 25u}) {
        SCOPED_TRACE(cut);
        EXPECT_TRUE(host.send(Bytes(frame.begin(), frame.begin() + cut)).empty());
        EXPECT_EQ(host.send(Bytes(frame.begin() + cut, frame.end())), (Bytes{0x21, 0x43}));
    }
}

TEST(SimulatedTarvelProtocol, IoChannelExchangesWordsAndBytes) {
    SimHost host;
    const Bytes ioStrobe = {0x80, 0x18, 0x3B, 0x80, 0x10, 0x3B, 0x80, 0x11,
                            0x3B, 0x80, 0x10, 0x3B, 0x80, 0x18, 0x3B};
    Bytes readIo = {0x80, 0x18, 0x3B, 0x28, 0x01, 0x00};
    readIo.insert(readIo.end(), ioStrobe.begin(), ioStrobe.end());
    Bytes writeIo = {0x80, 0x18, 0x3B, 0x19, 0x01, 0x00, 0x5A, 0x5A};
    writeIo.insert(writeIo.end(), ioStrobe.begin(), ioStrobe.end());

    host.sim.pushIoWord(0x1041);
    host.sim.pushIoWord(0x2345);
    EXPECT_EQ(host.send(readIo), (Bytes{0x41, 0x10}));
    EXPECT_EQ(host.send(readIo), (Bytes{0x45, 0x23}));
    EXPECT_EQ(host.lowPinsRead() & 0x40, 0);  // /X_DAV low: nothing left
    EXPECT_EQ(host.send(readIo), (Bytes{0x00, 0x00}));

    host.send(writeIo);
    EXPECT_EQ(host.sim.ioBytesReceived(), Bytes{0x5A});
    host.sim.setIoBusy(true);
    EXPECT_EQ(host.lowPinsRead() & 0x80, 0x80);
}

TEST(SimulatedTarvelProtocol, JtagCommandsReadTheIdCode) {
    SimHost host;
    // JTAG pins, five TMS ones (reset), then 0,1,0,0 to Shift-DR.
    Bytes stream = {0x80, 0x20, 0x3B, 0x4B, 0x04, 0x1F, 0x4B, 0x03, 0x02};
    // 32 bits: three bytes with 0x39, seven bits with 0x3B, the last bit with
    // the first of three TMS clocks (1,1,0) back to Run-Test/Idle.
    stream.insert(stream.end(),
                  {0x39, 0x02, 0x00, 0x00, 0x00, 0x00, 0x3B, 0x06, 0x00, 0x6B, 0x02, 0x03, 0x87});
    const Bytes reply = host.send(stream);
    ASSERT_EQ(reply.size(), 5u);
    const std::uint32_t id = reply[0] | reply[1] << 8 | reply[2] << 16 |
                             std::uint32_t(reply[3] >> 1) << 24 |
                             std::uint32_t((reply[4] >> 5) & 1) << 31;
    EXPECT_EQ(id, 0x0495B093u);
    EXPECT_EQ(host.sim.jtagState(), 1);  // Run-Test/Idle
    EXPECT_EQ(host.sim.jtagInstruction(), 0x01);
}

}  // namespace
