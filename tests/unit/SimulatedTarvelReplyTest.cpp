#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "SimTestHost.h"

namespace {

using namespace simtest;

// Three word reads in one write: a 6-byte reply.
Bytes threeReads() {
    Bytes out;
    for (std::uint32_t a : {0u, 1u, 2u}) {
        const Bytes frame = readFrame(kSram, a);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

TEST(SimulatedTarvelReply, DelayAndChunkingDecideWhenBytesShow) {
    struct Case {
        const char* name;
        int delayMs, chunkBytes, chunkDelayMs;
        std::vector<std::pair<int, std::uint32_t>> visibleAt;  // ms after the write -> bytes
    };
    const Case cases[] = {
        {"at once", 0, 0, 0, {{0, 6}}},
        {"delayed", 50, 0, 0, {{0, 0}, {49, 0}, {50, 6}}},
        {"chunked", 0, 2, 10, {{0, 2}, {9, 2}, {10, 4}, {20, 6}, {100, 6}}},
        {"delayed and chunked", 5, 4, 30, {{4, 0}, {5, 4}, {34, 4}, {35, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimHost host;
        for (std::uint32_t a = 0; a < 3; ++a) host.sim.setSram(a, static_cast<std::uint16_t>(a));
        host.sim.faults().replyDelayMs = c.delayMs;
        host.sim.faults().replyChunkBytes = c.chunkBytes;
        host.sim.faults().replyChunkDelayMs = c.chunkDelayMs;
        host.write(threeReads());
        int now = 0;
        for (const auto& [ms, bytes] : c.visibleAt) {
            host.clock.advanceMs(ms - now);
            now = ms;
            EXPECT_EQ(host.waiting(), bytes) << "at " << ms << " ms";
        }
        EXPECT_EQ(host.drain(), (Bytes{0, 0, 1, 0, 2, 0}));
    }
}

TEST(SimulatedTarvelReply, ReadGivesAtMostWhatIsAskedAndVisible) {
    SimHost host;
    host.sim.faults().replyChunkBytes = 4;
    host.sim.faults().replyChunkDelayMs = 10;
    host.write(threeReads());
    std::uint32_t n = 0;
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(host.sim.Read(host.handle, buffer, 3, n), FT_OK);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(host.sim.Read(host.handle, buffer, 8, n), FT_OK);
    EXPECT_EQ(n, 1u);  // the second chunk is not there yet
    host.clock.advanceMs(10);
    EXPECT_EQ(host.sim.Read(host.handle, buffer, 8, n), FT_OK);
    EXPECT_EQ(n, 2u);
}

TEST(SimulatedTarvelReply, SilentBoardStillTakesWrites) {
    SimHost host;
    host.sim.faults().silent = true;
    host.send(writeFrame(kSram, 0x10, 0x7777));
    EXPECT_TRUE(host.send(readFrame(kSram, 0x10)).empty());
    host.clock.advanceMs(5000);
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_EQ(host.sim.sram(0x10), 0x7777);
}

TEST(SimulatedTarvelReply, RepliesStopFromTheNthWriteOn) {
    SimHost host;
    host.sim.faults().failAfterWrites = host.sim.writeCount() + 2;
    EXPECT_EQ(host.send({0x81}).size(), 1u);
    EXPECT_TRUE(host.send({0x81}).empty());
    host.send(writeFrame(kSram, 0x20, 0x1357));
    EXPECT_TRUE(host.send({0x81}).empty());
    EXPECT_EQ(host.sim.sram(0x20), 0x1357);
    host.sim.faults().failAfterWrites = -1;
    EXPECT_EQ(host.send({0x81}).size(), 1u);
}

TEST(SimulatedTarvelReply, StaleBytesWaitAheadOfTheNextReply) {
    SimHost host;
    host.sim.faults().staleReply = {0xEE, 0xDD};
    EXPECT_EQ(host.waiting(), 2u);
    EXPECT_EQ(host.send({0x81, 0x87}), (Bytes{0xEE, 0xDD, 0xC8 & ~0x40}));
    EXPECT_TRUE(host.sim.faults().staleReply.empty());
}

// The write log keeps nothing until a test starts it, then at most its limit.
TEST(SimulatedTarvelReply, RecordsWhatIsWrittenOnlyWhenAsked) {
    SimHost host;
    host.send({0x84});
    EXPECT_THROW(host.sim.writtenBytes(), std::logic_error);
    host.sim.startWriteLog(3);
    const int before = host.sim.writeCount();
    host.send({0x85});
    host.send({0x86, 0x10, 0x00});
    EXPECT_EQ(host.sim.writtenBytes(), (Bytes{0x85, 0x86, 0x10}));
    EXPECT_EQ(host.sim.writeCount(), before + 2);
    host.sim.startWriteLog();
    host.send({0x85});
    EXPECT_EQ(host.sim.writtenBytes(), (Bytes{0x85}));
}

TEST(SimulatedTarvelReply, TimeModelChargesTurnaroundsLatencyAndFlashWork) {
    SimHost host;
    EXPECT_EQ(host.sim.SetLatencyTimer(host.handle, 10), FT_OK);
    host.sim.resetModeledTime();
    host.send({0x81, 0x87});
    const double flushed = host.sim.modeledSeconds();
    host.sim.resetModeledTime();
    host.send({0x81});
    const double waited = host.sim.modeledSeconds();
    EXPECT_GT(flushed, 0.0009);
    EXPECT_NEAR(waited - flushed, 0.010, 2e-6);

    // Each shifted bit costs 2 x (divisor + 1) periods of 12 MHz.
    Bytes kilobyte = {0x19, 0xFF, 0x03};
    kilobyte.resize(3 + 1024, 0x00);
    const auto shiftTime = [&](std::uint8_t divisor) {
        host.send({0x86, divisor, 0x00});
        host.sim.resetModeledTime();
        host.send(kilobyte);
        return host.sim.modeledSeconds();
    };
    EXPECT_NEAR(shiftTime(9) - shiftTime(0), 8192 * 18 / 12e6, 1e-9);

    // An erase nobody waits for still ends when the chip is done.
    host.sim.resetModeledTime();
    host.cycles({{0x555, 0xAA},
                 {0x2AA, 0x55},
                 {0x555, 0x80},
                 {0x555, 0xAA},
                 {0x2AA, 0x55},
                 {0x8000, 0x30}});
    EXPECT_GT(host.sim.modeledSeconds(), 0.7);
    EXPECT_LT(host.sim.modeledSeconds(), 0.71);
}

// The chip shifts while the bytes behind the command arrive: a stream of
// frames takes its shifting or its bytes, whichever is longer, not both.
TEST(SimulatedTarvelReply, ShiftingOverlapsTheTransferOfTheBytesBehind) {
    constexpr int kFrames = 256;
    Bytes group;
    for (int k = 0; k < kFrames; ++k) {
        const Bytes frame = writeFrame(kSram, static_cast<std::uint32_t>(k), 0x155);
        group.insert(group.end(), frame.begin(), frame.end());
    }
    const double bytesTime = static_cast<double>(group.size()) / 1.2e6;
    const double firstFrame = 26 / 1.2e6;
    for (const std::uint8_t divisor : {0, 16}) {
        SCOPED_TRACE(static_cast<int>(divisor));
        SimHost host;
        host.send({0x86, divisor, 0x00});
        host.sim.resetModeledTime();
        host.write(group);
        const double frameShift = 40 * 2.0 * (divisor + 1) / 12e6;
        // The last frame's bits follow its bytes; the shifting of the others
        // runs while later bytes arrive.
        const double expected = std::max(bytesTime + frameShift, firstFrame + kFrames * frameShift);
        EXPECT_NEAR(host.sim.modeledSeconds(), expected, 30e-6);
        EXPECT_LT(host.sim.modeledSeconds(), bytesTime + kFrames * frameShift - 1e-3);
        EXPECT_EQ(host.sim.sram(kFrames - 1), 0x155);
    }
}

// Full packets of 62 bytes leave at once; the last partial one of a reply
// waits for the latency timer unless a 0x87 after the last reply byte flushed it.
TEST(SimulatedTarvelReply, LatencyTimerHoldsOnlyAnUnflushedPartialPacket) {
    struct Case {
        int words;
        bool flushInBetween;
        bool waits;
    };
    const Case cases[] = {
        {31, false, false},  // exactly one full packet
        {32, false, true},   // 64 bytes: two of them wait
        {256, false, true},  // 512 bytes: 16 wait
        {256, true, true},   // flushed halfway, the rest waits
    };
    const auto timeOf = [](const Bytes& group) {
        SimHost host;
        EXPECT_EQ(host.sim.SetLatencyTimer(host.handle, 10), FT_OK);
        host.sim.resetModeledTime();
        host.write(group);
        return host.sim.modeledSeconds();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        Bytes group;
        for (int k = 0; k < c.words; ++k) {
            const Bytes frame = readFrame(kSram, static_cast<std::uint32_t>(k));
            group.insert(group.end(), frame.begin(), frame.end());
            if (c.flushInBetween && k == c.words / 2) group.push_back(0x87);
        }
        Bytes flushed = group;
        flushed.push_back(0x87);
        EXPECT_NEAR(timeOf(group) - timeOf(flushed), c.waits ? 0.010 : 0.0, 1e-4);
    }
}

}  // namespace
