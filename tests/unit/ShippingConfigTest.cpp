/*
 * Runs ShippingConfig against the simulated board and checks what ends up in its memories, what
 * the report says and when a run must end early. The fixture fills a temporary folder with four
 * ROM files and eight SR files whose contents reveal their origin, so a word read back from the
 * simulator tells which file and position it came from. Other tests damage a copy of that folder,
 * refuse the question or inject memory faults, then look for signs of an erase or a load. The last
 * test covers the setting that stores the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "DiagBench.h"
#include "TempFolder.h"
#include "diag/MemoryTester.h"
#include "diag/ShippingConfig.h"
#include "diag/ShippingFolder.h"
#include "model/TextHelpers.h"
#include "prefs/IniFile.h"

namespace {

// A ROM file whose words are tag * 256 + their index, high byte first.
std::string RomBytes(int tag) {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) {
        // Only the low byte of the index is kept, so it never carries into the tag: RomBytes(3)
        // has 0305h at word 5 and again at word 261.
        const int word = (tag << 8) + (i & 0xFF);
        bytes += static_cast<char>(word >> 8);
        bytes += static_cast<char>(word & 0xFF);
    }
    return bytes;
}

// An SR file whose first register is value; a comment line and a note that
// must not reach the device.
std::string SrBytes(int value) {
    // The 2Ah of the last line is expected one address above value, which shows that the comment
    // line and the note take up no register.
    return "; shipping set\r\n" + Hex3(value) + "  -- first\r\n2A\r\n";
}

// Every test starts with a complete folder and spoils only what it is about. Members are built in
// the order they stand, and shipping is handed tester, so tester must stay above it.
class ShippingConfigTest : public DiagBench {
  protected:
    ShippingConfigTest() {
        tester.ClearStop = [this] { ui.stop = false; };
        folder.Write("Tarvel ROM.rom", RomBytes(1));
        folder.Write("CCDL-1B.rom", RomBytes(2));
        folder.Write("CCDU-2B.rom", RomBytes(3));
        folder.Write("David-2C.rom", RomBytes(4));
        // FLASH sets start with 100h to 103h and SRAM sets with 200h to 203h, so a set that lands
        // in the wrong memory or place shows in its first register.
        for (int k = 0; k < 4; ++k) {
            folder.Write(ShippingFlashSrName(k), SrBytes(0x100 + k));
            folder.Write(ShippingSramSrName(k), SrBytes(0x200 + k));
        }
    }
    TempFolder folder;
    MemoryTester tester{desk.link, desk.busy};
    ShippingConfig shipping{desk.link, desk.busy, tester};
};

TEST_F(ShippingConfigTest, LoadsEveryFileWhereItBelongs) {
    // No shipping file covers this address, so only an erase can turn 1234h into FFFFh.
    sim.setFlash(0x50000, 0x1234);
    EXPECT_TRUE(shipping.Run(ui, folder.File(""), false).done());
    EXPECT_EQ(sim.flash(0x50000), 0xFFFF);  // the whole chip was erased
    // Each ROM file fills 1000h words and they follow one another in SRAM: tag 3 starts at 2000h,
    // so 2005h holds 0305h, and 3FFFh is the last word of tag 4. The first ROM is expected in
    // FLASH as well.
    EXPECT_EQ(sim.flash(0x0005), 0x0105);
    EXPECT_EQ(sim.sram(0x0005), 0x0105);
    EXPECT_EQ(sim.sram(0x1005), 0x0205);
    EXPECT_EQ(sim.sram(0x2005), 0x0305);
    EXPECT_EQ(sim.sram(0x3FFF), 0x04FF);
    // Sets lie 40h words apart, so set 3 starts at FFFC0h in both memories.
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(sim.flash(0xFFF00 + 0x40 * k), 0x100 + k);
        EXPECT_EQ(sim.sram(0xFFF00 + 0x40 * k), 0x200 + k);
        EXPECT_EQ(sim.sram(0xFFF01 + 0x40 * k), 0x2A);
    }
    const auto lines = ui.report();
    EXPECT_EQ(lines.front(), "Create Shipping Configuration for Tarvel");
    EXPECT_EQ(lines.back(), "DONE");
    EXPECT_TRUE(reportHas("Erase ALL FLASH, please wait 30-60 seconds"));
    EXPECT_TRUE(reportHas("Writing CCDU-2B.rom to SRAM"));
    EXPECT_TRUE(reportHas("Opening and writing file: test version SR3 Flash.sr"));
    EXPECT_EQ(reportCount("ALL OK!"), 2);
}

TEST_F(ShippingConfigTest, SramOnlyLeavesFlashAlone) {
    // A full run writes the first ROM over this word, so finding 1234h afterwards rules out both
    // an erase and a load.
    sim.setFlash(0x0005, 0x1234);
    std::filesystem::remove(folder.File(ShippingFlashSrName(2)));  // not needed
    EXPECT_TRUE(shipping.Run(ui, folder.File(""), true).done());
    EXPECT_EQ(sim.flash(0x0005), 0x1234);
    // Set 2 starts at FFF00h + 2 * 40h. Its SRAM file is loaded although the FLASH file of the
    // same set is gone.
    EXPECT_EQ(sim.sram(0xFFF80), 0x202);
    EXPECT_FALSE(reportHas("Start testing FLASH"));
    EXPECT_FALSE(reportHas("Writing Tarvel ROM to FLASH"));
}

TEST_F(ShippingConfigTest, MissingOrShortFileEndsTheRunBeforeTheDeviceIsTouched) {
    struct Case {
        std::string file;
        bool remove;  // else: cut short
    };
    for (const Case& c : {Case{"David-2C.rom", true}, Case{ShippingSramSrName(1), true},
                          Case{"CCDL-1B.rom", false}}) {
        // A fresh copy for each case keeps the damage of one out of the next.
        TempFolder broken;
        for (const auto& entry : std::filesystem::directory_iterator(folder.File(""))) {
            std::filesystem::copy_file(entry.path(), broken.File(entry.path().filename()));
        }
        if (c.remove) {
            std::filesystem::remove(broken.File(c.file));
        } else {
            // Five bytes instead of the 8192 of a full ROM file.
            broken.Write(c.file, "short");
        }
        ui.events.clear();
        sim.startWriteLog();
        const WorkResult result = shipping.Run(ui, broken.File(""), false);
        EXPECT_EQ(result.outcome, WorkResult::Outcome::Failed) << c.file;
        // This has to be an ASSERT, as the next line dereferences the last error event.
        ASSERT_EQ(ui.errors().size(), 1u) << c.file;
        EXPECT_NE(ui.last(ScriptedUi::Event::Error)->detail.find(c.file), std::string::npos);
        EXPECT_TRUE(sim.writtenBytes().empty()) << c.file;
        // Even the heading line is absent, so the files are checked before the report begins.
        EXPECT_TRUE(ui.report().empty());
    }
}

// The configuration asks first, naming what it erases, and a device whose
// memory fails its quick test (or a test stopped) is neither erased nor loaded.
TEST_F(ShippingConfigTest, AsksFirstAndEndsWhenAQuickTestDoesNotPass) {
    sim.setFlash(0x50000, 0x1234);
    // One scripted No. The later runs in this test script no answer and are expected to get past
    // the question.
    ui.answers = {false};
    EXPECT_EQ(shipping.Run(ui, folder.File(""), false).outcome, WorkResult::Outcome::Refused);
    const ScriptedUi::Event* question = ui.last(ScriptedUi::Event::Confirm);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, "Create the shipping configuration?");
    EXPECT_EQ(question->defaultAnswer, UiPort::Default::No);
    EXPECT_NE(question->detail.find("erases the whole FLASH chip"), std::string::npos);
    EXPECT_TRUE(ui.report().empty());

    struct Case {
        const char* what;
        std::function<void()> arrange;
        WorkResult::Outcome outcome;
        const char* ended;
    };
    // SRAM is tested before FLASH, so the FLASH case has to pass the SRAM test first. In the
    // stopped case ui.stop stays false until pendingEventCalls passes 3, which lets the test get
    // under way before it is interrupted.
    const Case cases[] = {
        {"SRAM faulty", [this] { sim.faults().badSramCells.insert(0x1010); },
         WorkResult::Outcome::Failed, "SRAM test ended with \"ERRORS FOUND!\""},
        {"FLASH faulty", [this] { sim.faults().badFlashCells.insert(0x0020); },
         WorkResult::Outcome::Failed, "FLASH test ended with \"ERRORS FOUND!\""},
        {"stopped", [this] { ui.onPendingEvents = [this] { ui.stop = ui.pendingEventCalls > 3; }; },
         WorkResult::Outcome::Stopped, "SRAM test ended with \"Test Interrupted\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the bad SRAM cell of the first case would also end the FLASH case in the
        // SRAM test.
        sim.faults() = SimFaults{};
        ui.events.clear();
        ui.pendingEventCalls = 0;
        c.arrange();
        const WorkResult result = shipping.Run(ui, folder.File(""), false);
        // The hook would otherwise outlive its case and go on writing ui.stop.
        ui.onPendingEvents = nullptr;
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_NE(result.text.find(c.ended), std::string::npos) << result.text;
        // The word is set once at the top of the test, so it has to survive every run, the FLASH
        // quick test included.
        EXPECT_EQ(sim.flash(0x50000), 0x1234);  // no chip erase
        EXPECT_FALSE(reportHas("Writing Tarvel ROM to SRAM"));
        EXPECT_FALSE(reportHas("DONE"));
    }
}

TEST(ShippingFolderTest, DefaultsToTheDataFolderAndKeepsTheSetting) {
    TempFolder temp;
    IniFile ini(temp.File("t.ini").string());
    DataPathEnvironment env;
    env.programFolder = "/opt/tarvel";
    EXPECT_EQ(ReadShippingFolder(ini, env), "/opt/tarvel");
    WriteShippingFolder(ini, "/home/me/ship");
    EXPECT_EQ(ReadShippingFolder(ini, env), "/home/me/ship");
    // Reading the raw key pins its section and name; if either changed, folders stored earlier
    // would no longer be found.
    EXPECT_EQ(ini.ReadString("UserInterface", "ShippingFolder"), "/home/me/ship");
}

}  // namespace
