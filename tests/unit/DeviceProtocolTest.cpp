/*
 * Checks the exact bytes that DeviceProtocol sends and how it decodes the replies. FakeFtDriver
 * keeps each write as one entry in writes and calls onWrite, where a test queues the reply; with
 * no hook set the device is silent and reads run into the timeout. The protocol keeps its block
 * buffer, block status and blocksize between calls, so the order of steps within a test matters.
 * Several tests clear driver.writes before the step they look at.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakeFtDriver.h"
#include "ScriptedUi.h"
#include "StepClock.h"
#include "device/DeviceLink.h"

namespace {

using Bytes = FakeFtDriver::Bytes;

// Five low pin settings of three bytes each, with the values 08, 00, 01, 00, 08. The last one
// equals the setting that starts a frame, which is why fast transfers can leave out the start of
// the next frame.
const Bytes kStrobe = {0x80, 0x08, 0x3B, 0x80, 0x00, 0x3B, 0x80, 0x01,
                       0x3B, 0x80, 0x00, 0x3B, 0x80, 0x08, 0x3B};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class DeviceProtocolTest : public ::testing::Test {
  protected:
    DeviceProtocolTest() { link.transport.SetUSBTimeOut(40); }

    // Answers every write with as many bytes as it clocks in or reads pins,
    // the n-th byte of the whole exchange being value(n).
    void answerEveryWrite(std::function<std::uint8_t(int)> value) {
        // value is captured by copy because the hook outlives this call. answered is a member, so
        // the count goes on from one write to the next. A write that asks for no bytes gets an
        // empty reply.
        driver.onWrite = [this, value](const Bytes& w) {
            Bytes reply(FakeFtDriver::AnswerBytes(w));
            for (auto& b : reply) b = value(answered++);
            driver.reply(reply);
        };
    }
    // The frame bytes of the i-th frame of a write (read frames 27 bytes,
    // write frames 26): the bytes after the 0x19 header.
    static Bytes FrameBytes(const Bytes& w, int i, int frameLen, int dataLen) {
        // The 6 skipped bytes are the pin setting and the header, 3 each. A read frame is 6 + 3
        // data + 15 strobe + 3 read command = 27 bytes; a write frame is 6 + 5 data + 15 strobe =
        // 26.
        const auto at = w.begin() + i * frameLen + 6;
        return Bytes(at, at + dataLen);
    }

    StepClock clock;
    FakeFtDriver driver{clock};
    ScriptedUi ui;
    DeviceLink link{driver, clock, ui};
    DeviceProtocol& protocol = link.protocol;
    int answered = 0;
};

// --- Frames -----------------------------------------------------------------

TEST_F(DeviceProtocolTest, WordCommandsSendTheDocumentedByteStreams) {
    struct Case {
        const char* name;
        std::function<void(DeviceProtocol&)> run;
        Bytes expected;
    };
    // The data word is sent shifted left by 2: AAh becomes 2A8h, sent as A8 02, and 3FFh becomes
    // FFCh, sent as FC 0F. The lowest address digit shares a byte with the memory bit and the rest
    // follows low byte first, so 12345h in SRAM is 5C 34 12.
    const Case cases[] = {
        {"ReadWord(SRAM, 12345h)", [](DeviceProtocol& p) { p.ReadWord(MemoryType::Sram, 0x12345); },
         Concat({{0x80, 0x08, 0x3B, 0x19, 0x02, 0x00, 0x5C, 0x34, 0x12},
                 kStrobe,
                 {0x28, 0x01, 0x00}})},
        {"WriteWord(FLASH, 555h, AAh)",
         [](DeviceProtocol& p) { p.WriteWord(MemoryType::Flash, 0x555, 0xAA); },
         Concat({{0x80, 0x08, 0x3B, 0x19, 0x04, 0x00, 0xA8, 0x02, 0x50, 0x55, 0x00}, kStrobe})},
        {"WriteWord(SRAM, 7FF00h, 3FFh)",
         [](DeviceProtocol& p) { p.WriteWord(MemoryType::Sram, 0x7FF00, 0x3FF); },
         Concat({{0x80, 0x08, 0x3B, 0x19, 0x04, 0x00, 0xFC, 0x0F, 0x04, 0xF0, 0x7F}, kStrobe})},
    };
    // Nothing answers here, so ReadWord waits for its full timeout; 1 ms keeps that short. A
    // silent read must still send its frame just once.
    link.transport.SetUSBTimeOut(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver.writes.clear();
        c.run(protocol);
        EXPECT_EQ(driver.writes, std::vector<Bytes>{c.expected});
    }
}

// The fast transfers leave out every low pin set that restates the one before
// it in the same group: the frame start after a strobe and the strobe's own
// first setting. The first frame of a group still sets the frame start.
TEST_F(DeviceProtocolTest, FastFramesLeaveOutPinSetsThatRestateThePins) {
    // kStrobe without its first setting: four settings, 12 bytes instead of 15.
    const Bytes leanStrobe = {0x80, 0x00, 0x3B, 0x80, 0x01, 0x3B,
                              0x80, 0x00, 0x3B, 0x80, 0x08, 0x3B};
    const Bytes frameStart = {0x80, 0x08, 0x3B};
    struct Case {
        const char* name;
        std::function<void(DeviceProtocol&)> run;
        Bytes expected;
    };
    // The 0x87 ends a group that reads and appears once for the whole group, even with two frames
    // in it. The group that only writes has none.
    const Case cases[] = {
        {"ReadWord(SRAM, 12345h)", [](DeviceProtocol& p) { p.ReadWord(MemoryType::Sram, 0x12345); },
         Concat({frameStart,
                 {0x19, 0x02, 0x00, 0x5C, 0x34, 0x12},
                 leanStrobe,
                 {0x28, 0x01, 0x00, 0x87}})},
        {"ReadBlock(FLASH, 10h, 2)",
         [](DeviceProtocol& p) { p.ReadBlock(MemoryType::Flash, 0x10, 2); },
         Concat({frameStart,
                 {0x19, 0x02, 0x00, 0x08, 0x01, 0x00},
                 leanStrobe,
                 {0x28, 0x01, 0x00},
                 {0x19, 0x02, 0x00, 0x18, 0x01, 0x00},
                 leanStrobe,
                 {0x28, 0x01, 0x00, 0x87}})},
        {"WriteSramBlock(7FF00h, 2)",
         [](DeviceProtocol& p) {
             // WriteSramBlock takes its words from the block buffer, so they are stored there
             // first. The second word goes to 7FF01h, which changes the third data byte of its
             // frame from 04 to 14.
             p.BlockBuffer()[0] = 0x3FF;
             p.BlockBuffer()[1] = 0x001;
             p.WriteSramBlock(0x7FF00, 2);
         },
         Concat({frameStart,
                 {0x19, 0x04, 0x00, 0xFC, 0x0F, 0x04, 0xF0, 0x7F},
                 leanStrobe,
                 {0x19, 0x04, 0x00, 0x04, 0x00, 0x14, 0xF0, 0x7F},
                 leanStrobe})},
    };
    // Zeros are enough because only the sent bytes are compared, but without replies the reads
    // would time out.
    answerEveryWrite([](int) { return 0; });
    protocol.SetFastTransfers(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver.writes.clear();
        c.run(protocol);
        EXPECT_EQ(driver.writes, std::vector<Bytes>{c.expected});
    }
}

TEST_F(DeviceProtocolTest, FrameFieldsCarryMemoryAddressAndAllSixteenDataBits) {
    struct Case {
        const char* name;
        bool write;
        MemoryType memory;
        std::uint32_t address;
        std::uint16_t data;
        Bytes frame;
    };
    // In a write frame the third byte holds three fields: the lowest address digit in its upper
    // half, the value 4 for SRAM, and the top two data bits. 8001h shifted left by 2 is 20004h, so
    // 04 and 00 go first and 2 is left over; with address digit E that gives E2 for FLASH and E6
    // for SRAM. Addresses wrap at 20 bits, so 1ABCDEh is sent as ABCDEh.
    const Case cases[] = {
        {"read FLASH", false, MemoryType::Flash, 0x12345, 0, {0x58, 0x34, 0x12}},
        {"read SRAM", false, MemoryType::Sram, 0x12345, 0, {0x5C, 0x34, 0x12}},
        {"read top", false, MemoryType::Flash, 0xFFFFF, 0, {0xF8, 0xFF, 0xFF}},
        {"read 100000h is 0", false, MemoryType::Sram, 0x100000, 0, {0x0C, 0x00, 0x00}},
        {"any non-SRAM is FLASH", false, static_cast<MemoryType>(7), 1, 0, {0x18, 0x00, 0x00}},
        {"write high data bits", true, MemoryType::Sram, 0, 0xFC00, {0x00, 0xF0, 0x07, 0, 0}},
        {"write FLASH, wrapped",
         true,
         MemoryType::Flash,
         0x1ABCDE,
         0x8001,
         {0x04, 0x00, 0xE2, 0xCD, 0xAB}},
        {"write SRAM, wrapped",
         true,
         MemoryType::Sram,
         0x1ABCDE,
         0x8001,
         {0x04, 0x00, 0xE6, 0xCD, 0xAB}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The append calls only add to the command buffer and send nothing, so it is emptied to
        // make each frame start at byte 0.
        link.transport.ClearCommandBuffer();
        if (c.write) {
            protocol.AppendWriteFrame(c.memory, c.address, c.data);
        } else {
            protocol.AppendReadFrame(c.memory, c.address);
        }
        const auto& cmd = link.transport.Commands();
        const Bytes all(cmd.data(), cmd.data() + cmd.length());
        ASSERT_EQ(all.size(), c.write ? 26u : 27u);
        EXPECT_EQ(Bytes(all.begin() + 6, all.begin() + 6 + c.frame.size()), c.frame);
    }
}

TEST_F(DeviceProtocolTest, ReadWordCombinesLowAndHighByteOrGivesZeroOnSilence) {
    // The low byte comes first. The 0 returned on silence looks the same as a stored 0, so the
    // value alone does not show that the device answered.
    driver.onWrite = [&](const Bytes&) { driver.reply({0x34, 0x12}); };
    EXPECT_EQ(protocol.ReadWord(MemoryType::Sram, 0), 0x1234);
    driver.onWrite = nullptr;
    EXPECT_EQ(protocol.ReadWord(MemoryType::Sram, 0), 0);
    EXPECT_GE(clock.elapsedMs(), 40);
}

// --- Blocks -----------------------------------------------------------------

TEST_F(DeviceProtocolTest, ReadBlockSplitsIntoBlocksizeChunksAndStoresExactlyCount) {
    auto& buffer = protocol.BlockBuffer();
    buffer.fill(0xEEEE);
    // Word k of the exchange answers 0x8000 + k.
    answerEveryWrite([](int n) {
        // Even bytes carry the low half of word n / 2 and odd bytes the high half. Bytes 598 and
        // 599 are 0x2B and 0x81, which makes word 299 equal to 0x812B. The division is done before
        // the shift.
        return static_cast<std::uint8_t>(n % 2 ? 0x80 + (n / 2 >> 8) : (n / 2) & 0xFF);
    });
    protocol.ReadBlock(MemoryType::Flash, 0x1000, 300);

    // The test sets no blocksize, so the starting value of 256 applies: 300 words go out as 256
    // and 44.
    ASSERT_EQ(driver.writes.size(), 2u);
    EXPECT_EQ(driver.writes[0].size(), 256u * 27);
    EXPECT_EQ(driver.writes[1].size(), 44u * 27);
    EXPECT_EQ(FrameBytes(driver.writes[1], 43, 27, 3),
              (Bytes{0xB8, 0x12, 0x01}));  // frame 299 reads 0x1000 + 299 = 0x112B
    EXPECT_EQ(protocol.BlockStatus(), 0);
    EXPECT_EQ(buffer[0], 0x8000);
    EXPECT_EQ(buffer[299], 0x8000 + 299);
    EXPECT_EQ(buffer[300], 0xEEEE);
}

TEST_F(DeviceProtocolTest, TimedOutChunkStopsTheBlockAndBlocksSramWritesUntilNextRead) {
    auto& buffer = protocol.BlockBuffer();
    buffer.fill(0xEEEE);
    int writes = 0;
    // Only the second write stays unanswered. Writes 1 and 2 belong to the first read, whose
    // second chunk is therefore lost; the read repeated later is answered in full.
    driver.onWrite = [&](const Bytes& w) {
        if (++writes != 2) driver.reply(Bytes(FakeFtDriver::AnswerBytes(w), 0x11));
    };
    protocol.ReadBlock(MemoryType::Sram, 0, 300);
    EXPECT_EQ(protocol.BlockStatus(), DeviceProtocol::kBlockReadTimedOut);
    // The chunk that arrived is kept and the lost one leaves the old words, so after a timeout the
    // buffer holds a mix of new and old.
    EXPECT_EQ(buffer[255], 0x1111);
    EXPECT_EQ(buffer[256], 0xEEEE);
    EXPECT_EQ(buffer[299], 0xEEEE);

    driver.writes.clear();
    // Sending after a failed read could store those old words in SRAM, so the call must produce no
    // write at all.
    protocol.WriteSramBlock(0, 16);
    EXPECT_TRUE(driver.writes.empty());

    protocol.ReadBlock(MemoryType::Sram, 0, 300);
    EXPECT_EQ(protocol.BlockStatus(), 0);
    EXPECT_EQ(buffer[299], 0x1111);
    driver.writes.clear();
    protocol.WriteSramBlock(0, 16);
    EXPECT_EQ(driver.writes.size(), 1u);
}

TEST_F(DeviceProtocolTest, SramWriteBlockBatchesFramesOfConsecutiveWords) {
    auto& buffer = protocol.BlockBuffer();
    for (int i = 0; i < 4096; ++i)
        buffer[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    protocol.WriteSramBlock(0x3F000, 4096);
    // 4096 words in chunks of 256 make 16 writes, each of 256 * 26 = 6656 bytes.
    ASSERT_EQ(driver.writes.size(), 16u);
    for (const auto& w : driver.writes) EXPECT_EQ(w.size(), 6656u);
    // Word 4095 (0xFFF) goes to 0x3FFFF, last frame of the last chunk.
    EXPECT_EQ(FrameBytes(driver.writes[15], 255, 26, 5), (Bytes{0xFC, 0x3F, 0xF4, 0xFF, 0x3F}));
}

TEST_F(DeviceProtocolTest, BlocksizeIsKeptWithinTheBuffers) {
    // Values are forced into the range 1 to 1024. A blocksize of 0 would leave a transfer with no
    // words in its chunks.
    const std::pair<int, int> cases[] = {{0, 1},       {-5, 1},      {1, 1},        {256, 256},
                                         {1024, 1024}, {1025, 1024}, {100000, 1024}};
    for (auto [set, expected] : cases) {
        protocol.SetBlocksize(set);
        EXPECT_EQ(protocol.Blocksize(), expected) << set;
    }
    // The largest chunk fits one command group and one response.
    answerEveryWrite([](int) { return 0x5A; });
    // The last round of the loop leaves the blocksize at 1024, so the 4096 words that fit in the
    // buffer take four writes.
    protocol.ReadBlock(MemoryType::Sram, 0, 100000);  // clamped to the buffer
    EXPECT_EQ(driver.writes.size(), 4u);
    EXPECT_EQ(protocol.BlockStatus(), 0);
    EXPECT_EQ(protocol.BlockBuffer()[4095], 0x5A5A);
}

// --- Pins, I/O and JTAG -----------------------------------------------------

TEST_F(DeviceProtocolTest, AccessBracketDrivesEnableAndKeepsCpldPower) {
    // Replies depend on the exact bytes sent: the low pins always read as 0x1A and the high pins
    // as 0x00. Access begins by writing the low pins back with 0x10 cleared, giving 0x0A, and ends
    // with that bit set. The high pins get 0x08 set both times.
    driver.onWrite = [&](const Bytes& w) {
        if (w == Bytes{0x81, 0x87}) driver.reply({0x1A});
        if (w == Bytes{0x83, 0x87}) driver.reply({0x00});
    };
    protocol.BeginDeviceAccess();
    EXPECT_EQ(
        driver.writes,
        (std::vector<Bytes>{{0x81, 0x87}, {0x80, 0x0A, 0x3B}, {0x83, 0x87}, {0x82, 0x08, 0x08}}));
    driver.writes.clear();
    protocol.EndDeviceAccess();
    // Entries 0 and 2 are the pin reads that come before each pin write.
    EXPECT_EQ(driver.writes[1], (Bytes{0x80, 0x1A, 0x3B}));
    EXPECT_EQ(driver.writes[3], (Bytes{0x82, 0x08, 0x08}));
}

TEST_F(DeviceProtocolTest, IoExchangeClocksBeforeTheIoStrobe) {
    // The same five steps as kStrobe, with 0x10 set in every pin value.
    const Bytes ioStrobe = {0x80, 0x18, 0x3B, 0x80, 0x10, 0x3B, 0x80, 0x11,
                            0x3B, 0x80, 0x10, 0x3B, 0x80, 0x18, 0x3B};
    driver.onWrite = [&](const Bytes&) { driver.reply({0xCD, 0x03}); };
    EXPECT_EQ(protocol.ReadIoWord(), 0x03CD);
    driver.onWrite = nullptr;
    protocol.WriteIoByte(0xA5);
    // The length field after 0x19 is one less than the number of bytes, so 01 00 announces two and
    // the single byte A5 is sent twice.
    EXPECT_EQ(
        driver.writes,
        (std::vector<Bytes>{Concat({{0x80, 0x18, 0x3B, 0x28, 0x01, 0x00}, ioStrobe}),
                            Concat({{0x80, 0x18, 0x3B, 0x19, 0x01, 0x00, 0xA5, 0xA5}, ioStrobe})}));
    EXPECT_EQ(protocol.ReadIoWord(), 0);  // nothing answers
}

TEST_F(DeviceProtocolTest, DavAndBusyAreLowPinBitsSixAndSeven) {
    // Each bit is also tested alone, so a mix-up of the two pins would show.
    const std::pair<std::uint8_t, std::pair<bool, bool>> cases[] = {
        {0x00, {false, false}}, {0x40, {true, false}}, {0x80, {false, true}}, {0xFF, {true, true}}};
    for (auto [pins, expected] : cases) {
        driver.onWrite = [&, pins](const Bytes&) { driver.reply({pins}); };
        EXPECT_EQ(protocol.ReadDavPin(), expected.first) << int(pins);
        EXPECT_EQ(protocol.ReadBsyPin(), expected.second) << int(pins);
    }
}

TEST_F(DeviceProtocolTest, JtagModeSwitchesPinsAndClockDivisor) {
    protocol.SetJTAGSpeed(0x0114);
    protocol.SetCommSpeed(16);
    protocol.EnterJtagMode(true);
    protocol.EnterJtagMode(false);
    protocol.LeaveJtagMode();
    // Divisors go low byte first: 0x0114 as 14 01 and 16 as 10 00. The one for normal
    // communication is held back until JTAG mode is left. The second EnterJtagMode sends only
    // pins, and its argument changes the third byte from 0x3B to 0x20.
    EXPECT_EQ(driver.writes, (std::vector<Bytes>{{0x86, 0x14, 0x01},
                                                 {0x80, 0x20, 0x3B, 0x82, 0x08, 0x08},
                                                 {0x80, 0x20, 0x20, 0x82, 0x08, 0x08},
                                                 {0x86, 0x10, 0x00},
                                                 {0x80, 0x1A, 0x3B, 0x82, 0x08, 0x08}}));
}

}  // namespace
