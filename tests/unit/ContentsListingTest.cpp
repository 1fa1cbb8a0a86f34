#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ContentsSimLink.h"
#include "handler/ContentsListing.h"
#include "handler/ContentsName.h"

namespace {

using contentstest::SimLink;

struct ListingHost : SimLink {
    std::vector<std::string> tags() const {
        std::vector<std::string> out;
        for (const ContentsRow& row : list.Rows()) out.push_back(row.Text(ContentsRow::Location));
        return out;
    }

    ContentsList list;
    ContentsListing listing{link, busy};
};

// Display codes of a name stored backwards below `entry` of a page, the last
// character marked.
void PutMcodeName(SimLink& s, MemoryType memory, std::uint32_t entry, const std::string& name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        std::uint16_t code = static_cast<std::uint16_t>(name[i] - 'A' + 1);
        if (i + 1 == name.size()) code |= 0x080;
        s.put(memory, entry - 1 - static_cast<std::uint32_t>(i), {code});
    }
}

TEST(ContentsListing, ErasedFlashAndNonRomSramGiveAnEmptyList) {
    ListingHost s;
    for (int page = 0; page < 64; page += 2) {
        for (std::uint32_t i = 0; i < PageHeadWords; ++i) {
            s.put(MemoryType::Sram, RomAddress(page) + i, {static_cast<std::uint16_t>(0x400 + i)});
        }
    }
    s.list.AddRow(ContentsRow{});  // left over from an earlier listing

    s.listing.ListContents(s.ui, s.list);

    EXPECT_EQ(s.list.Count(), 0u);
    EXPECT_EQ(s.ui.statuses(), (std::vector<std::string>{"READING Tarv CONTENTS", "DONE"}));
    EXPECT_EQ(s.ui.progressSteps(), 320);
    EXPECT_EQ(s.ui.events.back().kind, ScriptedUi::Event::Progress);
    EXPECT_EQ(s.ui.events.back().maximum, 100);
    EXPECT_GE(s.ui.pendingEventCalls, 320);
}

TEST(ContentsListing, RowsShowXromNameRevisionFunctionsAndTagInScanOrder) {
    ListingHost s;
    const auto flash = MemoryType::Flash;
    const auto sram = MemoryType::Sram;

    // Page 0, entry 2: the name can only use words 0 and 1 (XROM 081h is the
    // marked last character).
    s.putHead(flash, 0, 0x081, 0x002, 0x000, 0x002);
    // XROM 3E8h, 19-character MCODE name and revision ABCD.
    s.putHead(flash, 1, 0x3E8, 0x00C, 0x001, 0x000);
    PutMcodeName(s, flash, 0x1100, "ABCDEFGHIJKLMNOPQRS");
    s.put(flash, 0x1FFB, {4, 3, 2, 1});
    // 20 characters: the end mark lies beyond the 19 allowed.
    s.putHead(flash, 2, 0x010, 0x001, 0x001, 0x000);
    PutMcodeName(s, flash, 0x2100, "ABCDEFGHIJKLMNOPQRST");
    // A head word above 3FFh: not an HP-41 ROM.
    s.putHead(flash, 4, 0x011, 0x001, 0x001, 0x000);
    s.put(flash, 0x4009, {0x400});
    // A user-code program whose first label is "ABC".
    s.putHead(flash, 5, 0x012, 0x003, 0x201, 0x000);
    s.put(flash, 0x5100, {0x1C0, 0x000, 0x0F4, 0x000, 'A', 'B', 'C'});
    // First entry 0.
    s.putHead(flash, 7, 0x013, 0x000, 0x000, 0x000);
    // SRAM page 0, entry 2, no mark in words 0 and 1: the words below address
    // 0 are not read, so the marked word at the memory's top is not used.
    s.putHead(sram, 0, 0x001, 0x002, 0x000, 0x002);
    s.put(sram, 0xFFFFF, {0x083});
    // First entry 1234h: in another page.
    s.putHead(sram, 3, 0x014, 0x001, 0x012, 0x034);

    s.listing.ListContents(s.ui, s.list);

    struct Expected {
        const char* xrom;
        const char* name;
        const char* functions;
        const char* tag;
    };
    const Expected expected[] = {
        {"129", "BA", "002", "FL-000"},
        {"999", "ABCDEFGHIJKLMNOPQRS", "012", "FL-001"},
        {"016", kNoNameFound, "001", "FL-002"},
        {"018", "LBL \"ABC\" (User Code)", "003", "FL-005"},
        {"019", kNoNameFound, "000", "FL-007"},
        {"001", kNoNameFound, "002", "SR-000"},
        {"020", kNameInOtherPage, "001", "SR-003"},
    };
    ASSERT_EQ(s.list.Count(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const ContentsRow& row = s.list.Row(i);
        EXPECT_EQ(row.Text(ContentsRow::Xrom), expected[i].xrom) << i;
        EXPECT_EQ(row.Text(ContentsRow::Name), expected[i].name) << i;
        EXPECT_EQ(row.Text(ContentsRow::Functions), expected[i].functions) << i;
        EXPECT_EQ(row.Text(ContentsRow::Location), expected[i].tag) << i;
    }
    EXPECT_EQ(s.list.Row(1).Text(ContentsRow::Revision), "ABCD");
    EXPECT_EQ(s.list.Row(0).Text(ContentsRow::Revision), "????");  // erased words
}

TEST(ContentsListing, ARefreshStartsFromScanOrderAgain) {
    ListingHost s;
    s.putHead(MemoryType::Flash, 3, 0x001, 0x001, 0x000, 0x000);
    s.putHead(MemoryType::Sram, 1, 0x002, 0x001, 0x000, 0x000);
    s.listing.ListContents(s.ui, s.list);
    s.list.SortClicked(ContentsRow::Location);
    s.list.SortClicked(ContentsRow::Location);
    ASSERT_EQ(s.tags(), (std::vector<std::string>{"SR-001", "FL-003"}));

    s.listing.ListContents(s.ui, s.list);
    EXPECT_EQ(s.tags(), (std::vector<std::string>{"FL-003", "SR-001"}));
}

TEST(ContentsListing, ReadsOneHeadPerPageAndTwoMoreBlocksPerRom) {
    ListingHost s;
    // Every block read here fits one USB write.
    const auto writesOf = [&s](const std::function<void()>& action) {
        const int before = s.sim.writeCount();
        action();
        return s.sim.writeCount() - before;
    };
    const int bracket = writesOf([&s] {
        s.link.protocol.BeginDeviceAccess();
        s.link.protocol.EndDeviceAccess();
    });
    const auto list = [&s] { s.listing.ListContents(s.ui, s.list); };

    EXPECT_EQ(writesOf(list), 320 + bracket);
    s.putHead(MemoryType::Flash, 9, 0x001, 0x001, 0x001, 0x000);  // MCODE entry 100h
    s.putHead(MemoryType::Sram, 9, 0x001, 0x001, 0x201, 0x000);   // user code
    s.putHead(MemoryType::Sram, 10, 0x001, 0x001, 0x000, 0x000);  // entry 0: no name read
    EXPECT_EQ(writesOf(list), 320 + bracket + 2 + 2 + 1);
}

TEST(ContentsListing, DoesNothingWhileAnotherWorkflowRuns) {
    ListingHost s;
    s.list.AddRow(ContentsRow{});
    const DeviceBusy::Hold running = s.busy.TryAcquire();
    const int before = s.sim.writeCount();
    s.listing.ListContents(s.ui, s.list);
    EXPECT_EQ(s.sim.writeCount(), before);
    EXPECT_TRUE(s.ui.events.empty());
    EXPECT_EQ(s.list.Count(), 1u);
}

}  // namespace
