/*
 * Checks how RomHandler opens and saves files: the extension picks the kind of file, and that
 * decides which object is filled, which tab becomes active and what is reported. Files are real
 * ones in a temporary folder, while dialogs, warnings and errors go through a scripted user
 * interface. Tests for opening usually begin on another tab with known contents, so that both a
 * wanted change and an unwanted one show up. Saving is checked through the returned size and the
 * bytes read back from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScriptedUi.h"
#include "TempFolder.h"
#include "handler/RomHandler.h"
#include "model/RomAnalysis.h"

namespace fs = std::filesystem;

namespace {

// SetUp selects flash, which gives the ROM number a maximum of 254, and then resets the handler.
// Clearing the events last keeps that start-up output out of the comparisons. The handler is
// declared after ui because it is built from it.
class HandlerFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        handler.SelectMemory(MemoryType::Flash);
        handler.InitState();
        ui.events.clear();
    }

    std::string path(const std::string& name) const { return folder.File(name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        return folder.Write(name, bytes).string();
    }

    // A .rom image whose word k holds k + 1, high byte first.
    static std::string romBytes(int words) {
        // Word 0 becomes the bytes 00 01 and word 4095, holding 4096, becomes 10 00, so swapped
        // bytes or a shifted image would be noticed.
        std::string bytes;
        for (int k = 0; k < words; ++k) {
            bytes += static_cast<char>((k + 1) >> 8);
            bytes += static_cast<char>((k + 1) & 0xFF);
        }
        return bytes;
    }

    // Leaves the handler on the SR tab with set 2 selected, a state that differs from the one
    // after InitState. A test can then tell whether opening a file switched the tab.
    void showSrTab() {
        handler.ShowPage(HandlerPage::Sr);
        handler.RomNumberTextChanged("2");
        ui.events.clear();
    }

    TempFolder folder;
    ScriptedUi ui;
    RomHandler handler{ui};
};

TEST_F(HandlerFilesTest, RefusedOpensChangeNothing) {
    const std::string noMarker = write("plain.hex", ":020000040000FA\n");
    const std::string text = write("notes.txt", "x");
    const std::string bare = write("README", "x");
    struct Case {
        std::string name;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {path("missing.rom"), {"File Nonexistent"}},
        {text, {"Wrong Extension"}},
        {bare, {"Wrong Extension"}},
        {noMarker, {"Wrong HEX file"}},
        {write("module.mod", "MOD1"), {}},  // no MOD editor attached
    };
    // A marker word in the image: a refused file that still touched CurrentRom would change it.
    handler.CurrentRom[7] = 0x2AB;
    showSrTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.events.clear();
        EXPECT_EQ(handler.OpenFileByExtension(c.name), 0);
        EXPECT_EQ(ui.warnings(), c.warnings);
        EXPECT_TRUE(ui.report().empty());
        EXPECT_EQ(handler.CurrentRom[7], 0x2AB);
        EXPECT_EQ(handler.Mode, HandlerMode::SR);
        EXPECT_EQ(handler.ActivePage, HandlerPage::Sr);
        EXPECT_EQ(handler.RomFileName, "no open file");
    }
}

TEST_F(HandlerFilesTest, RomFileOpensIntoTheRomHandlerWithItsReport) {
    // The ROM number is set before the switch to the SR tab, where 2 is typed. After the file
    // opens the top bar must show 5 again, with address 5 * 1000h = 05000h.
    handler.RomNumberTextChanged("5");
    showSrTab();
    const std::string name = write("Maths.ROM", romBytes(4096));

    EXPECT_EQ(handler.OpenFileByExtension(name), 8192);

    EXPECT_EQ(handler.CurrentRom[0], 1);
    EXPECT_EQ(handler.CurrentRom[4095], 4096);
    EXPECT_EQ(handler.ActivePage, HandlerPage::Rom);
    EXPECT_EQ(handler.Mode, HandlerMode::ROM);
    EXPECT_EQ(handler.RomFileName, name);
    // The top bar addresses the ROM again, not the settings register set.
    EXPECT_EQ(handler.Top.label, "ROM #");
    EXPECT_EQ(handler.Top.numberText, "5");
    EXPECT_EQ(handler.Top.addressText, "$05000");
    EXPECT_EQ(handler.Top.upDownMaximum, 254);

    // The handler's own two lines come first, and RomInfoReport appends its lines after them, so
    // the vector must be started before the call.
    std::vector<std::string> expected = {"", "ROM Filename    : " + name};
    RomInfoReport(handler.CurrentRom, expected);
    EXPECT_EQ(ui.report(), expected);
}

TEST_F(HandlerFilesTest, EmptyRomFileFailsButStillSwitchesToTheRomHandler) {
    showSrTab();
    const std::string name = write("empty.rom", "");
    // The result is 0 as for a refused file, but here the tab and the file name have already
    // changed and a report is written.
    EXPECT_EQ(handler.OpenFileByExtension(name), 0);
    EXPECT_EQ(handler.Mode, HandlerMode::ROM);
    EXPECT_EQ(handler.RomFileName, name);
    ASSERT_GE(ui.report().size(), 2u);
    EXPECT_EQ(ui.report()[1], "ROM Filename    : " + name);
}

TEST_F(HandlerFilesTest, SrFileOpensIntoTheSetAndShowsItsSetNumber) {
    handler.RomNumberTextChanged("200");
    const std::string name = write("bank.sr", "2C5  -- calculator\r\n001  -- \r\nheader line\r\n");

    // The result is 3 here and also for the two-line file opened further down, so it must not be
    // read as a number of lines or registers.
    EXPECT_EQ(handler.OpenFileByExtension(name), 3);

    EXPECT_EQ(handler.Sr.SrValues[0], 0x2C5);
    EXPECT_EQ(handler.Sr.SrComments[0], "calculator");
    EXPECT_EQ(handler.Sr.SrValues[1], 0x001);
    // The third line holds no register value, so its place keeps the default.
    EXPECT_EQ(handler.Sr.SrValues[2], DefaultSettingsRegister);
    // The tree holds its own copy of value and comment, which must follow the opened file too.
    const SrTree::Node& bank = handler.Tree.Nodes()[SrTree::BankNode(0, 0)];
    EXPECT_EQ(bank.reg.Value, 0x2C5);
    EXPECT_EQ(bank.reg.Comment, "calculator");
    EXPECT_EQ(handler.ActivePage, HandlerPage::Sr);
    EXPECT_EQ(handler.Mode, HandlerMode::SR);
    EXPECT_EQ(handler.SrFileName, name);
    EXPECT_EQ(handler.Top.label, "SR #");
    EXPECT_EQ(handler.Top.numberText, "0");
    EXPECT_EQ(handler.Top.addressText, "$FFF00");
    EXPECT_EQ(handler.Top.upDownMaximum, 3);
    // The ROM number survives underneath: the top bar shows set 0, but 200 is still there for the
    // ROM tab.
    EXPECT_EQ(handler.SelectedRomNumber, 200);
}

TEST_F(HandlerFilesTest, HexImportReplacesTheImageButKeepsTheHandler) {
    showSrTab();
    // Builds 512 records of 8 words, 4096 words in all. The high byte cycles through 0 to 3, so
    // record 0 holds 002A and record 1 holds 012A, which lands in word 8. From the second record
    // on the address is the same, so placing by address would leave 032A from the last record in
    // word 8; the import goes by record order. The closing 00 is not the true checksum, and the
    // file is still accepted.
    std::string hex = ":020000040000FA\n";
    for (int line = 0; line < 512; ++line) {
        hex += line == 0 ? ":10200000" : ":10201000";
        for (int j = 0; j < 8; ++j) hex += "0" + std::string(1, "0123"[line % 4]) + "2A";
        hex += "00\n";
    }
    const std::string name = write("clonix.HEX", hex);

    EXPECT_EQ(handler.OpenFileByExtension(name), 1);

    EXPECT_EQ(handler.CurrentRom[0], 0x002A);
    EXPECT_EQ(handler.CurrentRom[8], 0x012A);
    EXPECT_EQ(handler.Mode, HandlerMode::SR);
    EXPECT_EQ(handler.ActivePage, HandlerPage::Sr);
    EXPECT_EQ(handler.RomFileName, "no open file");
    std::vector<std::string> expected;
    RomInfoReport(handler.CurrentRom, expected);
    EXPECT_EQ(ui.report(), expected);
}

TEST_F(HandlerFilesTest, ModFilesGoToTheAttachedEditorWhateverTheirCase) {
    std::vector<std::string> opened;
    handler.OpenModFile = [&](const std::string& name) {
        opened.push_back(name);
        return 7;
    };
    for (const char* file : {"a.mod", "b.MDO", "c.Mod", "d.mdo"}) {
        EXPECT_EQ(handler.OpenFileByExtension(write(file, "MOD1")), 7) << file;
    }
    EXPECT_EQ(opened.size(), 4u);
}

TEST_F(HandlerFilesTest, UnreadableFileIsReportedAndOpensNothing) {
    // A folder with a .rom name exists but cannot be read as a file, which leads to an error and
    // not to the warning for a missing file.
    fs::create_directories(folder.File("folder.rom"));
    EXPECT_EQ(handler.OpenFileByExtension(path("folder.rom")), 0);
    EXPECT_EQ(ui.errors().size(), 1u);
    EXPECT_EQ(handler.RomFileName, "no open file");
    EXPECT_TRUE(ui.report().empty());
}

TEST_F(HandlerFilesTest, SaveWritesTheCurrentHandlersObjectOnly) {
    struct Case {
        HandlerPage page;
        const char* name;
        int result;
        const char* written;  // file that must exist afterwards, or nullptr
    };
    // The result counts bytes on the ROM tab, 4096 words * 2 = 8192, and registers on the SR tab,
    // 64. Saving a ROM takes only the lower-case extension, although opening also accepts .ROM.
    // The SR tab replaces the extension, so set.txt is written as set.sr. The Flash and Mod tabs
    // write nothing.
    const Case cases[] = {
        {HandlerPage::Rom, "out.rom", 8192, "out.rom"}, {HandlerPage::Rom, "upper.ROM", 0, nullptr},
        {HandlerPage::Rom, "none", 0, nullptr},         {HandlerPage::Sr, "set.txt", 64, "set.sr"},
        {HandlerPage::Flash, "flash.rom", 0, nullptr},  {HandlerPage::Mod, "mod.rom", 0, nullptr},
    };
    handler.CurrentRom[0] = 0x1A2;
    handler.Sr.SrValues[63] = 0x0C4;
    handler.Sr.SrComments[63] = "last";
    // The register was written straight into Sr, so the tree is brought up to date before the SR
    // tab saves.
    handler.Tree.RefreshSrTree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.ShowPage(c.page);
        EXPECT_EQ(handler.SaveHandlerFile(path(c.name)), c.result);
        if (c.written) {
            EXPECT_TRUE(fs::exists(path(c.written)));
        } else {
            EXPECT_FALSE(fs::exists(path(c.name)));
        }
    }
    const std::string rom = folder.Read("out.rom");
    ASSERT_EQ(rom.size(), 8192u);
    EXPECT_EQ(rom.substr(0, 2), std::string("\x01\xA2", 2));
    const std::string sr = folder.Read("set.sr");
    EXPECT_NE(sr.find("0C4  -- last\r\n"), std::string::npos);
    EXPECT_TRUE(ui.errors().empty());
}

TEST_F(HandlerFilesTest, SrFileOpenedAndSavedKeepsItsRegisters) {
    const std::string name = write("in.sr", "2C5  -- first\r\n0A1  -- second\r\n");
    ASSERT_EQ(handler.OpenFileByExtension(name), 3);
    ASSERT_EQ(handler.SaveHandlerFile(path("out.sr")), 64);
    const std::string saved = folder.Read("out.sr");
    // The two lines take 15 and 16 characters with their line ends, 31 together; the remaining
    // registers follow after them.
    EXPECT_EQ(saved.substr(0, 31), "2C5  -- first\r\n0A1  -- second\r\n");
}

TEST_F(HandlerFilesTest, SaveIntoAMissingFolderIsReported) {
    EXPECT_EQ(handler.SaveHandlerFile(path("no/such/folder/x.rom")), 0);
    EXPECT_EQ(ui.errors().size(), 1u);
}

TEST_F(HandlerFilesTest, OpenDialogOffersEveryKindAndShowsTheOutcome) {
    const std::string name = write("good.rom", romBytes(4096));
    // One entry is used for each dialog, in this order. The empty one stands for a cancelled
    // dialog, which must leave the panel text from the attempt before it.
    ui.fileNames = {name, path("gone.rom"), std::nullopt};

    handler.OpenChosenFile();
    EXPECT_EQ(handler.FileNamePanel, "good.rom");
    handler.OpenChosenFile();
    EXPECT_EQ(handler.FileNamePanel, "Error opening file");
    handler.OpenChosenFile();  // cancelled
    EXPECT_EQ(handler.FileNamePanel, "Error opening file");

    ASSERT_EQ(ui.dialogs.size(), 3u);
    EXPECT_EQ(ui.dialogs[0].filter,
              "ROM / SR / MOD file format|*.rom;*.sr;*.mod;*.hex|Settings Register format|*.sr|"
              "ROM format|*.rom|MOD format|*.mod|HEX format (Clonix)|*.hex");
    EXPECT_EQ(ui.dialogs[0].defaultExt, "rom");
    EXPECT_EQ(ui.dialogs[0].fileName, "no open file");
}

TEST_F(HandlerFilesTest, SaveDialogFollowsTheHandler) {
    handler.RomFileName = path("last.rom");
    ui.fileNames = {path("a.rom"), path("b.rom"), path("c.sr"), path("d.mod")};

    handler.ShowPage(HandlerPage::Flash);  // before any save: the dialog as designed
    handler.SaveToChosenFile();
    // The Flash tab has nothing to save, so even a chosen name ends in the error text and a.rom is
    // not created.
    EXPECT_EQ(handler.FileNamePanel, "Error saving file");
    handler.ShowPage(HandlerPage::Rom);
    handler.SaveToChosenFile();
    EXPECT_EQ(handler.FileNamePanel, "b.rom");
    handler.ShowPage(HandlerPage::Sr);
    handler.SaveToChosenFile();
    EXPECT_EQ(handler.FileNamePanel, "c.sr");
    handler.ShowPage(HandlerPage::Mod);  // shown as last set up: for SR
    handler.SaveToChosenFile();
    EXPECT_EQ(handler.FileNamePanel, "Error saving file");

    ASSERT_EQ(ui.dialogs.size(), 4u);
    EXPECT_EQ(ui.dialogs[0].filter,
              "ROM file format|*.rom|MOD file format|*.mod|Settings Register format|*.sr");
    EXPECT_EQ(ui.dialogs[1].filter, "ROM File|*.rom");
    EXPECT_EQ(ui.dialogs[1].defaultExt, "rom");
    EXPECT_EQ(ui.dialogs[1].fileName, path("last.rom"));
    EXPECT_EQ(ui.dialogs[2].filter, "SR File|*.sr");
    EXPECT_EQ(ui.dialogs[2].defaultExt, "sr");
    EXPECT_EQ(ui.dialogs[2].fileName, "no open file");
    // The Mod tab does not set up the dialog itself, so the filter from the SR save is still in
    // place.
    EXPECT_EQ(ui.dialogs[3].filter, "SR File|*.sr");
    EXPECT_FALSE(fs::exists(path("a.rom")));
    EXPECT_FALSE(fs::exists(path("d.mod")));
}

}  // namespace
