// Scans with page heads read ahead, and the settings register verify read as
// one block, against the plain page-by-page reads: the same rows, pages found,
// texts and status, whatever the link does in the middle of an exchange.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ContentsSimLink.h"
#include "handler/ContentsListing.h"
#include "handler/FreeRomSearch.h"
#include "handler/RomHandler.h"
#include "handler/TransferWorkflows.h"
#include "prefs/Settings.h"

namespace {

using contentstest::SimLink;

struct LinkCase {
    std::string name;
    // Switched on just before the scan starts.
    std::function<void(SimulatedTarvel&)> fault = {};
    // The device falls silent after rows were read: see the listing's test.
    bool silentMidScan = false;
};

// Every run's view of what the person saw.
struct Seen {
    std::vector<std::string> rows;
    std::vector<std::string> statuses;
    std::vector<std::string> warnings;
    std::vector<std::string> details;
    std::string result;
    int found = -1;

    bool operator==(const Seen&) const = default;
};

void Record(Seen& seen, const ScriptedUi& ui, const WorkResult& result) {
    seen.statuses = ui.statuses();
    for (const auto& e : ui.events) {
        if (e.kind != ScriptedUi::Event::Warning) continue;
        seen.warnings.push_back(e.text);
        seen.details.push_back(e.detail);
    }
    seen.result = std::to_string(static_cast<int>(result.outcome)) + " " + result.text;
}

// ROMs in both memories, some past the first read-ahead, with names of both
// kinds, and heads that are not ROMs.
void Fill(SimLink& s) {
    const auto flash = MemoryType::Flash;
    const auto sram = MemoryType::Sram;
    for (int page : {0, 1, 2, 3, 4, 6, 7, 8, 70, 71, 200}) {
        s.putHead(flash, page, static_cast<std::uint16_t>(page + 1), 2, 0x000,
                  static_cast<std::uint16_t>(0x40 + page));
        const std::uint32_t entry = RomAddress(page) + 0x40 + static_cast<std::uint32_t>(page);
        s.put(flash, entry - 3, {0x083, 0x002, 0x001});
        s.put(flash, RomAddress(page) + 0xFFB, {1, 2, 3, static_cast<std::uint16_t>(page & 0x3F)});
    }
    s.putHead(flash, 5, 0x012, 0x003, 0x201, 0x000);  // user code
    s.put(flash, 0x5000 + 0x201, {0x0C0, 0x000, 0x0F4, 0x000, 0x041, 0x042});
    s.putHead(flash, 9, 0x011, 0x001, 0x001, 0x000);  // not an HP-41 ROM
    s.put(flash, 0x9009, {0x400});
    s.putHead(sram, 2, 0x020, 0x001, 0x000, 0x010);
    s.putHead(sram, 63, 0x021, 0x001, 0x000, 0x010);
}

Seen List(const LinkCase& c, bool fast) {
    SimLink s;
    Fill(s);
    s.link.protocol.SetFastTransfers(fast);
    ContentsList list;
    ContentsListing listing(s.link, s.busy);
    if (c.fault) c.fault(s.sim);
    const WorkResult result = listing.ListContents(s.ui, list);
    Seen seen;
    for (const ContentsRow& row : list.Rows()) {
        std::string line;
        for (const std::string& cell : row.cells) line += cell + "|";
        seen.rows.push_back(line);
    }
    Record(seen, s.ui, result);
    return seen;
}

Seen Search(const LinkCase& c, bool fast, MemoryType memory, int programmed) {
    SimLink s;
    for (int page = 0; page < programmed; ++page) s.putHead(memory, page, 1, 1, 0, 0);
    s.link.protocol.SetFastTransfers(fast);
    FreeRomSearch search(s.link, s.busy);
    if (c.fault) c.fault(s.sim);
    const FreeRomSearch::Found found = search.NextFreePage(s.ui, memory);
    Seen seen;
    seen.found = found.page.value_or(-1);
    Record(seen, s.ui, found.result);
    return seen;
}

// Frames the scan latches before the device hangs: a head read is 16.
std::function<void(SimulatedTarvel&)> SilentAfter(long frames) {
    return [frames](SimulatedTarvel& sim) {
        sim.faults().silentAfterFrames = sim.memoryFrames() + frames;
    };
}

std::vector<LinkCase> Cases() {
    return {
        {.name = "Plain"},
        {.name = "ChunkedReplies",
         .fault =
             [](SimulatedTarvel& sim) {
                 sim.faults().replyChunkBytes = 100;
                 sim.faults().replyChunkDelayMs = 3;
             }},
        {.name = "SilentInTheMiddleOfAHead",
         .fault = SilentAfter(16 * 20 + 7),
         .silentMidScan = true},
        {.name = "SilentInTheSecondReadAhead",
         .fault = SilentAfter(16 * 100),
         .silentMidScan = true},
        {.name = "SilentFromTheStart", .fault = SilentAfter(0)},
        {.name = "StaleByteBeforeTheReplies",
         .fault = [](SimulatedTarvel& sim) { sim.faults().staleReply = {0x5A}; }},
    };
}

class FastScan : public ::testing::TestWithParam<LinkCase> {};

TEST_P(FastScan, FreeSearchFindsTheSamePageWithTheSameMessages) {
    for (const auto& [memory, programmed] :
         {std::pair{MemoryType::Flash, 130}, std::pair{MemoryType::Flash, MaxFlashRom + 1},
          std::pair{MemoryType::Sram, 40}}) {
        EXPECT_EQ(Search(GetParam(), true, memory, programmed),
                  Search(GetParam(), false, memory, programmed))
            << static_cast<int>(memory) << " " << programmed;
    }
}

TEST_P(FastScan, ListingGivesTheSameRowsTextsAndStatus) {
    const Seen fast = List(GetParam(), true);
    const Seen plain = List(GetParam(), false);
    if (!GetParam().silentMidScan) {
        EXPECT_EQ(fast, plain);
        return;
    }
    // The plain listing reads each ROM's name before the next head, the fast
    // one a run of heads first: a device that falls silent partway leaves
    // them with different parts of the list, and the silence found at
    // different words. Both end the same way, and every row either lists is
    // right.
    const auto withoutAddress = [](std::string text) { return text.substr(0, text.find(" at $")); };
    EXPECT_EQ(fast.statuses, plain.statuses);
    ASSERT_EQ(fast.warnings.size(), plain.warnings.size());
    for (std::size_t i = 0; i < fast.warnings.size(); ++i) {
        EXPECT_EQ(withoutAddress(fast.warnings[i]), withoutAddress(plain.warnings[i]));
    }
    EXPECT_EQ(withoutAddress(fast.result), withoutAddress(plain.result));
    const Seen whole = List({.name = "Plain"}, false);
    for (const Seen* part : {&fast, &plain}) {
        ASSERT_LE(part->rows.size(), whole.rows.size());
        EXPECT_TRUE(std::equal(part->rows.begin(), part->rows.end(), whole.rows.begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FastScan, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(FastScanTraffic, ListingReadsHeadsInAFewExchanges) {
    SimLink s;
    Fill(s);
    s.link.protocol.SetFastTransfers(true);
    // A time-out this long lets one exchange carry 1024 words.
    s.link.transport.SetUSBTimeOut(1000);
    ContentsList list;
    ContentsListing listing(s.link, s.busy);
    const int before = s.sim.writeCount();
    listing.ListContents(s.ui, list);
    // The 256 FLASH heads in ten read-aheads (1, 2, 4, ... 64 pages, then 64
    // twice more and the last one), the 64 SRAM heads in one, the rows' words
    // in one more for each of the seven that found ROMs, and the access
    // bracket's eight pin exchanges.
    EXPECT_LE(s.sim.writeCount() - before, 11 + 7 + 8);
    EXPECT_EQ(list.Count(), 14u);
}

// The free search reads 1, 2, 4, ... 64 heads per exchange: a free page near
// the bottom costs little more than the heads up to it.
TEST(FastScanTraffic, FreeSearchReadsAheadOnlyAsFarAsItGoes) {
    const struct {
        int programmed;  // pages 0.. hold ROMs
        long headsRead;
    } cases[] = {{0, 1}, {1, 3}, {3, 7}, {100, 127}, {254, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programmed);
        SimLink s;
        for (int page = 0; page < c.programmed; ++page)
            s.putHead(MemoryType::Flash, page, 1, 1, 0, 0);
        s.link.protocol.SetFastTransfers(true);
        s.link.transport.SetUSBTimeOut(1000);
        FreeRomSearch search(s.link, s.busy);
        const long before = s.sim.memoryFrames();
        const FreeRomSearch::Found found = search.NextFreePage(s.ui, MemoryType::Flash);
        EXPECT_EQ(found.page.value_or(-1), c.programmed);
        EXPECT_EQ(s.sim.memoryFrames() - before, 16 * c.headsRead);
    }
}

struct SrCase {
    std::string name;
    int differingWord = -1;
    long silentAfterFrames = -1;  // from the verify's start
};

class FastSrVerify : public ::testing::TestWithParam<SrCase> {};

TEST_P(FastSrVerify, OneBlockGivesTheSameVerdictAsSingleReads) {
    const auto run = [&](bool fast) {
        SimLink s;
        Settings settings;
        TransferWorkflows transfers(s.link, s.busy, settings);
        TransferWorkflows::SrWords values;
        for (int i = 0; i < SrSetSize; ++i) {
            values[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(0x100 + i);
            s.put(MemoryType::Sram, SrSetAddress(1) + static_cast<std::uint32_t>(i),
                  {static_cast<std::uint16_t>(0x100 + i)});
        }
        if (GetParam().differingWord >= 0) {
            s.put(MemoryType::Sram,
                  SrSetAddress(1) + static_cast<std::uint32_t>(GetParam().differingWord), {0x3FF});
        }
        s.link.protocol.SetFastTransfers(fast);
        const int before = s.sim.writeCount();
        if (GetParam().silentAfterFrames >= 0) {
            s.sim.faults().silentAfterFrames = s.sim.memoryFrames() + GetParam().silentAfterFrames;
        }
        const WorkResult result =
            transfers.VerifySr(s.ui, values, MemoryType::Sram, SrSetAddress(1));
        Seen seen;
        Record(seen, s.ui, result);
        seen.found = s.sim.writeCount() - before;
        return seen;
    };
    Seen fast = run(true);
    Seen plain = run(false);
    // The single reads take an exchange per word; the block one.
    if (GetParam().silentAfterFrames < 0 && GetParam().differingWord < 0) {
        EXPECT_LE(fast.found, 1 + 8);
        EXPECT_GE(plain.found, SrSetSize);
    }
    fast.found = plain.found = 0;
    EXPECT_EQ(fast, plain);
}

INSTANTIATE_TEST_SUITE_P(Cases, FastSrVerify,
                         ::testing::Values(SrCase{"Match"}, SrCase{"DifferenceAt10", 10},
                                           SrCase{"SilentFromWord20", -1, 20},
                                           SrCase{"DifferenceBeforeTheSilence", 5, 20}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
