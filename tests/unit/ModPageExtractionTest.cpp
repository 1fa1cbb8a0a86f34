/*
 * Checks how selected pages of a MOD file become ROM and settings register files or fill images
 * held in memory. A typical test writes a MOD file into a temporary folder, opens it in a
 * ModEditor, selects rows and calls ModPageExtraction, which works on the editor's selection.
 * ScriptedUi supplies the answers and file names a user would give, so these have to be set before
 * the call that asks for them. Results are read back from the folder or compared with images built
 * by NamedRom.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ModTestFiles.h"
#include "ScriptedUi.h"
#include "TempFolder.h"
#include "mod/ExtractFileName.h"
#include "mod/ModEditor.h"
#include "mod/ModPageExtraction.h"
#include "mod/ModPageOperations.h"
#include "model/RomFile.h"
#include "model/SrFile.h"

namespace fs = std::filesystem;

namespace {

class ModPageExtractionTest : public ::testing::Test {
  protected:
    // Clears the events of the opening, so a test sees just the questions its own calls cause. A
    // failed ASSERT leaves this helper, not the test that called it.
    void Open(const std::vector<ModPage>& pages) {
        ASSERT_EQ(editor.OpenMODFile(folder.Write("file.mod", ModBytes(pages)).string()), 1);
        ui.events.clear();
    }
    // Takes page numbers from 1, not row numbers. The row looked up is dereferenced directly, so
    // the pages must be in the list.
    void SelectPages(const std::vector<int>& pages) {
        editor.List.UnselectAll();
        for (int page : pages) editor.List.SetSelected(*editor.List.RowOfPage(page), true);
    }

    TempFolder folder;
    ScriptedUi ui;
    // Members are built in this order: the editor needs ui, and extraction needs both.
    ModEditor editor{ui};
    ModPageExtraction extraction{editor, ui};
    RomImage currentRom{};
    RomImage upperRom{};
};

TEST_F(ModPageExtractionTest, ExtractedPageEqualsTheRomFileItCameFrom) {
    const RomImage rom = NamedRom("SOURCE", 0x1A);
    ASSERT_TRUE(WriteRomFile(folder.File("source.rom"), rom).ok());
    RomImage read{};
    ASSERT_TRUE(ReadRomFile(folder.File("source.rom"), read).ok());
    Open(NumberedPages(2));
    ModPageOperations operations(editor, ui);
    ASSERT_TRUE(operations.RomToMod(read, false));

    // The ROM was appended to two pages, so it is page 3. Its file gets the page's name, not that
    // of the file it came from.
    SelectPages({3});
    extraction.ExtractToRomFile(currentRom);
    EXPECT_EQ(folder.Read("SOURCE.rom"), folder.Read("source.rom"));
    EXPECT_EQ(currentRom, rom);
}

TEST_F(ModPageExtractionTest, ExtractsSelectedPagesBesideTheModFile) {
    Open(NumberedPages(4));
    folder.Write("PB.rom", "keep");
    // One answer is enough, as PB.rom is the one file that exists. No skips that page, and the run
    // goes on to page 4.
    ui.answers = {false};
    SelectPages({1, 2, 4});
    extraction.ExtractToRomFile(currentRom);

    EXPECT_EQ(ui.confirmations(), std::vector<std::string>{"File PB.rom Exists, Overwrite?"});
    EXPECT_EQ(ui.last(ScriptedUi::Event::Confirm)->defaultAnswer, UiPort::Default::No);
    EXPECT_EQ(folder.Read("PB.rom"), "keep");
    for (const char* name : {"PA.rom", "PD.rom"}) EXPECT_EQ(folder.Read(name).size(), 8192u);
    EXPECT_FALSE(fs::exists(folder.File("PC.rom")));
    EXPECT_EQ(currentRom, NamedRom("PD", 4));  // the last page extracted

    ui.answers = {true};
    SelectPages({2});
    extraction.ExtractToRomFile(currentRom);
    EXPECT_EQ(folder.Read("PB.rom").size(), 8192u);
}

TEST_F(ModPageExtractionTest, UnnamedPagesAskForTheFileName) {
    std::vector<ModPage> pages = NumberedPages(2);
    pages[0].Name.clear();
    pages[1].Name.clear();
    Open(pages);
    // The first dialog is cancelled, which skips page 1 but still asks for page 2.
    ui.fileNames = {std::nullopt, folder.File("chosen.rom").string()};
    SelectPages({1, 2});
    extraction.ExtractToRomFile(currentRom);
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[0].filter, "ROM File|*.rom");
    EXPECT_EQ(ui.dialogs[0].fileName, "file.rom");
    EXPECT_EQ(ui.dialogs[0].defaultExt, "rom");
    RomImage read{};
    ASSERT_TRUE(ReadRomFile(folder.File("chosen.rom"), read).ok());
    EXPECT_EQ(read, NamedRom("PB", 2));
}

// A page name never reaches outside the MOD file's folder.
TEST_F(ModPageExtractionTest, PageNamesCannotLeaveTheFolder) {
    // Separators, control bytes and leading dots each become an underscore, so "../EVIL" starts
    // with three; dots inside a name stay. The literal with \x1b is split because the B after it
    // would be read as another hex digit.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"../EVIL", "___EVIL.rom"},
        {"/tmp/x", "_tmp_x.rom"},
        {"a\\b", "a_b.rom"},
        {"..", "__.rom"},
        {".hidden", "_hidden.rom"},
        {"A\x01\x1b"
         "B",
         "A__B.rom"},
        {"ok..name", "ok..name.rom"},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeFileStem(c.name) + ".rom", c.file) << c.name;

    // The MOD file sits one level down, so a name that climbed out with ".." would leave a file in
    // the outer folder, where the last check counts.
    const fs::path inner = folder.File("inner");
    fs::create_directory(inner);
    std::vector<ModPage> pages;
    for (const auto& c : cases) pages.push_back(PageOf(c.name, NamedRom("X", 1)));
    const fs::path modFile = inner / "file.mod";
    // The temporary stream closes at the end of this statement, so the bytes are written before
    // the editor opens the file.
    std::ofstream(modFile, std::ios::binary) << ModBytes(pages);
    ASSERT_EQ(editor.OpenMODFile(modFile.string()), 1);
    editor.List.SelectAll();
    extraction.ExtractToRomFile(currentRom);
    for (const auto& c : cases) EXPECT_TRUE(fs::exists(inner / c.file)) << c.file;
    // The pages and the MOD file, which extracting only read (no .bak copy).
    EXPECT_EQ(std::distance(fs::directory_iterator(inner), fs::directory_iterator()),
              static_cast<long>(std::size(cases)) + 1);
    EXPECT_EQ(folder.EntryCount(), 1);  // nothing beside the inner folder
}

TEST_F(ModPageExtractionTest, SettingsRegisterFilesTakeFourSets) {
    RomImage words{};
    // Each value tells its word's index, so a wrong slice shows: set 3 covers words 192 to 255,
    // values 0x1C0 to 0x1FF.
    for (std::size_t i = 0; i < 256; ++i) words[i] = static_cast<std::uint16_t>(0x100 + i);
    std::vector<ModPage> pages = {PageOf("MYSR", words), PageOf("", words)};
    Open(pages);
    std::array<std::string, SrSetSize> comments{};
    comments[0] = "first";

    SelectPages({1});
    extraction.ExtractToSrFile(comments);
    for (int s = 0; s < 4; ++s) {
        SrSet set;
        const std::string name = "MYSR_sr" + std::to_string(s) + ".sr";
        ASSERT_TRUE(ReadSrFile(folder.File(name), set).ok()) << name;
        EXPECT_EQ(set.SrValues[0], 0x100 + 64 * s);
        EXPECT_EQ(set.SrValues[63], 0x100 + 64 * s + 63);
        EXPECT_EQ(set.SrComments[0], "first");
    }

    ui.answers = {false};  // an existing first file and No: nothing is written
    folder.Write("MYSR_sr0.sr", "old");
    extraction.ExtractToSrFile(comments);
    // One question covers all four files and names the base, though the file found is MYSR_sr0.sr.
    EXPECT_EQ(ui.confirmations(), std::vector<std::string>{"File MYSR.sr Exists, Overwrite?"});
    EXPECT_EQ(folder.Read("MYSR_sr0.sr"), "old");

    SelectPages({2});
    // The chosen name serves as the base with its extension kept, so no file called y.sr appears.
    ui.fileNames = {folder.File("y.sr").string()};
    extraction.ExtractToSrFile(comments);
    EXPECT_EQ(ui.dialogs.back().filter, "SR File|*.sr");
    EXPECT_EQ(ui.dialogs.back().fileName, "file.sr");
    for (const char* name : {"y.sr_sr0.sr", "y.sr_sr3.sr"}) {
        EXPECT_TRUE(fs::exists(folder.File(name))) << name;
    }
    EXPECT_FALSE(fs::exists(folder.File("y.sr")));
}

TEST_F(ModPageExtractionTest, SrBaseNames) {
    // A name ending in _sr0.sr is cut back to its base, even when the ending is doubled. The same
    // text in a folder name doesn't count.
    const struct {
        const char* chosen;
        const char* base;
    } cases[] = {
        {"/m/MYSR_sr0.sr", "/m/MYSR"},
        {"/m/y.sr", "/m/y.sr"},
        {"/m/a_sr0.sr_sr0.sr", "/m/a"},
        {"/m_sr0.sr/b.sr", "/m_sr0.sr/b.sr"},
    };
    for (const auto& c : cases) EXPECT_EQ(SrBaseName(c.chosen), c.base) << c.chosen;
    EXPECT_EQ(SrFileName("/m/y", 3), "/m/y_sr3.sr");
}

TEST_F(ModPageExtractionTest, ExtractsIntoTheRomAndSrHandlers) {
    Open(NumberedPages(3));
    SelectPages({3, 2});
    extraction.ExtractToRomHandler(currentRom, upperRom);
    EXPECT_EQ(currentRom, NamedRom("PB", 2));  // the upper row first
    EXPECT_EQ(upperRom, NamedRom("PC", 3));

    SelectPages({1});
    // With one page selected, the second image keeps what it held.
    extraction.ExtractToRomHandler(currentRom, upperRom);
    EXPECT_EQ(currentRom, NamedRom("PA", 1));
    EXPECT_EQ(upperRom, NamedRom("PC", 3));
    extraction.ExtractToRomHandler8K(upperRom);
    EXPECT_EQ(upperRom, NamedRom("PA", 1));

    SrSet sr;
    sr.SrComments[5] = "kept";
    SelectPages({2});
    extraction.ExtractSR(0, sr);
    EXPECT_EQ(sr.SrValues[0], 2);  // word 0: the XROM number
    EXPECT_EQ(sr.SrValues[1], 1);
    EXPECT_EQ(sr.SrComments[5], "kept");
    // Set 3 ends at word 3 * 64 + 63 = 255.
    extraction.ExtractSR(3, sr);
    EXPECT_EQ(sr.SrValues[63], NamedRom("PB", 2)[255]);
}

}  // namespace
