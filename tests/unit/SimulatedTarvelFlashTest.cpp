/*
 * Sends command sequences to the simulated flash chip as bus cycles and checks its cells, its read
 * answers and its ready line. sim.flash() looks at a cell directly, readWord() gets what the chip
 * answers (array, identification or status), and busyPinHigh() reads the line. An erase changes
 * the cells at once, while the line follows the step clock, so tests with a configured duration
 * advance the clock to the moment under test.
 */
#include <gtest/gtest.h>

#include "SimTestHost.h"
#include "device/FlashSectorMap.h"

namespace {

using namespace simtest;

SimConfig withFlash(FlashBoot boot) {
    SimConfig config;
    config.flash = boot;
    return config;
}

// The two cycles that open a command. A command uses them up, so they are sent again before the
// next one, and twice within an erase.
void unlock(SimHost& host) {
    host.cycles({{0x555, 0xAA}, {0x2AA, 0x55}});
}

// Takes six cycles: unlock, 0x80, unlock again, then 0x30 at an address anywhere in the sector.
// This only starts the erase; with a sector time configured the caller advances the clock to
// finish it.
void eraseSector(SimHost& host, std::uint32_t address) {
    unlock(host);
    host.cycles({{0x555, 0x80}});
    unlock(host);
    host.cycles({{address, 0x30}});
}

// True means ready: the line, bit 7 of the low pins, is low while the chip works.
bool busyPinHigh(SimHost& host) {
    return host.lowPinsRead() & 0x80;
}

TEST(SimulatedTarvelFlash, AutoselectAnswersMakerAndDeviceIdThenResetReturnsToArray) {
    const std::pair<FlashBoot, std::uint16_t> chips[] = {{FlashBoot::Top, 0x22C4},
                                                         {FlashBoot::Bottom, 0x2249}};
    for (const auto& [boot, id] : chips) {
        SCOPED_TRACE(id);
        SimHost host(withFlash(boot));
        host.sim.setFlash(1, 0x1234);
        // Only the low 11 address bits select the unlock addresses.
        host.cycles({{0x80555, 0xAA}, {0x7F2AA, 0x55}, {0x00555, 0x90}});
        // The command was recognised because 0x80555 and 0x7F2AA, cut to 11 bits, are 0x555 and
        // 0x2AA. Until the 0xF0 below, address 0 answers the maker and address 1 the device
        // instead of the array.
        EXPECT_EQ(host.readWord(kFlash, 0), 0x0001);
        EXPECT_EQ(host.readWord(kFlash, 1), id);
        host.cycles({{0, 0xF0}});
        EXPECT_EQ(host.readWord(kFlash, 1), 0x1234);
    }
}

TEST(SimulatedTarvelFlash, AbsentChipReadsZeroAndNeverReportsReady) {
    SimHost host(withFlash(FlashBoot::Absent));
    unlock(host);
    host.cycles({{0x555, 0x90}});
    EXPECT_EQ(host.readWord(kFlash, 1), 0);
    EXPECT_EQ(host.readWord(kFlash, 0x4000), 0);
    EXPECT_FALSE(busyPinHigh(host));
}

TEST(SimulatedTarvelFlash, ProgrammingOnlyClearsBits) {
    SimHost host;
    host.sim.setFlash(0x100, 0xFF0F);
    unlock(host);
    host.cycles({{0x555, 0xA0}, {0x100, 0x0FF0}});
    // Programming ANDs the new value into the cell: 0xFF0F & 0x0FF0 = 0x0F00.
    EXPECT_EQ(host.sim.flash(0x100), 0x0F00);

    // Unlock bypass: two cycles per word until 90/00 leaves it; after that a
    // bare address/data cycle programs nothing.
    unlock(host);
    host.cycles({{0x555, 0x20}, {0, 0xA0}, {0x200, 0x03FF}, {0, 0xA0}, {0x201, 0x0000}});
    host.cycles({{0, 0x90}, {0, 0x00}, {0x202, 0x0000}});
    EXPECT_EQ(host.sim.flash(0x200), 0x03FF);
    EXPECT_EQ(host.sim.flash(0x201), 0x0000);
    EXPECT_EQ(host.sim.flash(0x202), 0xFFFF);
    EXPECT_EQ(host.readWord(kFlash, 0x200), 0x03FF);
}

TEST(SimulatedTarvelFlash, BypassSurvivesCyclesLostWhileProgramming) {
    SimConfig config;
    config.programUs = 2000;
    SimHost host(config);
    unlock(host);
    host.cycles({{0x555, 0x20}, {0, 0xA0}, {0x400, 0x1111}});
    host.cycles({{0, 0xA0}, {0x401, 0x0000}});  // lost: the chip is busy
    EXPECT_EQ(host.sim.flash(0x401), 0xFFFF);
    host.clock.advanceMs(2);
    // Sent without a new unlock, so it works only if bypass is still on. The cell ending at 0x2222
    // also shows that the lost 0x0000 was dropped and not run late, since programming cannot set
    // bits again.
    host.cycles({{0, 0xA0}, {0x401, 0x2222}});
    EXPECT_EQ(host.sim.flash(0x400), 0x1111);
    EXPECT_EQ(host.sim.flash(0x401), 0x2222);
}

TEST(SimulatedTarvelFlash, SectorEraseClearsExactlyTheAddressedSector) {
    struct Case {
        FlashBoot boot;
        int sector;
        std::uint32_t start, size;
    };
    const Case cases[] = {
        {FlashBoot::Top, 0, 0x00000, 0x8000},    {FlashBoot::Top, 30, 0xF0000, 0x8000},
        {FlashBoot::Top, 31, 0xF8000, 0x4000},   {FlashBoot::Top, 32, 0xFC000, 0x1000},
        {FlashBoot::Top, 33, 0xFD000, 0x1000},   {FlashBoot::Top, 34, 0xFE000, 0x2000},
        {FlashBoot::Bottom, 0, 0x00000, 0x2000}, {FlashBoot::Bottom, 1, 0x02000, 0x1000},
        {FlashBoot::Bottom, 2, 0x03000, 0x1000}, {FlashBoot::Bottom, 3, 0x04000, 0x4000},
        {FlashBoot::Bottom, 4, 0x08000, 0x8000}, {FlashBoot::Bottom, 34, 0xF8000, 0x8000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.boot == FlashBoot::Top ? "top " : "bottom ") << c.sector);
        const auto map = c.boot == FlashBoot::Top ? TopBootSectors() : BottomBootSectors();
        EXPECT_EQ(map[c.sector].start, c.start);
        EXPECT_EQ(map[c.sector].size, c.size);

        SimHost host(withFlash(c.boot));
        const std::uint32_t end = c.start + c.size;  // first word after the sector
        // Zeroes the sector's first and last word and the words just outside, so that an erase one
        // word too short or too long shows.
        for (std::uint32_t a : {c.start - 1, c.start, end - 1, end}) host.sim.setFlash(a, 0);
        // An address inside the sector, not its start: for top sector 33 it is 0xFD000 + 0x800 =
        // 0xFD800.
        eraseSector(host, c.start + c.size / 2);
        EXPECT_EQ(host.sim.flash(c.start), 0xFFFF);
        EXPECT_EQ(host.sim.flash(end - 1), 0xFFFF);
        // The neighbours (for the first and last sector the wrapped address
        // is the far end of the chip, outside the sector too).
        EXPECT_EQ(host.sim.flash(c.start - 1), 0);
        EXPECT_EQ(host.sim.flash(end), 0);
    }
}

TEST(SimulatedTarvelFlash, SectorsQueuedDuringTheEraseAreErasedToo) {
    SimConfig config;
    config.sectorEraseMs = 10;
    SimHost host(config);
    for (std::uint32_t a : {0x08000u, 0x20000u, 0x30000u}) host.sim.setFlash(a, 0);
    eraseSector(host, 0x08000);
    host.cycles(
        {{0x20000, 0x30}, {0x0, 0x00}, {0x30000, 0x30}});  // a foreign cycle closes the window
    EXPECT_EQ(host.sim.flash(0x08000), 0xFFFF);
    EXPECT_EQ(host.sim.flash(0x20000), 0xFFFF);
    EXPECT_EQ(host.sim.flash(0x30000), 0);
    // Two sectors at 10 ms each were accepted, so the line rises at 20 ms; the refused third adds
    // no time.
    host.clock.advanceMs(19);
    EXPECT_FALSE(busyPinHigh(host));
    host.clock.advanceMs(1);
    EXPECT_TRUE(busyPinHigh(host));
}

TEST(SimulatedTarvelFlash, ChipEraseClearsEverything) {
    SimHost host;
    for (std::uint32_t a : {0x00000u, 0x7FFFFu, 0xFFFFFu}) host.sim.setFlash(a, 0x0000);
    unlock(host);
    host.cycles({{0x555, 0x80}});
    unlock(host);
    host.cycles({{0x555, 0x10}});
    for (std::uint32_t a : {0x00000u, 0x7FFFFu, 0xFFFFFu}) EXPECT_EQ(host.sim.flash(a), 0xFFFF);
}

TEST(SimulatedTarvelFlash, WrongSequenceReturnsToReadingTheArray) {
    using Cycles = std::vector<std::pair<std::uint32_t, std::uint16_t>>;
    // Each row spoils one cycle of a valid command: 0x54 for 0x55, address 0x556 for 0x555,
    // address 0x555 for 0x2AA, 0xAB for 0xAA, 0x11 for 0x10, and in bypass 0x55 where 0xA0 or 0x90
    // belongs. Had the bad cycle been accepted, the row would go on to change a cell or switch to
    // the identification answers.
    const Cycles wrong[] = {
        {{0x555, 0xAA}, {0x2AA, 0x54}, {0x555, 0xA0}, {0x100, 0x0000}},
        {{0x555, 0xAA}, {0x2AA, 0x55}, {0x556, 0xA0}, {0x100, 0x0000}},
        {{0x555, 0xAA}, {0x555, 0x55}, {0x555, 0x90}},
        {{0x555, 0xAA}, {0x2AA, 0x55}, {0x555, 0x80}, {0x555, 0xAB}, {0x2AA, 0x55}, {0x100, 0x30}},
        {{0x555, 0xAA}, {0x2AA, 0x55}, {0x555, 0x80}, {0x555, 0xAA}, {0x2AA, 0x55}, {0x555, 0x11}},
        {{0x555, 0xAA}, {0x2AA, 0x55}, {0x555, 0x20}, {0x000, 0x55}, {0x100, 0x0000}},
    };
    for (std::size_t i = 0; i < std::size(wrong); ++i) {
        SCOPED_TRACE(i);
        SimHost host;
        host.sim.setFlash(0x100, 0xABCD);
        // Address 1 is where autoselect would answer the device id, so this cell shows that the
        // third row's 0x90 was not obeyed.
        host.sim.setFlash(0x001, 0x0F0F);
        for (const auto& [address, data] : wrong[i]) host.writeWord(kFlash, address, data);
        EXPECT_EQ(host.readWord(kFlash, 0x100), 0xABCD);
        EXPECT_EQ(host.readWord(kFlash, 0x001), 0x0F0F);
        EXPECT_TRUE(busyPinHigh(host));
        // A correct sequence right after works.
        unlock(host);
        host.cycles({{0x555, 0xA0}, {0x100, 0x00FF}});
        // The old value still counts: 0xABCD & 0x00FF = 0x00CD.
        EXPECT_EQ(host.sim.flash(0x100), 0x00CD);
    }
}

TEST(SimulatedTarvelFlash, BusyLineFollowsTheEmbeddedOperation) {
    struct Case {
        const char* name;
        void (*start)(SimHost&);
        int ms;
    };
    const Case cases[] = {
        {"program",
         [](SimHost& h) {
             unlock(h);
             h.cycles({{0x555, 0xA0}, {0x300, 0x1234}});
         },
         3},
        {"sector erase", [](SimHost& h) { eraseSector(h, 0x40000); }, 5},
        {"chip erase",
         [](SimHost& h) {
             unlock(h);
             h.cycles({{0x555, 0x80}});
             unlock(h);
             h.cycles({{0x555, 0x10}});
         },
         20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimConfig config;
        config.programUs = 3000;
        config.sectorEraseMs = 5;
        config.chipEraseMs = 20;
        SimHost host(config);
        host.sim.setFlash(0x301, 0x5555);
        EXPECT_TRUE(busyPinHigh(host));
        c.start(host);
        EXPECT_FALSE(busyPinHigh(host));
        // While busy the chip ignores commands and answers status, not data.
        unlock(host);
        host.cycles({{0x555, 0xA0}, {0x301, 0x0000}});
        // Bit 6 of the status flips from one read to the next, while two reads of array data would
        // agree.
        EXPECT_NE(host.readWord(kFlash, 0x301) & 0x40, host.readWord(kFlash, 0x301) & 0x40);
        host.clock.advanceMs(c.ms - 1);
        EXPECT_FALSE(busyPinHigh(host));
        host.clock.advanceMs(1);
        EXPECT_TRUE(busyPinHigh(host));
        EXPECT_EQ(host.readWord(kFlash, 0x301), host.sim.flash(0x301));
        // The 0x0000 sent while busy was dropped; the cell keeps 0x5555, or holds 0xFFFF after the
        // chip erase.
        EXPECT_NE(host.sim.flash(0x301), 0x0000);
    }
}

TEST(SimulatedTarvelFlash, StuckBusyNeverRisesUntilCleared) {
    SimHost host;
    EXPECT_TRUE(busyPinHigh(host));  // idle: the fault shows only after a command
    host.sim.faults().stuckBusy = true;
    EXPECT_TRUE(busyPinHigh(host));
    eraseSector(host, 0x10000);
    host.clock.advanceMs(60000);
    EXPECT_FALSE(busyPinHigh(host));
    // The erase time is over by now, so clearing the fault raises the line without a new command.
    host.sim.faults().stuckBusy = false;
    EXPECT_TRUE(busyPinHigh(host));
}

// Within one write the commands take the shift clock's time one after
// another: a pin read right after a program shows busy, one after 40 more
// shifted bits (113 us at divisor 16) shows ready unless the word is slow.
TEST(SimulatedTarvelFlash, BusyLineSeesTheShiftTimeWithinOneWrite) {
    struct Case {
        const char* name;
        int slowUs;       // 0: the configured 50 us
        bool laterReady;  // the read after the 40 bits
        int readyAfterMs;
    };
    for (const Case& c : {Case{"typical word", 0, true, 0}, Case{"slow word", 1000, false, 1}}) {
        SCOPED_TRACE(c.name);
        SimConfig config;
        config.programUs = 50;
        SimHost host(config);
        if (c.slowUs) host.sim.faults().slowProgramUs[0x400] = c.slowUs;
        host.send({0x86, 0x10, 0x00});
        unlock(host);
        host.cycles({{0x555, 0x20}});
        // The group is sent in a single write, because the shift time counts between the commands
        // of one write.
        Bytes group = writeFrame(kFlash, 0, 0xA0);
        const Bytes word = writeFrame(kFlash, 0x400, 0x1234);
        group.insert(group.end(), word.begin(), word.end());
        // 0x81 reads the pins, 0x19 with length 0x0004 shifts out 4 + 1 = 5 bytes, and the second
        // 0x81 reads again. At 12 MHz / (2 * (16 + 1)) a bit takes about 2.83 us, so the 40 bits
        // outlast the typical 50 us but not the slow 1000 us.
        group.insert(group.end(), {0x81, 0x19, 0x04, 0x00, 0, 0, 0, 0, 0, 0x81, 0x87});
        const Bytes reply = host.send(group);
        ASSERT_EQ(reply.size(), 2u);
        EXPECT_FALSE(reply[0] & 0x80);
        EXPECT_EQ((reply[1] & 0x80) != 0, c.laterReady);
        host.clock.advanceMs(c.readyAfterMs);
        EXPECT_TRUE(busyPinHigh(host));
        EXPECT_EQ(host.sim.flash(0x400), 0x1234);
    }
}

TEST(SimulatedTarvelFlash, SilentAfterFramesHangsInTheMiddleOfAWrite) {
    SimHost host;
    host.sim.setSram(0x100, 0x1111);
    host.sim.setSram(0x101, 0x2222);
    // The limit is compared with the running count of memory frames, so those already seen are
    // added: one more frame is answered, the next is not.
    host.sim.faults().silentAfterFrames = host.sim.memoryFrames() + 1;
    Bytes both = readFrame(kSram, 0x100);
    const Bytes second = readFrame(kSram, 0x101);
    both.insert(both.end(), second.begin(), second.end());
    both.push_back(0x87);
    EXPECT_EQ(host.send(both), (Bytes{0x11, 0x11}));
    EXPECT_TRUE(host.send(readFrame(kSram, 0x100)).empty());
    EXPECT_TRUE(host.send({0x81, 0x87}).empty());
}

}  // namespace
