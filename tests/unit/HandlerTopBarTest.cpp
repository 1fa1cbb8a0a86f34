/*
 * Checks the top bar of RomHandler: how typed text becomes a number and an address, and how the
 * memory type and the active tab change its label, limit and contents. Two numbers are kept side
 * by side, the ROM number and the settings register set, and the active tab decides which of them
 * the bar shows and edits. No device is involved; the handler talks only to a scripted user
 * interface.
 */
#include <gtest/gtest.h>

#include "ScriptedUi.h"
#include "handler/RomHandler.h"

namespace {

class HandlerTopBarTest : public ::testing::Test {
  protected:
    ScriptedUi ui;
    RomHandler handler{ui};

    // The memory is chosen first because InitState keeps that choice and resets the rest to match
    // it.
    void start(MemoryType memory) {
        handler.SelectMemory(memory);
        handler.InitState();
    }
};

TEST_F(HandlerTopBarTest, TypedNumberIsLimitedAndGivesTheAddress) {
    struct Case {
        HandlerPage page;
        MemoryType memory;
        const char* typed;
        const char* shown;
        const char* address;
        int romNumber;  // SelectedRomNumber, or SrSetNumber on the SR tab
    };
    // A ROM address is the number * 1000h, so 100 gives 64000h; a set address is FFF00h + number *
    // 40h, so 3 gives FFFC0h. Typing is limited to 254 even for SRAM, where 100 stays although the
    // memory's own maximum is 63. Leading digits count and the text is left alone, so 12abc means
    // 12, while empty or non-numeric text means 0. A number too large for an int ends at the limit
    // as well.
    const Case cases[] = {
        {HandlerPage::Rom, MemoryType::Flash, "300", "254", "$FE000", 254},
        {HandlerPage::Rom, MemoryType::Flash, "254", "254", "$FE000", 254},
        {HandlerPage::Rom, MemoryType::Sram, "100", "100", "$64000", 100},
        {HandlerPage::Rom, MemoryType::Sram, "12abc", "12abc", "$0C000", 12},
        {HandlerPage::Rom, MemoryType::Sram, "", "", "$00000", 0},
        {HandlerPage::Mod, MemoryType::Flash, "999999999999", "254", "$FE000", 254},
        {HandlerPage::Sr, MemoryType::Sram, "7", "3", "$FFFC0", 3},
        {HandlerPage::Sr, MemoryType::Sram, "2", "2", "$FFF80", 2},
        {HandlerPage::Sr, MemoryType::Flash, "x", "x", "$FFF00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        start(c.memory);
        handler.ShowPage(c.page);
        handler.RomNumberTextChanged(c.typed);
        EXPECT_EQ(handler.Top.numberText, c.shown);
        EXPECT_EQ(handler.Top.addressText, c.address);
        EXPECT_EQ(c.page == HandlerPage::Sr ? handler.SrSetNumber : handler.SelectedRomNumber,
                  c.romNumber);
    }
}

TEST_F(HandlerTopBarTest, NegativeNumberIsRefused) {
    start(MemoryType::Flash);
    handler.RomNumberTextChanged("17");
    // A lone minus sign is refused too, before any digit follows, and so is one after a space. The
    // bar goes back to 17, which is 11h and gives address 11000h.
    for (const char* typed : {"-", "-5", " -1"}) {
        handler.RomNumberTextChanged(typed);
        EXPECT_EQ(handler.Top.numberText, "17") << typed;
        EXPECT_EQ(handler.SelectedRomNumber, 17);
        EXPECT_EQ(handler.Top.addressText, "$11000");
    }
}

TEST_F(HandlerTopBarTest, MemorySelectionSetsMaximumAndLimitsTheNumber) {
    start(MemoryType::Flash);
    EXPECT_EQ(handler.Top.upDownMaximum, 254);
    handler.RomNumberTextChanged("200");

    handler.ChooseSram();
    EXPECT_EQ(handler.SelectedMemory, MemoryType::Sram);
    EXPECT_EQ(handler.MemTypePanel, "SRAM");
    EXPECT_EQ(handler.MaxRom, 63);
    EXPECT_EQ(handler.Top.upDownMaximum, 63);
    // Unlike typing, choosing SRAM applies its own maximum, so 200 drops to 63.
    EXPECT_EQ(handler.Top.numberText, "63");
    EXPECT_EQ(handler.SelectedRomNumber, 63);
    EXPECT_EQ(handler.Top.addressText, "$3F000");

    handler.ChooseFlash();
    EXPECT_EQ(handler.SelectedMemory, MemoryType::Flash);
    EXPECT_EQ(handler.MemTypePanel, "FLASH");
    EXPECT_EQ(handler.MaxRom, 254);
    EXPECT_EQ(handler.Top.upDownMaximum, 254);
    // Going back to flash raises the maximum but does not bring back the 200.
    EXPECT_EQ(handler.Top.numberText, "63");
}

TEST_F(HandlerTopBarTest, SelectingATabRetargetsTheTopBar) {
    struct Case {
        HandlerPage page;
        const char* status;
        const char* fileName;
        const char* label;
        HandlerMode mode;
        int maximum;
        const char* number;
        const char* address;
    };
    const Case cases[] = {
        {HandlerPage::Sr, "SR", "set.sr", "SR #", HandlerMode::SR, 3, "2", "$FFF80"},
        {HandlerPage::Rom, "ROM", "a.rom", "ROM #", HandlerMode::ROM, 63, "5", "$05000"},
        {HandlerPage::Flash, "FLASH", "", "ROM #", HandlerMode::FLASH, 63, "5", "$05000"},
        {HandlerPage::Mod, "MODFile", "m.mod", "ROM #", HandlerMode::MOD, 63, "5", "$05000"},
    };
    // Sets ROM number 5 and set number 2 on their own tabs. The cases then run on the same
    // handler, so each tab must bring back its own number after the others were shown.
    start(MemoryType::Sram);
    handler.RomNumberTextChanged("5");
    handler.ShowPage(HandlerPage::Sr);
    handler.RomNumberTextChanged("2");
    handler.RomFileName = "/data/roms/a.rom";
    handler.SrFileName = "/data/set.sr";
    handler.ModFileName = "m.mod";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        ui.events.clear();
        handler.ShowPage(c.page);
        EXPECT_EQ(handler.ActivePage, c.page);
        EXPECT_EQ(ui.statuses(), std::vector<std::string>{c.status});
        // The panel shows the name without its folder, and nothing on the Flash tab, which has no
        // file of its own.
        EXPECT_EQ(handler.FileNamePanel, c.fileName);
        EXPECT_EQ(handler.Top.label, c.label);
        EXPECT_EQ(handler.Mode, c.mode);
        EXPECT_EQ(handler.Top.upDownMaximum, c.maximum);
        EXPECT_EQ(handler.Top.numberText, c.number);
        EXPECT_EQ(handler.Top.addressText, c.address);
    }
}

TEST_F(HandlerTopBarTest, InitStateStartsInRomModeWithNoFiles) {
    handler.SelectMemory(MemoryType::Flash);
    // These fields are given values that differ from the start state, so the checks below would
    // fail if InitState left one of them alone.
    handler.Mode = HandlerMode::SR;
    handler.SrSetNumber = 2;
    handler.RomFileName = "x.rom";
    handler.Sr.SrValues[5] = 0x123;
    handler.Sr.SrComments[5] = "note";

    handler.InitState();

    EXPECT_EQ(handler.Mode, HandlerMode::ROM);
    EXPECT_EQ(handler.ActivePage, HandlerPage::Rom);
    EXPECT_EQ(handler.SrSetNumber, 0);
    EXPECT_EQ(handler.Top.label, "ROM #");
    EXPECT_EQ(handler.Top.numberText, "0");
    EXPECT_EQ(handler.Top.addressText, "$00000");
    EXPECT_EQ(handler.Top.upDownMaximum, 254);
    EXPECT_EQ(handler.MemTypePanel, "FLASH");
    for (const std::string* name :
         {&handler.RomFileName, &handler.SrFileName, &handler.ModFileName, &handler.FileNamePanel})
        EXPECT_EQ(*name, "no open file");
    EXPECT_EQ(ui.statuses(), std::vector<std::string>{"OK"});
    // The progress reset comes after the OK status, as the last event. The ASSERT guards the
    // maximum, which is read only from a progress event.
    ASSERT_EQ(ui.events.back().kind, ScriptedUi::Event::Progress);
    EXPECT_EQ(ui.events.back().maximum, 100);
    EXPECT_EQ(handler.Sr.SrValues[5], DefaultSettingsRegister);
    EXPECT_EQ(handler.Sr.SrComments[5], "");
}

}  // namespace
