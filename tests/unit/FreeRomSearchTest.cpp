/*
 * Checks the search for the first unused ROM page in flash or SRAM and the automatic step that
 * puts its number in the top bar. A test programs page heads on the simulated device, starts a
 * search through AutoFind and compares the chosen page, the text shown and the recorded events.
 * The found number ends up in RomHandler, which limits what it shows to the range of the current
 * tab.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentsSimLink.h"
#include "handler/AutoFind.h"
#include "handler/FreeRomSearch.h"
#include "handler/RomHandler.h"
#include "handler/SrTree.h"
#include "handler/TopBarTransfers.h"
#include "handler/TransferWorkflows.h"
#include "prefs/Settings.h"

namespace {

using contentstest::SimLink;

// Members are built in the order they are declared, so search must stay last: it is constructed
// from freeSearch and handler.
struct SearchHost : SimLink {
    SearchHost() {
        handler.InitState();
        ui.events.clear();
    }

    void programHeads(MemoryType memory, int first, int last) {
        for (int page = first; page <= last; ++page) putHead(memory, page, 1, 1, 0, 0);
    }

    RomHandler handler{ui};
    FreeRomSearch freeSearch{link, busy};
    AutoFind search{freeSearch, busy, link.connection, handler};
};

TEST(FreeRomSearch, AutoWithFlashSelectedFindsThePageAfterTheProgrammedOnes) {
    SearchHost s;
    s.handler.SelectMemory(MemoryType::Flash);
    s.programHeads(MemoryType::Flash, 0, 9);

    s.search.Checked = true;
    s.search.Toggled(s.ui);

    EXPECT_EQ(s.handler.SelectedRomNumber, 10);
    EXPECT_EQ(s.handler.Top.numberText, "10");
    EXPECT_EQ(s.handler.Top.addressText, "$0A000");
    EXPECT_FALSE(s.search.NumberFieldEnabled);
    EXPECT_EQ(s.ui.statuses(), (std::vector<std::string>{"CHECKING FREE SPACE", "CHECKING DONE"}));
    // Eleven steps stand for pages 0 to 10: the search ends at the first free page and does not
    // look further.
    EXPECT_EQ(s.ui.progressSteps(), 11);
    EXPECT_TRUE(s.ui.warnings().empty());

    s.search.Checked = false;
    s.search.Toggled(s.ui);
    EXPECT_TRUE(s.search.NumberFieldEnabled);
}

TEST(FreeRomSearch, NoFreeFlashPageWarnsAndTheNextTabChangeShowsTheLimit) {
    SearchHost s;
    s.handler.SelectMemory(MemoryType::Flash);
    s.handler.RomNumberTextChanged("7");
    s.programHeads(MemoryType::Flash, 0, MaxFlashRom);

    s.search.Checked = true;
    s.search.Toggled(s.ui);

    EXPECT_EQ(s.ui.warnings(), std::vector<std::string>{"No empty page found"});
    // With pages 0 to 254 taken the number ends one past the limit, at 255. The top bar keeps the
    // typed 7 until ShowPage applies the number and limits it to 254.
    EXPECT_EQ(s.handler.SelectedRomNumber, MaxFlashRom + 1);
    EXPECT_EQ(s.handler.Top.numberText, "7");
    s.handler.ShowPage(HandlerPage::Rom);
    EXPECT_EQ(s.handler.Top.numberText, "254");
    EXPECT_EQ(s.handler.Top.addressText, "$FE000");
}

TEST(FreeRomSearch, SramPagesAreFreeWhenNoHeadWordIsAnHp41Word) {
    SearchHost s;
    s.programHeads(MemoryType::Sram, 0, 1);
    // Page 2: power-up-like words, one of them an HP-41 word. Page 3: all
    // words above 3FFh.
    for (std::uint32_t i = 0; i < PageHeadWords; ++i) {
        s.put(MemoryType::Sram, RomAddress(2) + i, {static_cast<std::uint16_t>(0x9000 + i)});
        s.put(MemoryType::Sram, RomAddress(3) + i, {static_cast<std::uint16_t>(0x9000 + i)});
    }
    // 3FFh is the largest value of a 10-bit HP-41 word, so this one word makes page 2 count as
    // used and the search goes on to page 3.
    s.put(MemoryType::Sram, RomAddress(2) + 7, {0x3FF});

    s.search.FindFreeROM(s.ui, MemoryType::Sram);
    EXPECT_EQ(s.handler.SelectedRomNumber, 3);
    EXPECT_EQ(s.handler.Top.numberText, "3");

    // With every SRAM page taken the search stops above 63.
    s.programHeads(MemoryType::Sram, 0, MaxSramRom);
    s.search.FindFreeROM(s.ui, MemoryType::Sram);
    EXPECT_EQ(s.handler.SelectedRomNumber, MaxSramRom + 1);
    EXPECT_EQ(s.ui.warnings(), std::vector<std::string>{"No empty page found"});
}

TEST(FreeRomSearch, InSrModeTheFoundNumberIsReadAsASetNumber) {
    SearchHost s;
    s.handler.SelectMemory(MemoryType::Flash);
    s.handler.ShowPage(HandlerPage::Sr);
    s.programHeads(MemoryType::Flash, 0, 9);
    s.search.Checked = true;
    s.search.Toggled(s.ui);
    EXPECT_EQ(s.handler.SelectedRomNumber, 10);
    // The selected ROM stays 10, but the SR tab limits the number to set 3, whose address is
    // FFF00h + 3 * 40h = FFFC0h.
    EXPECT_EQ(s.handler.Top.numberText, "3");
    EXPECT_EQ(s.handler.SrSetNumber, 3);
    EXPECT_EQ(s.handler.Top.addressText, "$FFFC0");
}

TEST(FreeRomSearch, AutoActsOnlyWhenConnectedAndSearchesOnlyWhenTheDeviceIsFree) {
    SearchHost s;
    s.search.Checked = true;

    s.link.connection.Connected = false;
    s.search.Toggled(s.ui);
    EXPECT_TRUE(s.search.NumberFieldEnabled);
    EXPECT_TRUE(s.ui.events.empty());

    // A click while another workflow runs locks the field but does not search;
    // the same step inside that workflow does.
    s.link.connection.Connected = true;
    s.programHeads(MemoryType::Sram, 0, 4);
    const DeviceBusy::Hold running = s.busy.TryAcquire();
    s.search.Toggled(s.ui);
    EXPECT_FALSE(s.search.NumberFieldEnabled);
    EXPECT_TRUE(s.ui.events.empty());
    s.search.StepInside(s.ui);
    EXPECT_EQ(s.handler.SelectedRomNumber, 5);
}

TEST(FreeRomSearch, AnUploadMovesTheTopBarOnThroughTheAutoStep) {
    SearchHost s;
    Settings settings;
    TransferWorkflows transfers(s.link, s.busy, settings);
    TopBarTransfers transfer(transfers, s.handler);
    // The hook has to be set before the upload. It uses StepInside because Toggled does not search
    // while a workflow holds the device.
    transfers.AfterRomUpload = [&s](UiPort& ui) { s.search.StepInside(ui); };
    s.search.Checked = true;
    s.search.Toggled(s.ui);
    // Nothing is programmed yet, so the search gives page 0 and the upload goes there. The
    // uploaded words of 001h then make that page count as used, and the step moves on to 1.
    ASSERT_EQ(s.handler.Top.numberText, "0");

    s.handler.CurrentRom.fill(0x001);
    transfer.Upload(s.ui);

    EXPECT_EQ(s.sim.sram(RomAddress(0)), 0x001);
    EXPECT_EQ(s.handler.SelectedRomNumber, 1);
    EXPECT_EQ(s.handler.Top.numberText, "1");
}

}  // namespace
