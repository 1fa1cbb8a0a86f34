#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentsSimLink.h"
#include "device/DeviceConnection.h"
#include "handler/ContentsListing.h"
#include "handler/DeviceMap.h"

namespace {

ContentsRow Row(RomLocation location, const std::string& xrom, const std::string& name) {
    ContentsRow row = ContentsRow::At(location);
    row.cells[ContentsRow::Xrom] = xrom;
    row.cells[ContentsRow::Name] = name;
    row.cells[ContentsRow::Revision] = "AB-1C";
    row.cells[ContentsRow::Functions] = "007";
    return row;
}

// FLASH: an MCODE ROM in sector 0, a user-code ROM and a ROM named in another
// page in sector 1, random contents in sector 2 and a nameless ROM in sector
// 30; SRAM: an MCODE ROM and random contents.
ContentsList EveryKind() {
    ContentsList list;
    list.AddRow(Row({MemoryType::Flash, 0}, "012", "CARDRDR"));
    list.AddRow(Row({MemoryType::Flash, 9}, "000", "LBL \"GO\" (User Code)"));
    list.AddRow(Row({MemoryType::Flash, 10}, "025", "IN OTHER PAGE"));
    list.AddUnknownPage({MemoryType::Flash, 17});
    list.AddRow(Row({MemoryType::Flash, 244}, "008", "[NO NAME FOUND]"));
    list.AddRow(Row({MemoryType::Sram, 3}, "016", "DEMO"));
    list.AddUnknownPage({MemoryType::Sram, 40});
    return list;
}

TEST(DeviceMap, EachKindOfRowGivesItsCell) {
    const DeviceMap map(EveryKind(), DeviceConnection::kFlashTopBoot);
    ASSERT_EQ(map.Cells().size(), 255u + 1 + 64 + 1);

    struct Case {
        RomLocation location;
        MapCellKind kind;
        const char* label;
        char symbol;
    };
    const Case cases[] = {
        {{MemoryType::Flash, 0}, MapCellKind::McodeRom, "12", 'M'},
        {{MemoryType::Flash, 1}, MapCellKind::Free, "", '.'},
        {{MemoryType::Flash, 9}, MapCellKind::UserCode, "USR", 'U'},
        {{MemoryType::Flash, 10}, MapCellKind::NameElsewhere, "25>", '>'},
        {{MemoryType::Flash, 17}, MapCellKind::Unknown, "?", '?'},
        {{MemoryType::Flash, 244}, MapCellKind::McodeRom, "8", 'M'},
        {{MemoryType::Flash, 255}, MapCellKind::RegisterSets, "SR", 'S'},
        {{MemoryType::Sram, 3}, MapCellKind::McodeRom, "16", 'M'},
        {{MemoryType::Sram, 40}, MapCellKind::Unknown, "?", '?'},
        {{MemoryType::Sram, 63}, MapCellKind::Free, "", '.'},
        {{MemoryType::Sram, 255}, MapCellKind::RegisterSets, "SR", 'S'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(RomLocationTag(c.location.memory, c.location.number));
        const MapCell* cell = map.CellAt(c.location);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->location, c.location);
        EXPECT_EQ(cell->kind, c.kind);
        EXPECT_EQ(cell->label, c.label);
        EXPECT_EQ(MapKindOf(cell->kind).symbol, c.symbol);
    }
    EXPECT_EQ(map.CellAt({MemoryType::Sram, 64}), nullptr);

    // The tooltip's texts come from the row.
    const MapCell& demo = *map.CellAt({MemoryType::Sram, 3});
    EXPECT_EQ(demo.name, "DEMO");
    EXPECT_EQ(demo.revision, "AB-1C");
    EXPECT_EQ(demo.xrom, "016");
    EXPECT_FALSE(demo.sector);

    // Sectors 0, 1, 2 and 30 hold something; the last one carries the
    // register area, which is never counted as empty.
    EXPECT_EQ(map.CellAt({MemoryType::Flash, 10})->sector, 1u);
    EXPECT_EQ(map.CellAt({MemoryType::Flash, 255})->sector, 34u);
    EXPECT_EQ(map.Summary(),
              "FLASH: 250 of 255 pages free, sectors 3\x96"
              "29, 31\x96"
              "33 empty; SRAM: 62 of 64 free");
}

TEST(DeviceMap, SummaryFollowsTheChipAndTheListsState) {
    // A ROM in every fourth page and in 253: something in every sector of a
    // top boot chip; a bottom boot chip's sectors 1 and 2 (pages 2 and 3)
    // stay empty.
    ContentsList full;
    for (int page = 0; page <= MaxFlashRom; page += 4) {
        full.AddRow(Row({MemoryType::Flash, page}, "001", "A"));
    }
    full.AddRow(Row({MemoryType::Flash, 253}, "001", "A"));
    ContentsList oneEmpty = full;
    oneEmpty.AddRow(Row({MemoryType::Flash, 2}, "001", "A"));
    ContentsList stale = EveryKind();
    stale.MarkStale();

    struct Case {
        const char* what;
        DeviceMap map;
        const char* summary;
    };
    const Case cases[] = {
        {"bottom boot: two small sectors empty",
         DeviceMap(full, DeviceConnection::kFlashBottomBoot),
         "FLASH: 190 of 255 pages free, sectors 1\x96"
         "2 empty; SRAM: 64 of 64 free"},
        {"bottom boot: one small sector empty",
         DeviceMap(oneEmpty, DeviceConnection::kFlashBottomBoot),
         "FLASH: 189 of 255 pages free, sector 2 empty; SRAM: 64 of 64 free"},
        {"top boot: every sector holds a ROM", DeviceMap(full, DeviceConnection::kFlashTopBoot),
         "FLASH: 190 of 255 pages free, no sector empty; SRAM: 64 of 64 free"},
        {"unknown chip: no sectors", DeviceMap(EveryKind(), DeviceConnection::kFlashUnknown),
         "FLASH: 250 of 255 pages free; SRAM: 62 of 64 free"},
        {"stale list", DeviceMap(stale, DeviceConnection::kFlashTopBoot),
         "Contents changed: press ListTarv"},
        {"no listing yet", DeviceMap(), "No listing yet: press ListTarv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.map.Summary(), c.summary);
    }
    EXPECT_TRUE(cases[0].map.Current());
    EXPECT_TRUE(cases[3].map.Sectors().empty());
    // Nothing is known of a map that is not current, so nothing is free.
    for (const DeviceMap& unknown : {cases[4].map, cases[5].map}) {
        EXPECT_FALSE(unknown.Current());
        EXPECT_EQ(unknown.FreePages(MemoryType::Flash), 0);
        EXPECT_EQ(unknown.CellAt({MemoryType::Sram, 7})->kind, MapCellKind::Unknown);
    }
}

TEST(DeviceMap, TheListingNotesRandomPagesButNotFreeOnes) {
    contentstest::SimLink s;
    // FLASH 4: not erased, not a ROM. SRAM 5: power-up words, some of them
    // HP-41 words. SRAM 6: no HP-41 word at all, which counts as free.
    s.put(MemoryType::Flash, RomAddress(4), {0x1234});
    s.put(MemoryType::Sram, RomAddress(5), {0x0012, 0x8000});
    s.put(MemoryType::Sram, RomAddress(6), {0x8000, 0x0400});
    s.putHead(MemoryType::Sram, 7, 16, 2, 0, 0x40);
    ContentsList list;
    ContentsListing listing(s.link, s.busy);
    ASSERT_TRUE(listing.ListContents(s.ui, list).done());

    const DeviceMap map(list, s.link.connection.FlashType);
    EXPECT_EQ(map.CellAt({MemoryType::Flash, 4})->kind, MapCellKind::Unknown);
    EXPECT_EQ(map.CellAt({MemoryType::Sram, 5})->kind, MapCellKind::Unknown);
    EXPECT_EQ(map.CellAt({MemoryType::Sram, 6})->kind, MapCellKind::Free);
    EXPECT_EQ(map.CellAt({MemoryType::Sram, 7})->kind, MapCellKind::McodeRom);
    EXPECT_EQ(map.Summary(),
              "FLASH: 254 of 255 pages free, sectors 1\x96"
              "33 empty; SRAM: 62 of 64 free");
}

}  // namespace
