// Pipelined FLASH programming against the word-by-word path: the same words
// programmed, the same FlashStatus and messages, whatever the chip and the
// link do in the middle of a group.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScriptedUi.h"
#include "StepClock.h"
#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "model/MemoryMap.h"
#include "sim/SimulatedTarvel.h"

namespace {

constexpr std::uint32_t kStart = 0x20000;
constexpr int kWords = 600;  // three blocks of 256, the last one short

struct ProgramCase {
    std::string name;
    int programUs = 0;
    int commSpeed = 16;
    int usbTimeOut = 40;  // short: only failures wait for it
    // Data of word i; 10-bit words by default.
    std::function<std::uint16_t(int)> data = [](int i) {
        return static_cast<std::uint16_t>((i * 37 + 5) & 0x3FF);
    };
    // Switched on after connecting, before the first word.
    std::function<void(SimulatedTarvel&)> fault = {};
};

// What a run left behind.
struct Outcome {
    std::vector<std::uint16_t> words;   // the target range
    std::uint16_t wordZero = 0;         // where a stray program cycle would land
    std::vector<std::uint16_t> status;  // FlashStatus after each block until one failed
    std::vector<std::string> errors;
    int writes = 0;  // driver writes of the programming
};

Outcome Program(const ProgramCase& c, bool fast) {
    StepClock clock;
    SimConfig config;
    config.programUs = c.programUs;
    SimulatedTarvel sim(clock, config);
    ScriptedUi ui;
    DeviceLink link(sim, clock, ui);
    link.transport.SetUSBTimeOut(c.usbTimeOut);
    link.flash.SetFLASHTimeout(20);
    link.protocol.SetCommSpeed(static_cast<std::uint16_t>(c.commSpeed));
    EXPECT_TRUE(link.manager.ConnectAndIdentify().connected);
    link.protocol.SetFastTransfers(fast);

    Outcome out;
    {
        const DeviceAccess access(link.protocol);
        if (c.fault) c.fault(sim);
        const int before = sim.writeCount();
        auto& buffer = link.protocol.BlockBuffer();
        const int size = link.protocol.Blocksize();
        for (int done = 0; done < kWords; done += size) {
            const int n = std::min(size, kWords - done);
            for (int k = 0; k < n; ++k) buffer[static_cast<std::size_t>(k)] = c.data(done + k);
            link.WriteBlock(MemoryType::Flash, kStart + static_cast<std::uint32_t>(done), n);
            out.status.push_back(link.flash.FlashStatus());
            if (link.flash.FlashStatus() != 0) break;
        }
        out.writes = sim.writeCount() - before;
    }
    for (int i = 0; i < kWords; ++i) out.words.push_back(sim.flash(kStart + i));
    out.wordZero = sim.flash(0);
    out.errors = ui.errors();
    return out;
}

// Memory frames the link latches before word `word` of the first block:
// the three unlock-bypass cycles, then two per word.
long FramesBeforeWord(int word) {
    return 3 + 2L * word;
}

// Every word takes the data sheet's longest time.
void WorstCase(SimulatedTarvel& sim) {
    sim.faults().worstFlashTimes = true;
}

std::vector<ProgramCase> Cases() {
    return {
        {.name = "PlainBlocks"},
        {.name = "ChipAsFastAsTheLinkWantsIt", .programUs = 11},
        {.name = "SlowBusyOnOneWordMidGroup",
         .programUs = 11,
         .fault = [](SimulatedTarvel& sim) { sim.faults().slowProgramUs[kStart + 100] = 5000; }},
        {.name = "SlowWordOnTheLastOfAGroup",
         .fault = [](SimulatedTarvel& sim) { sim.faults().slowProgramUs[kStart + 255] = 3000; }},
        // The chip comes back between the next word's two cycles: it misses
        // the program command and reads the data (the command's own value)
        // as a command, so the cycle after it must not be a program cycle.
        {.name = "DataEqualToTheProgramCommandAfterASlowWord",
         .data = [](int i) { return static_cast<std::uint16_t>(i == 101 ? 0xA0 : 0x155); },
         .fault = [](SimulatedTarvel& sim) { sim.faults().slowProgramUs[kStart + 100] = 150; }},
        {.name = "StuckBusy", .fault = [](SimulatedTarvel& sim) { sim.faults().stuckBusy = true; }},
        {.name = "StuckBusyFromTheSecondBlock",
         .fault =
             [](SimulatedTarvel& sim) { sim.faults().slowProgramUs[kStart + 300] = 1000 * 1000; }},
        // Each group goes into the bypass and out again: one group per block
        // (a time-out long enough for it) makes word 100 the same frame on
        // both paths.
        {.name = "SilentFromTheMiddleOfAGroupBetweenWords",
         .usbTimeOut = 200,
         .fault =
             [](SimulatedTarvel& sim) {
                 sim.faults().silentAfterFrames = sim.memoryFrames() + FramesBeforeWord(100);
             }},
        {.name = "SilentBetweenTheTwoCyclesOfAWord",
         .usbTimeOut = 200,
         .fault =
             [](SimulatedTarvel& sim) {
                 sim.faults().silentAfterFrames = sim.memoryFrames() + FramesBeforeWord(100) + 1;
             }},
        {.name = "ChunkedReplies",
         .programUs = 11,
         .fault =
             [](SimulatedTarvel& sim) {
                 sim.faults().replyChunkBytes = 7;
                 sim.faults().replyChunkDelayMs = 3;
             }},
        // At the fastest shift clock a word's bytes arrive in about 35 us; a
        // chip that takes longer is still busy when the next word comes:
        // every group falls back at its second word.
        {.name = "ChipSlowerThanTheFastestClock", .programUs = 60, .commSpeed = 0},
        {.name = "TypicalChipAtTheFastestClock", .programUs = 11, .commSpeed = 0},
        {.name = "WorstCaseChip", .fault = WorstCase},
        {.name = "WorstCaseChipAtTheFastestClock", .commSpeed = 0, .fault = WorstCase},
    };
}

class FastProgramming : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(FastProgramming, LeavesTheSameFlashStatusAndMessagesAsWordByWord) {
    const Outcome plain = Program(GetParam(), false);
    const Outcome fast = Program(GetParam(), true);
    EXPECT_EQ(fast.words, plain.words);
    EXPECT_EQ(fast.wordZero, plain.wordZero);
    EXPECT_EQ(fast.wordZero, ErasedWord);
    EXPECT_EQ(fast.status, plain.status);
    EXPECT_EQ(fast.errors, plain.errors);
}

INSTANTIATE_TEST_SUITE_P(Cases, FastProgramming, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(FastProgrammingTraffic, AGroupCarriesAWholeBlockInOneExchange) {
    // A time-out this long lets one group carry a whole block.
    ProgramCase c{.name = "Traffic", .programUs = 11, .usbTimeOut = 1000};
    c.data = [](int) -> std::uint16_t { return 0x2A5; };
    const Outcome plain = Program(c, false);
    const Outcome fast = Program(c, true);
    ASSERT_EQ(fast.words, plain.words);
    EXPECT_EQ(fast.status, (std::vector<std::uint16_t>{0, 0, 0}));
    // Per block one group, into the bypass and out of it, then the poll of
    // the last word and the exit again, which the group's last sample may
    // spare.
    EXPECT_LE(fast.writes, 3 * (1 + 1 + 2));
    EXPECT_GE(plain.writes, 2 * kWords);

    // At the fastest clock the last word is still programming when the group
    // ends; idle bits before the last sample let a typical chip finish, so no
    // poll follows the group.
    c.commSpeed = 0;
    const Outcome quick = Program(c, true);
    EXPECT_EQ(quick.words, plain.words);
    EXPECT_EQ(quick.writes, 3);
}

// A chip slower than typical slows the groups down: its words are not sent
// one by one for the rest of every block.
TEST(FastProgrammingTraffic, ASlowChipSetsThePaceOfTheGroups) {
    for (const int speed : {16, 0}) {
        const ProgramCase c{
            .name = "Worst", .commSpeed = speed, .usbTimeOut = 1000, .fault = WorstCase};
        const Outcome plain = Program(c, false);
        const Outcome fast = Program(c, true);
        EXPECT_EQ(fast.words, plain.words) << speed;
        EXPECT_EQ(fast.status, (std::vector<std::uint16_t>{0, 0, 0})) << speed;
        EXPECT_LT(fast.writes * 10, plain.writes) << speed << ": " << fast.writes;
    }
}

}  // namespace
