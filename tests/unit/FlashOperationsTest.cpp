/*
 * Tests flash programming, erasing, erased-state checks and the sector tables at two levels. The
 * byte-level tests give DeviceLink a scripted driver, then decode the recorded writes back into
 * bus cycles. The others run the same link through a counting driver against a simulated device
 * and look at its memory. Both take time from a StepClock, which the time-out tests measure
 * against. The flash status ties the calls together: a time-out sets it, and it stays set until it
 * is reported or a later block write starts afresh.
 */
#include <gtest/gtest.h>

#include "FakeFtDriver.h"
#include "ScriptedUi.h"
#include "StepClock.h"
#include "device/CountingFtDriver.h"
#include "device/DeviceLink.h"
#include "device/FlashSectorMap.h"
#include "model/TextHelpers.h"
#include "sim/SimulatedTarvel.h"

namespace {

using Bytes = FakeFtDriver::Bytes;

// A bus write as the device decodes it from a 40-bit write frame.
struct BusWrite {
    bool sram;
    std::uint32_t address;
    std::uint16_t data;
    bool operator==(const BusWrite&) const = default;
};

// Decodes the write frame that starts at `at` (the 0x80 0x08 0x3B group).
BusWrite DecodeWriteFrame(const Bytes& w, std::size_t at) {
    // The 40 bits lie in the five bytes from at + 6, lowest byte first. A frame cut short makes
    // w.at throw instead of reading past the end.
    std::uint64_t bits = 0;
    for (int i = 0; i < 5; ++i) bits |= std::uint64_t{w.at(at + 6 + i)} << (8 * i);
    // Bit 18 selects SRAM, the 20 address bits start at bit 20 and the 16 data bits at bit 2. With
    // the other bits zero, address 0x555 and data 0xAA are 0x555002A8: shifting right by 20 gives
    // 0x555, and by 2, cut to 16 bits, 0xAA.
    return {((bits >> 18) & 1) != 0, static_cast<std::uint32_t>(bits >> 20) & 0xFFFFF,
            static_cast<std::uint16_t>(bits >> 2)};
}

BusWrite FlashCycle(std::uint32_t address, std::uint16_t data) {
    return {false, address, data};
}

// --- Programming, byte level ------------------------------------------------

class FlashProgramTest : public ::testing::Test {
  protected:
    FlashProgramTest() {
        link.transport.SetUSBTimeOut(20);
        link.flash.SetFLASHTimeout(30);
        // Pin reads answer /X_BSY high for the first `readyPrograms` words.
        driver.onWrite = [this](const Bytes& w) {
            // A programming write is counted before its busy poll arrives, so with readyPrograms
            // at 3 the polls of words one to three read ready and those of the fourth stay busy
            // until the time-out.
            if (w.size() == 53) ++programs;
            if (w == Bytes{0x81, 0x87}) {
                const std::uint8_t pins = programs <= readyPrograms ? 0x80 : 0x00;
                driver.reply({pins});
            }
        };
    }
    // Bus cycles of single-frame writes, and the two cycles of each 53-byte
    // programming write, in the order sent.
    std::vector<BusWrite> cycles() const {
        // A 53-byte write is two 26-byte frames and a closing 0x87, so its second cycle starts at
        // byte 26. Writes of other sizes, such as the two-byte pin reads, are passed over.
        std::vector<BusWrite> out;
        for (const auto& w : driver.writes) {
            if (w.size() == 26) out.push_back(DecodeWriteFrame(w, 0));
            if (w.size() == 53) {
                out.push_back(DecodeWriteFrame(w, 0));
                out.push_back(DecodeWriteFrame(w, 26));
            }
        }
        return out;
    }

    // The order of these members matters: the driver is built on the clock, and the link on the
    // driver, clock and ui, so each must exist before the next.
    StepClock clock;
    FakeFtDriver driver{clock};
    ScriptedUi ui;
    DeviceLink link{driver, clock, ui};
    int programs = 0;
    // High enough that no word stays busy unless a test lowers it.
    int readyPrograms = 1 << 30;
};

TEST_F(FlashProgramTest, EachWordIsOneImmediateWriteOfBothCyclesThenABusyPoll) {
    // A lone word gets no unlock cycles here, only the 0xA0 set-up and the data cycle. Both travel
    // in one USB write, followed by a single poll because the pin answers ready at once.
    link.flash.ProgramFlashWord(0x12345, 0xBEEF);
    ASSERT_EQ(driver.writes.size(), 2u);
    const Bytes& w = driver.writes[0];
    ASSERT_EQ(w.size(), 53u);
    EXPECT_EQ(w.back(), 0x87);
    EXPECT_EQ(DecodeWriteFrame(w, 0), FlashCycle(0, 0xA0));
    EXPECT_EQ(DecodeWriteFrame(w, 26), FlashCycle(0x12345, 0xBEEF));
    EXPECT_EQ(driver.writes[1], (Bytes{0x81, 0x87}));
    EXPECT_EQ(link.flash.FlashStatus(), 0);
}

// The first three cycles enter the bypass and the last two, 0x90 and 0x00, leave it. In between,
// each word costs two cycles instead of the four that a normal program command takes on such
// chips.
TEST_F(FlashProgramTest, BlockProgramRunsInsideTheUnlockBypass) {
    auto& buffer = link.protocol.BlockBuffer();
    buffer[0] = 0x111;
    buffer[1] = 0x222;
    // WriteBlock takes its words from the protocol's block buffer, so that must be filled first.
    link.WriteBlock(MemoryType::Flash, 0x8000, 2);
    EXPECT_EQ(cycles(),
              (std::vector<BusWrite>{
                  FlashCycle(0x555, 0xAA), FlashCycle(0x2AA, 0x55), FlashCycle(0x555, 0x20),
                  FlashCycle(0, 0xA0), FlashCycle(0x8000, 0x111), FlashCycle(0, 0xA0),
                  FlashCycle(0x8001, 0x222), FlashCycle(0, 0x90), FlashCycle(0, 0x00)}));
}

TEST_F(FlashProgramTest, BlockProgramStopsAtTheFirstWordThatStaysBusy) {
    readyPrograms = 3;
    auto& buffer = link.protocol.BlockBuffer();
    // Each word holds its own index, so the data of a cycle tells which word it belongs to.
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint16_t>(i);
    link.WriteBlock(MemoryType::Flash, 0x40000, 4096);

    EXPECT_EQ(programs, 4);  // three programmed, the fourth timed out
    EXPECT_EQ(link.flash.FlashStatus(), FlashOperations::kFlashTimedOut);
    const auto c = cycles();
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[c.size() - 4], FlashCycle(0x40003, 3));  // the failing word
    // Leaving the bypass must follow the reset even after a failure, or the chip would still be in
    // bypass mode when the next command comes.
    EXPECT_EQ(c[c.size() - 3], FlashCycle(0, 0xF0));     // reset after the time-out
    EXPECT_EQ(c[c.size() - 2], FlashCycle(0, 0x90));     // bypass still left
    EXPECT_EQ(c[c.size() - 1], FlashCycle(0, 0x00));
    // The limit of 30 ms set by the fixture has to run out in full before the word is given up.
    EXPECT_GE(clock.elapsedMs(), 30);
    EXPECT_EQ(ui.pendingEventCalls, 0);  // programming does not service the windows

    // The next block clears the status and programs again.
    readyPrograms = 1 << 30;
    link.WriteBlock(MemoryType::Flash, 0x40000, 1);
    EXPECT_EQ(link.flash.FlashStatus(), 0);
}

// The deadline has the last word: with a limit of 0 ms the first poll already meets it, and a
// ready pin does not save the result.
TEST_F(FlashProgramTest, ReadyInTheSamePassAsTheDeadlineStillCountsAsATimeOut) {
    // The pin read itself takes the whole remaining time before answering ready.
    link.flash.SetFLASHTimeout(0);
    // This takes the place of the fixture's handler, so programs are no longer counted and every
    // poll answers ready.
    driver.onWrite = [this](const Bytes& w) {
        if (w == Bytes{0x81, 0x87}) driver.reply({0x80});
    };
    link.flash.ProgramFlashWord(0, 0);
    EXPECT_EQ(link.flash.FlashStatus(), FlashOperations::kFlashTimedOut);
}

// --- Against the simulated chip ---------------------------------------------

struct FlashSim {
    // Limits are set first, then the device is identified, and only then is access opened, so
    // tests can call the flash operations directly. A failed connection is recorded but does not
    // stop the test, since ASSERT macros cannot be used in a constructor.
    explicit FlashSim(FlashBoot boot = FlashBoot::Top) : sim(clock, Config(boot)) {
        link.transport.SetUSBTimeOut(40);
        link.flash.SetSectorTimeout(200);
        link.flash.SetEraseAllTimeout(300);
        EXPECT_TRUE(link.manager.ConnectAndIdentify().connected);
        link.protocol.BeginDeviceAccess();
    }
    static SimConfig Config(FlashBoot boot) {
        SimConfig config;
        config.flash = boot;
        return config;
    }
    // Each member is built on the ones above it: sim on clock, counting on sim, link on counting,
    // clock and ui.
    StepClock clock;
    SimulatedTarvel sim;
    CountingFtDriver counting{sim};
    ScriptedUi ui;
    DeviceLink link{counting, clock, ui};
};

TEST(FlashSectorErase, EverySectorOfBothMapsErasesExactlyItsOwnWords) {
    for (auto [boot, type] : {std::pair{FlashBoot::Top, DeviceConnection::kFlashTopBoot},
                              std::pair{FlashBoot::Bottom, DeviceConnection::kFlashBottomBoot}}) {
        FlashSim s(boot);
        for (const FlashSector& sector : FlashSectors(type)) {
            SCOPED_TRACE(sector.start);
            const std::optional<SectorRange> range = SectorRange{sector.start, sector.last()};
            // The mask wraps at the ends of the chip: below sector 0 it gives 0xFFFFF, and above
            // the last sector 0. Those words are no real neighbours, which is why the two checks
            // further down skip them.
            const std::uint32_t below = (range->first - 1) & 0xFFFFF;
            const std::uint32_t above = (range->last + 1) & 0xFFFFF;
            // All four words start programmed, so the erase must change the two inside the sector
            // and leave the two outside at 0.
            for (auto a : {below, range->first, range->last, above}) s.sim.setFlash(a, 0);
            s.link.flash.EraseFlashSector(range->first);
            EXPECT_EQ(s.link.flash.FlashStatus(), 0);
            EXPECT_EQ(s.sim.flash(range->first), 0xFFFF);
            EXPECT_EQ(s.sim.flash(range->last), 0xFFFF);
            if (range->first != 0) {
                EXPECT_EQ(s.sim.flash(below), 0);
            }
            if (range->last != 0xFFFFF) {
                EXPECT_EQ(s.sim.flash(above), 0);
            }
        }
        EXPECT_GT(s.ui.pendingEventCalls, 0);  // erases keep the windows alive
    }
}

TEST(FlashChipErase, ErasesEveryWord) {
    FlashSim s;
    // The first and last words, the last word of the lower half, and one in the settings register
    // area, which a chip erase does not spare.
    for (std::uint32_t a : {0x00000u, 0x7FFFFu, 0xFFF41u, 0xFFFFFu}) s.sim.setFlash(a, 0x1234);
    s.link.flash.EraseFlashChip();
    EXPECT_EQ(s.link.flash.FlashStatus(), 0);
    for (std::uint32_t a : {0x00000u, 0x7FFFFu, 0xFFF41u, 0xFFFFFu}) {
        EXPECT_EQ(s.sim.flash(a), 0xFFFF);
    }
}

TEST(FlashEraseTimeOut, IsReportedOnceThenCleared) {
    FlashSim s;
    s.link.flash.EraseFlashSector(0);
    s.link.flash.ReportFlashError("Erase Sector ");
    EXPECT_TRUE(s.ui.errors().empty());

    // From here on the simulated chip never becomes ready, so both kinds of erase can end only by
    // their time-outs.
    s.sim.faults().stuckBusy = true;
    const long before = s.clock.elapsedMs();
    s.link.flash.EraseFlashSector(0x8000);
    EXPECT_EQ(s.link.flash.FlashStatus(), FlashOperations::kFlashTimedOut);
    // 200 ms is the sector limit that FlashSim sets.
    EXPECT_GE(s.clock.elapsedMs() - before, 200);
    s.link.flash.ReportFlashError("Erase Sector ");
    // The first report clears the status, so the second finds nothing to show.
    s.link.flash.ReportFlashError("Erase Sector ");
    // The two spaces are the one that ends the caller's text and the one that begins the added
    // message.
    EXPECT_EQ(s.ui.errors(), std::vector<std::string>{"Erase Sector  - Time Out..."});
    EXPECT_EQ(s.link.flash.FlashStatus(), 0);

    // With the status back at 0, the code seen next can come only from the chip erase.
    s.link.flash.EraseFlashChip();
    EXPECT_EQ(s.link.flash.FlashStatus(), FlashOperations::kFlashTimedOut);
}

TEST(FlashRoundTrip, ErasedPageProgramsAndReadsBackAndProgrammingOnlyClearsBits) {
    FlashSim s;
    auto& protocol = s.link.protocol;
    const std::uint32_t start = 0x10000;  // ROM 16, sector 02 of the top boot map
    // If the erase did nothing, this word would stay 0 after programming and the comparison with
    // page[5], which is 38, would fail.
    s.sim.setFlash(start + 5, 0);
    s.link.flash.EraseFlashSector(start);
    std::array<std::uint16_t, 4096> page{};
    // Each word is different, so swapped or shifted addresses show. The largest, 4095 * 7 + 3 =
    // 28668, fits in 16 bits.
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint16_t>(i * 7 + 3);
    protocol.BlockBuffer() = page;
    s.link.WriteBlock(MemoryType::Flash, start, 4096);
    EXPECT_EQ(s.link.flash.FlashStatus(), 0);
    // The buffer still holds the page just written; without clearing it, a read that delivered
    // nothing would pass.
    protocol.BlockBuffer().fill(0);
    protocol.ReadBlock(MemoryType::Flash, start, 4096);
    EXPECT_EQ(protocol.BlockBuffer(), page);

    protocol.BlockBuffer()[0] = 0x0F0F;
    s.link.WriteBlock(MemoryType::Flash, start, 1);
    // Programming can turn ones into zeros but not back. page[0] is 3, so writing 0x0F0F over it
    // leaves 3 & 0x0F0F = 3.
    EXPECT_EQ(s.sim.flash(start), page[0] & 0x0F0F);
}

// --- Erased-state checks ----------------------------------------------------

TEST(FlashEmptyCheck, PageStopsAtTheFirstChunkHoldingAProgrammedWord) {
    FlashSim s;
    s.link.protocol.SetBlocksize(256);
    s.sim.setFlash(5 * 4096 + 1000, 0);
    // Drops the traffic of connecting, so that the count below is one write per chunk read.
    s.counting.counter().reset();
    // The answer is the address of the word itself, 21480, not the start of its chunk or an offset
    // in the page.
    EXPECT_EQ(s.link.flash.EmptyCheckPage(MemoryType::Flash, 5, false), 5u * 4096 + 1000);
    EXPECT_EQ(s.counting.counter().writes, 4u);  // chunks 0..3; word 1000 lies in the fourth
    EXPECT_EQ(s.ui.progressSteps(), 0);
}

TEST(FlashEmptyCheck, ErasedPageReadsEveryChunkAndStepsTheProgressBar) {
    FlashSim s;
    s.link.protocol.SetBlocksize(256);
    s.counting.counter().reset();
    EXPECT_EQ(s.link.flash.EmptyCheckPage(MemoryType::Flash, 7, true), std::nullopt);
    // 4096 words in chunks of 256 make 16 reads, and the bar takes one step for each.
    EXPECT_EQ(s.counting.counter().writes, 16u);
    EXPECT_EQ(s.ui.progressSteps(), 16);
    const auto& first = s.ui.events.front();
    EXPECT_EQ(first.kind, ScriptedUi::Event::Progress);
    EXPECT_EQ(first.maximum, 16);
    const auto& last = s.ui.events.back();
    // The bar goes back to 0 of 100 at the end, ready for its next user.
    EXPECT_EQ(std::pair(last.position, last.maximum), std::pair(0, 100));
}

TEST(FlashEmptyCheck, AnUnevenChunkSizeNeverJudgesTheNextPage) {
    FlashSim s;
    // Five chunks are needed, and the fifth must be cut to 96 words, offsets 4000 to 4095. At full
    // size it would run to offset 4999 and take the programmed word at 4096 for part of page 7.
    s.link.protocol.SetBlocksize(1000);
    s.sim.setFlash(8 * 4096, 0);  // first word of the following page
    EXPECT_EQ(s.link.flash.EmptyCheckPage(MemoryType::Flash, 7, true), std::nullopt);
    EXPECT_EQ(s.ui.progressSteps(), 5);
    // The last word of the page lies in the shortened chunk. Its ten low bits are all set, but
    // only 0xFFFF counts as erased.
    s.sim.setFlash(7 * 4096 + 4095, 0x3FF);
    EXPECT_EQ(s.link.flash.EmptyCheckPage(MemoryType::Flash, 7, false), 7u * 4096 + 4095);
}

TEST(FlashEmptyCheck, SramPagesAreCheckedTheSameWay) {
    FlashSim s;
    // SRAM has no erase command, so the page is filled by hand with the erased value.
    for (std::uint32_t a = 3 * 4096; a < 4 * 4096; ++a) s.sim.setSram(a, 0xFFFF);
    EXPECT_EQ(s.link.flash.EmptyCheckPage(MemoryType::Sram, 3, false), std::nullopt);
    // A single cleared bit is enough to end the erased state.
    s.sim.setSram(3 * 4096 + 17, 0xFFFE);
    EXPECT_EQ(s.link.flash.EmptyCheckPage(MemoryType::Sram, 3, false), 3u * 4096 + 17);
}

TEST(FlashEmptyCheck, SettingsRegisterArea) {
    FlashSim s;
    EXPECT_EQ(s.link.flash.EmptyCheckSR(), std::nullopt);
    s.sim.setFlash(0xFFF41, 0x2AA);
    EXPECT_EQ(s.link.flash.EmptyCheckSR(), 0xFFF41u);
}

TEST(FlashEmptyCheck, AChunkThatNeverArrivesIsNotProofOfErasure) {
    FlashSim s;
    s.link.protocol.SetBlocksize(256);
    // The buffer still holds an erased chunk from a good read...
    EXPECT_EQ(s.link.flash.EmptyCheckPage(MemoryType::Flash, 7, false), std::nullopt);
    // ...then the device stops answering: the first chunk that times out is
    // where the page stops counting as erased.
    s.sim.faults().silent = true;
    // Nothing is known about any word of the failed chunk, so its first address is returned: here
    // the start of the page, and below the start of the register area.
    EXPECT_EQ(s.link.flash.EmptyCheckPage(MemoryType::Flash, 7, false), 7u * 4096);
    EXPECT_EQ(s.link.flash.EmptyCheckSR(), 0xFFF00u);
}

// --- Type and sector maps ---------------------------------------------------

TEST(FlashSectorMaps, BothMapsCoverTheChipContiguouslyWithTheirBootSectors) {
    struct Case {
        std::uint8_t type;
        std::vector<std::uint32_t> smallSectorSizes;  // first four (bottom) or last four (top)
    };
    const Case cases[] = {{DeviceConnection::kFlashTopBoot, {0x4000, 0x1000, 0x1000, 0x2000}},
                          {DeviceConnection::kFlashBottomBoot, {0x2000, 0x1000, 0x1000, 0x4000}}};
    for (const auto& c : cases) {
        const auto map = FlashSectors(c.type);
        ASSERT_EQ(map.size(), kSectorCount);
        // Carries the start expected of the next sector, so a gap or an overlap fails at the
        // sector where it occurs.
        std::uint32_t next = 0;
        std::vector<std::uint32_t> sizes;
        for (std::size_t i = 0; i < map.size(); ++i) {
            EXPECT_EQ(map[i].start, next) << i;
            // Looking up both the first and the last word catches a boundary that is off by one.
            EXPECT_EQ(SectorIndexOf(map, map[i].start), i);
            EXPECT_EQ(SectorIndexOf(map, map[i].last()), i);
            sizes.push_back(map[i].size);
            next = map[i].last() + 1;
            // Each line starts with the sector's range and names the pages
            // that start in it.
            const std::string line = FlashSectorLine(map, i);
            EXPECT_EQ(line.substr(0, 11), Hex5(map[i].start) + "-" + Hex5(map[i].last())) << line;
            EXPECT_EQ(line.substr(11, 12), "  SECTOR " + Dec2(static_cast<int>(i)) + " ") << line;
        }
        // Together the sectors must fill the 20-bit address space: in either map the four small
        // ones add up to 0x8000, the size of one regular sector.
        EXPECT_EQ(next, 0x100000u);
        const bool top = c.type == DeviceConnection::kFlashTopBoot;
        const auto small = top ? std::vector(sizes.end() - 4, sizes.end())
                               : std::vector(sizes.begin(), sizes.begin() + 4);
        EXPECT_EQ(small, c.smallSectorSizes);
    }
    EXPECT_TRUE(FlashSectorLines(DeviceConnection::kFlashUnknown).empty());
    // The page columns: two digits below 100, one page or a range, the
    // registers in the last sector.
    const struct {
        std::uint8_t type;
        std::size_t index;
        const char* line;
    } lines[] = {
        {1, 0, "00000-07FFF  SECTOR 00   ROM  00- 07"},
        {1, 13, "68000-6FFFF  SECTOR 13   ROM 104-111"},
        {1, 31, "F8000-FBFFF  SECTOR 31   ROM 248-251"},
        {1, 32, "FC000-FCFFF  SECTOR 32   ROM 252"},
        {1, 34, "FE000-FFFFF  SECTOR 34   ROM 254 + SR's"},
        {2, 0, "00000-01FFF  SECTOR 00   ROM  00- 01"},
        {2, 1, "02000-02FFF  SECTOR 01   ROM  02"},
        {2, 3, "04000-07FFF  SECTOR 03   ROM  04- 07"},
        {2, 34, "F8000-FFFFF  SECTOR 34   ROM 248-254 + SR's"},
    };
    // A page is 0x1000 words, so the page numbers are the address divided by that: 0x68000 to
    // 0x6FFFF gives 104 to 111.
    for (const auto& l : lines) EXPECT_EQ(FlashSectorLines(l.type)[l.index], l.line);
}

TEST(FlashSectorMaps, ShownListIsRefreshedInPlace) {
    // Longer than the 35 sectors on purpose: entries past the map must survive and the list must
    // keep its length.
    std::vector<std::string> lines(40, "old");
    FillSectorList(lines, DeviceConnection::kFlashBottomBoot);
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[1], "02000-02FFF  SECTOR 01   ROM  02");
    EXPECT_EQ(lines[35], "old");

    // An unknown type overwrites just the first line; the others keep their earlier text.
    FillSectorList(lines, DeviceConnection::kFlashUnknown);
    EXPECT_EQ(lines[0], "Error");
    EXPECT_EQ(lines[1], "02000-02FFF  SECTOR 01   ROM  02");

    // An empty list grows as needed, to one line for the error and then to a line for each sector.
    std::vector<std::string> none;
    FillSectorList(none, DeviceConnection::kFlashUnknown);
    EXPECT_EQ(none, std::vector<std::string>{"Error"});
    FillSectorList(none, DeviceConnection::kFlashTopBoot);
    EXPECT_EQ(none.size(), kSectorCount);
    EXPECT_EQ(none[0], "00000-07FFF  SECTOR 00   ROM  00- 07");
}

TEST(FlashTypeRead, UnknownIdsGiveTheErrorTypeName) {
    // An id has to match in full: 22C5 is one away from the top boot id and still gives type 0.
    // The label shows the id read, in four hex digits, even when it is unknown.
    const std::tuple<std::uint16_t, std::uint8_t, const char*> cases[] = {
        {0x22C4, 1, "Type: 22C4 Top Boot Block"},
        {0x2249, 2, "Type: 2249 Bottom Boot Block"},
        {0x0000, 0, "Type: 0000 Error in Device Type"},
        {0x22C5, 0, "Type: 22C5 Error in Device Type"},
    };
    for (auto [id, type, label] : cases) {
        const auto report = MakeFlashTypeReport(id);
        EXPECT_EQ(report.flashType, type);
        EXPECT_EQ(report.label, label);
    }
}

TEST(FlashTypeRead, ReadsTheChipAndSetsTheType) {
    FlashSim s(FlashBoot::Bottom);
    // 9 is neither boot type, so the check below proves that the call stored its result.
    std::uint8_t type = 9;
    const auto report = s.link.flash.ReadFlashType(type);
    EXPECT_EQ(type, DeviceConnection::kFlashBottomBoot);
    EXPECT_EQ(report.typeName, "Bottom Boot Block");
    EXPECT_EQ(s.sim.flash(1), 0xFFFF);  // the chip reads its array again
    // If the chip were left in its identify mode, a read of word 1 over the link would return id
    // data instead of the erased 0xFFFF.
    EXPECT_EQ(s.link.protocol.ReadWord(MemoryType::Flash, 1), 0xFFFF);
}

}  // namespace
