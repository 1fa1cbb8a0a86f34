/*
 * Sends reads and writes through DeviceProtocol to a simulated Tarvel and compares them with the
 * simulated memory, which the tests also set and read directly. ConnectedSim does the connecting
 * and opens device access, so a test can start with block or word transfers at once.
 */
#include <gtest/gtest.h>

#include "ScriptedUi.h"
#include "StepClock.h"
#include "device/DeviceLink.h"
#include "sim/SimulatedTarvel.h"

namespace {

// A connected link on the simulated device, memory handed to the PC.
struct ConnectedSim {
    // Device access can begin only on a connected link, so the order of these calls matters.
    ConnectedSim() {
        link.transport.SetUSBTimeOut(40);
        EXPECT_TRUE(link.manager.ConnectAndIdentify().connected);
        link.protocol.BeginDeviceAccess();
    }
    StepClock clock;
    SimulatedTarvel sim{clock};
    ScriptedUi ui;
    DeviceLink link{sim, clock, ui};
};

TEST(DeviceProtocolSim, SramPageWrittenInBlocksReadsBackIdentically) {
    // 1000 does not divide 4096: four full blocks are followed by one of 96 words.
    for (int blocksize : {16, 256, 1000, 1024}) {
        SCOPED_TRACE(blocksize);
        ConnectedSim s;
        auto& protocol = s.link.protocol;
        protocol.SetBlocksize(blocksize);
        auto& buffer = protocol.BlockBuffer();
        std::array<std::uint16_t, 4096> page{};
        for (std::size_t i = 0; i < page.size(); ++i) {
            // The product is cut to 16 bits, so word 0 is 7 and word 1 is 40510. The factor is
            // odd, so no value occurs twice in the page.
            page[i] = static_cast<std::uint16_t>(i * 40503u + 7u);  // all 16 bits vary
        }
        const std::uint32_t start = 0xFF000;  // last page, up to the top address
        s.sim.setSram(start - 1, 0x5555);
        buffer = page;
        protocol.WriteSramBlock(start, 4096);
        // Writing and reading share this buffer; without clearing it, the comparison would pass
        // even if nothing were read.
        buffer.fill(0);
        protocol.ReadBlock(MemoryType::Sram, start, 4096);
        EXPECT_EQ(protocol.BlockStatus(), 0);
        EXPECT_EQ(buffer, page);
        EXPECT_EQ(s.sim.sram(0xFFFFF), page[4095]);
        EXPECT_EQ(s.sim.sram(start - 1), 0x5555);  // the word before the page is untouched
    }
}

TEST(DeviceProtocolSim, SingleWordsReachTheAddressedMemoryOnly) {
    ConnectedSim s;
    auto& protocol = s.link.protocol;
    protocol.WriteWord(MemoryType::Sram, 0x12345, 0xA55A);
    EXPECT_EQ(s.sim.sram(0x12345), 0xA55A);
    EXPECT_EQ(protocol.ReadWord(MemoryType::Sram, 0x112345), 0xA55A);  // wraps at 2^20
    s.sim.setFlash(0x12345, 0x0123);
    EXPECT_EQ(protocol.ReadWord(MemoryType::Flash, 0x12345), 0x0123);
}

TEST(DeviceProtocolSim, SilentBoardFailsTheBlockAndItsWordReads) {
    ConnectedSim s;
    auto& protocol = s.link.protocol;
    protocol.BlockBuffer().fill(0x4242);
    s.sim.faults().silent = true;
    protocol.ReadBlock(MemoryType::Sram, 0, 64);
    EXPECT_EQ(protocol.BlockStatus(), DeviceProtocol::kBlockReadTimedOut);
    // A failed block leaves the old words in the buffer, so BlockStatus has to be checked before
    // they are used.
    EXPECT_EQ(protocol.BlockBuffer()[0], 0x4242);
    EXPECT_EQ(protocol.ReadWord(MemoryType::Sram, 0), 0);
    EXPECT_EQ(s.link.transport.ReadLowPins(), 0);
}

}  // namespace
