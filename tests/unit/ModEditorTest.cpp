/*
 * Exercises the MOD editor from opening a file to saving it, using real files in a temporary
 * folder and a scripted user interface that records warnings, errors and dialogs. Opening fills
 * the page list, the decoded Header and Page, and the two views that stand for the form. Tests
 * type into the views, then apply, cancel or save, and compare the views, the decoded records and
 * the bytes on disk. Applying changes only the decoded records, while saving also reaches the file
 * and first makes a ".bak" copy. Recorded events pile up within a test, so they are cleared before
 * a step whose messages are counted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ModTestFiles.h"
#include "ScriptedUi.h"
#include "TempFolder.h"
#include "mod/ModEditor.h"
#include "mod/ModViews.h"
#include "model/FileIo.h"
#include "model/RomAnalysis.h"
#include "model/TextHelpers.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder, interface and editor. Members are destroyed in reverse order, so
// the editor goes before the interface it refers to and before the folder holding its files.
class ModEditorTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        return folder.Write(name, bytes).string();
    }
    // Cells come back in display order, not file order, which is what lets the sorting test see
    // the effect of a sort.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> cells;
        for (const ModListRow& row : editor.List.Rows()) {
            cells.push_back(row.cells[static_cast<std::size_t>(column)]);
        }
        return cells;
    }
    // Imitates a click: the row is selected first, because ShowSelectedPage works from the
    // selection. The page number counts from 1 and must be in the list, as the row found for it is
    // dereferenced directly.
    void ClickRowOfPage(int page) {
        editor.List.SelectOnly(*editor.List.RowOfPage(page));
        editor.ShowSelectedPage();
    }

    TempFolder folder;
    ScriptedUi ui;
    ModEditor editor{ui};
};

TEST_F(ModEditorTest, OpensWellFormedFilesAndRefusesOthersWritingNothing) {
    // A header with no page records is the smallest file that opens, and the broken variants below
    // each differ from it in one respect.
    const std::string headerOnly = ModBytes({});
    std::string extraFormatByte = headerOnly;
    extraFormatByte[4] = 'X';  // "MOD1X"
    std::string otherTag = headerOnly;
    otherTag[3] = '2';
    // The good file comes first on purpose. Its title "Test module" fills the view, so the empty
    // title expected in the next case also proves that a refused file clears what the previous one
    // showed.
    const struct {
        const char* name;
        std::string bytes;
        int result;
    } cases[] = {
        {"empty.mod", headerOnly, 1},
        {"odd.mod", headerOnly + "\x01", 0},
        {"extra.mod", extraFormatByte, 0},
        {"mod2.mod", otherTag, 0},
        {"nothing.mod", "", 0},
    };
    for (const auto& c : cases) {
        ui.events.clear();
        const std::string name = Write(c.name, c.bytes);
        EXPECT_EQ(editor.OpenMODFile(name), c.result) << c.name;
        EXPECT_EQ(editor.IsOpen(), c.result == 1) << c.name;
        // Opening alone must not create the copy, whether the file is accepted or refused.
        EXPECT_FALSE(fs::exists(folder.File(fs::path(c.name).replace_extension(".bak")))) << c.name;
        EXPECT_EQ(folder.Read(c.name), c.bytes);
        // Zero in both outcomes: the accepted file has no records, and a refused one lists
        // nothing.
        EXPECT_EQ(editor.List.Count(), 0u);
        EXPECT_EQ(editor.PageView.caption, "Module Characteristics");
        EXPECT_EQ(editor.PageView.romName, "n/a");
        if (c.result == 1) {
            EXPECT_TRUE(ui.warnings().empty()) << c.name;
            EXPECT_EQ(editor.HeaderView.title, "Test module");
            EXPECT_EQ(editor.HeaderView.numPages, "0");
        } else {
            EXPECT_EQ(ui.warnings(), std::vector<std::string>{"Wrong File Format"}) << c.name;
            EXPECT_EQ(editor.HeaderView.title, "");
        }
    }
}

// A file that cannot be written opens for reading: it is listed and shown,
// and every change is refused with the reason; a missing file is not opened.
TEST_F(ModEditorTest, ReadOnlyFilesOpenForReadingAndMissingOnesAreRefused) {
    const std::string good = Write("good.mod", ModBytes(NumberedPages(1)));
    const std::string bytes = ModBytes(NumberedPages(2));
    const std::string locked = Write("locked.mod", bytes);
    // fs::permissions replaces the whole mode by default, so this takes away the write permission
    // instead of adding read permission.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
    ASSERT_EQ(editor.OpenMODFile(locked), 1);
    EXPECT_TRUE(editor.IsReadOnly());
    EXPECT_EQ(editor.ReadOnlyReason, "the file is read-only");
    EXPECT_EQ(editor.List.Count(), 2u);
    EXPECT_TRUE(ui.warnings().empty());
    // A changed title gives the save something to write, so the refusal is not merely the result
    // of having no edits.
    editor.HeaderView.title = "Changed";
    EXPECT_FALSE(editor.SaveModEdits());
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"File is read-only, cannot save changes"});
    // The second way to change the file is refused too, and the bytes and the absent copy are
    // checked only after both attempts.
    EXPECT_FALSE(editor.ReplaceContent(ModBytes({})));
    EXPECT_EQ(folder.Read("locked.mod"), bytes);
    EXPECT_FALSE(fs::exists(folder.File("locked.bak")));

    // A good file is opened first so that the failed opening below has something to close.
    ASSERT_EQ(editor.OpenMODFile(good), 1);
    EXPECT_FALSE(editor.IsReadOnly());
    ui.events.clear();
    EXPECT_EQ(editor.OpenMODFile(folder.File("missing.mod").string()), 0);
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_NE(ui.errors()[0].find("missing.mod"), std::string::npos);
    EXPECT_FALSE(editor.IsOpen());  // the previous file is closed as well
    EXPECT_EQ(editor.List.Count(), 0u);
}

// The ".bak" copy is written just before the first change after opening and
// holds the file as it was opened; closing without a change writes nothing.
TEST_F(ModEditorTest, CopyIsWrittenBeforeTheFirstChangeOnly) {
    const std::string bytes = ModBytes(NumberedPages(2));
    const std::string name = Write("copy.mod", bytes);
    ASSERT_EQ(editor.OpenMODFile(name), 1);
    // CloseModFileAsked goes through saving, unlike CloseModFile. With nothing edited, the save
    // finds no difference and so makes no copy.
    editor.CloseModFileAsked();  // saves the (unchanged) edits
    EXPECT_FALSE(fs::exists(folder.File("copy.bak")));
    EXPECT_EQ(folder.Read("copy.mod"), bytes);

    // Opened again because the close above ended the first session; the copy belongs to the first
    // change after each opening.
    ASSERT_EQ(editor.OpenMODFile(name), 1);
    editor.HeaderView.title = "First";
    ASSERT_TRUE(editor.SaveModEdits());
    EXPECT_EQ(folder.Read("copy.bak"), bytes);
    editor.HeaderView.title = "Second";
    ASSERT_TRUE(editor.SaveModEdits());
    EXPECT_EQ(folder.Read("copy.bak"), bytes);  // still the file as opened
}

// A file whose copy would be itself keeps working on the file opened.
TEST_F(ModEditorTest, FileReachedByItsBackupNameIsNotReplacedByItsCopy) {
    // Two ways for the copy to land on the file itself: "self.bak" already has the name its copy
    // would get, and "other.bak" is a link that leads back to "other.mod". Writing a copy over
    // either could destroy the data being edited.
    const std::string mod = Write("self.bak", ModBytes(NumberedPages(1)));
    const std::string linked = Write("other.mod", ModBytes(NumberedPages(1)));
    fs::create_symlink(linked, folder.File("other.bak"));
    for (const std::string& name : {mod, linked}) {
        ASSERT_EQ(editor.OpenMODFile(name), 1);
        editor.HeaderView.title = "Saved";
        ASSERT_TRUE(editor.SaveModEdits());
        editor.CloseModFile();
        // Read from disk after closing, so the title checked is the one in the file and not the
        // one in the editor's memory.
        std::string bytes;
        ASSERT_EQ(ReadFileBytes(name, 100000, bytes), "");
        EXPECT_EQ(DecodeModHeader(bytes).Title, "Saved") << name;
    }
}

TEST_F(ModEditorTest, ListsTheRecordsAndShowsTheFirstPage) {
    std::vector<ModPage> pages = NumberedPages(3);
    // Only the second record loses its FAT flag. Its list row stays filled, with 002 in column 3,
    // while the page view shows n/a for the values it takes from the analysis.
    pages[1].Fat = 0;
    ASSERT_EQ(editor.OpenMODFile(Write("three.mod", ModBytes(pages))), 1);

    EXPECT_EQ(Column(0), (std::vector<std::string>{"001", "002", "003"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"PA", "PB", "PC"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"AB-CD", "AB-CD", "AB-CD"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"001", "002", "003"}));
    EXPECT_EQ(editor.HeaderView.format, "MOD1");
    EXPECT_EQ(editor.HeaderView.customText, "Unknown Custom Header");
    EXPECT_EQ(editor.HeaderView.customHeader.substr(0, 9), "00.00.00.");
    // Each byte takes three characters, two hex digits and a dot, so 96 characters show 32 bytes.
    EXPECT_EQ(editor.HeaderView.customHeader.size(), 96u);

    // A reference, so the checks after the click below see the newly shown page without fetching
    // the view again.
    const ModPageView& view = editor.PageView;
    EXPECT_EQ(view.caption, "Module Characteristics - Page 1 of 3");
    EXPECT_EQ(view.name, "PA");
    EXPECT_EQ(view.xrom, "001");
    EXPECT_EQ(view.functions, "001");
    EXPECT_EQ(view.romName, "PA");
    EXPECT_EQ(view.revision, "AB-CD");
    EXPECT_EQ(view.checksum, "000");
    // The stored checksum "000" is shown as found in the ROM; the calculated one is worked out
    // separately, here with RomChecksum over the same image.
    EXPECT_EQ(view.calcChecksum, Hex3(RomChecksum(NamedRom("PA", 1))));
    EXPECT_EQ(view.pageCode, 0);
    EXPECT_EQ(view.bank, NoEntry);
    EXPECT_TRUE(view.fat);

    ClickRowOfPage(2);  // no FAT: the analysis labels show n/a
    EXPECT_EQ(editor.CurrentPageNumber, 2);
    EXPECT_EQ(view.caption, "Module Characteristics - Page 2 of 3");
    EXPECT_EQ(view.xrom, "n/a");
    EXPECT_EQ(view.romName, "n/a");
    EXPECT_EQ(view.revision, "AB-CD");
}

TEST_F(ModEditorTest, CustomHeaderInterpretations) {
    // The first byte must be A5, the second selects the wording, and for 5 and 6 the third is the
    // page, printed with three digits: A5 06 11h gives FLASH page 017. Page 255 has its own text
    // for an erased page.
    const struct {
        ModCustomHeader bytes;
        const char* text;
    } cases[] = {
        {{0xA5, 5, 3}, "SRAM  ROM Page 003 backup"},
        {{0xA5, 6, 17}, "FLASH ROM Page 017 backup"},
        {{0xA5, 6, 255}, "FLASH ROM Page  backup of ERASED Page"},
        {{0xA5, 9, 0}, "SRAM  SR backup"},
        {{0xA5, 10, 0}, "FLASH SR backup"},
        {{0xA5, 7, 0}, "Unknown Custom Header"},
        {{0xA4, 6, 17}, "Unknown Custom Header"},
    };
    for (const auto& c : cases) EXPECT_EQ(PageCustomText(c.bytes), c.text);

    // Dots and spaces both separate bytes, text that is not hex is skipped without using up a
    // position, and a single digit is a whole byte: "zz" leaves no trace and "7" becomes 07h.
    // Bytes not given are zero.
    const ModCustomHeader parsed = ParseCustomHeaderText("A5.01.41. zz 7");
    EXPECT_EQ(parsed[0], 0xA5);
    EXPECT_EQ(parsed[1], 0x01);
    EXPECT_EQ(parsed[2], 0x41);
    EXPECT_EQ(parsed[3], 0x07);
    EXPECT_EQ(parsed[4], 0x00);
    // Formatting and parsing again must give the same bytes, since the header passes through this
    // text when edits are applied.
    EXPECT_EQ(ParseCustomHeaderText(CustomHeaderText(parsed)), parsed);
}

TEST_F(ModEditorTest, BackupOf321PagesListsEveryRecord) {
    ModFile header = NewModHeader();
    header.Category = BackupCategory;
    header.Hardware = BackupHardware;
    header.NumPages = 255;
    // For a backup the true count stands in the second and third bytes, high byte first: 01h * 256
    // + 41h (65) = 321. NumPages stays at 255.
    header.CustomHeader = {0xA5, 0x01, 0x41};
    const std::vector<ModPage> pages(321, NamedPage("BK", 1));
    ASSERT_EQ(editor.OpenMODFile(Write("backup.mod", ModBytes(header, pages))), 1);

    EXPECT_EQ(editor.List.Count(), 321u);
    EXPECT_EQ(editor.List.Rows().back().cells[0], "321");
    EXPECT_EQ(editor.HeaderView.numPages, "321*");
    EXPECT_EQ(editor.HeaderView.customText, "Tarvel Backup, 321 pages");
    EXPECT_EQ(editor.HeaderView.customHeader.substr(0, 9), "A5.01.41.");
    // Right after opening, the caption still uses the 255 from NumPages; once a page is clicked it
    // uses the real count of 321.
    EXPECT_EQ(editor.PageView.caption, "Module Characteristics - Page 1 of 255");
    ClickRowOfPage(7);
    EXPECT_EQ(editor.PageView.caption, "Module Characteristics - Page 7 of 321");
}

TEST_F(ModEditorTest, ListsShowValuesBeyondTheirEntriesWithoutSelection) {
    ModFile header = NewModHeader();
    // Category 20 lies past the end of its list, so nothing is selected and the text is empty.
    // That differs from hardware 11 here and category 9 below, which are real entries whose text
    // is "Undefined".
    header.Category = 20;
    header.Hardware = 11;  // "Undefined"
    header.NumPages = 1;
    ASSERT_EQ(editor.OpenMODFile(Write("lists.mod", ModBytes(header, NumberedPages(1)))), 1);
    EXPECT_EQ(editor.HeaderView.category, NoEntry);
    EXPECT_EQ(EntryText(CategoryEntries, editor.HeaderView.category), "");
    EXPECT_EQ(EntryText(HardwareEntries, editor.HeaderView.hardware), "Undefined");

    header.Category = 9;
    ASSERT_EQ(editor.OpenMODFile(Write("nine.mod", ModBytes(header, NumberedPages(1)))), 1);
    EXPECT_EQ(EntryText(CategoryEntries, editor.HeaderView.category), "Undefined");
}

TEST_F(ModEditorTest, ApplyingKeepsWhatTheListsCannotShow) {
    // Each row gives the stored values and what they must be after a trip through the views. A
    // code that shares a list entry with others comes back as that entry's code, as 10h does with
    // 1Fh; a value with no entry must come back untouched.
    const struct {
        std::uint8_t pageCode;
        std::uint8_t bank;
        std::uint8_t category;
        std::uint8_t appliedCode;
        std::uint8_t appliedBank;
    } cases[] = {
        {0x8F, 1, 2, 0x8F, 1},
        {0x7F, 4, 2, 0x8F, 4},   // shown as "$8F - Tarvel SR backup"
        {0x10, 0, 2, 0x1F, 0},   // bank 0: no selection, kept
        {0x03, 6, 20, 0x03, 6},  // bank 6 and category 20: no selection, kept
    };
    for (const auto& c : cases) {
        ModFile header = NewModHeader();
        header.Category = c.category;
        header.NumPages = 1;
        ModPage page = NamedPage("PG", 1);
        page.Page = c.pageCode;
        page.Bank = c.bank;
        ASSERT_EQ(editor.OpenMODFile(Write("apply.mod", ModBytes(header, {page}))), 1);
        // Nothing was typed, so any change in the decoded page or header comes from the lists
        // alone.
        editor.ApplyEdits();
        EXPECT_EQ(editor.Page.Page, c.appliedCode) << int(c.pageCode);
        EXPECT_EQ(editor.Page.Bank, c.appliedBank) << int(c.bank);
        EXPECT_EQ(editor.Header.Category, c.category);
    }
}

TEST_F(ModEditorTest, CancelDiscardsTypedEditsAndApplyTakesThem) {
    ASSERT_EQ(editor.OpenMODFile(Write("edit.mod", ModBytes(NumberedPages(2)))), 1);
    editor.HeaderView.title = "Typed";
    editor.PageView.name = "NEWNAME";
    // Fills the views again from the decoded header and page, which typing has not touched.
    editor.CancelEdits();
    EXPECT_EQ(editor.HeaderView.title, "Test module");
    EXPECT_EQ(editor.PageView.name, "PA");

    // Longer than the title field: applying keeps the first 50 of these 60 characters.
    editor.HeaderView.title = std::string(60, 'x');
    editor.PageView.name = "NEWNAME";
    // The view holds a list position counted from 0, so position 2 is stored as bank 3.
    editor.PageView.bank = 2;
    editor.ApplyEdits();
    EXPECT_EQ(editor.Header.Title, std::string(50, 'x'));
    EXPECT_EQ(editor.Page.Name, "NEWNAME");
    EXPECT_EQ(editor.Page.Bank, 3);
    EXPECT_EQ(RecordNames(folder.Read("edit.mod"))[0], "PA");  // nothing written
}

TEST_F(ModEditorTest, SortingChangesOnlyTheDisplayOrder) {
    std::vector<ModPage> pages = {NamedPage("BB", 1), NamedPage("CC", 2), NamedPage("AA", 3)};
    ASSERT_EQ(editor.OpenMODFile(Write("sort.mod", ModBytes(pages))), 1);
    // A click sorts upwards and the next one downwards. After the downward sort no column counts
    // as sorted, so a third click starts upwards again instead of restoring the file order.
    editor.SortClicked(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"AA", "BB", "CC"}));
    editor.SortClicked(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"CC", "BB", "AA"}));
    EXPECT_EQ(editor.List.SortColumn(), ModList::kNoColumn);
    editor.SortClicked(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"AA", "BB", "CC"}));
    // Sorts downwards again, which puts "CC" in row 0 although it is the second record in the
    // file. The caption must follow the record and not the row.
    editor.SortClicked(1);

    editor.List.SelectOnly(0);  // "CC", page 2
    editor.ShowSelectedPage();
    EXPECT_EQ(editor.PageView.name, "CC");
    EXPECT_EQ(editor.PageView.caption, "Module Characteristics - Page 2 of 3");
}

TEST_F(ModEditorTest, ClickingTheOnlyRowDoesNotRereadIt) {
    const std::string name = Write("one.mod", ModBytes(NumberedPages(1)));
    ASSERT_EQ(editor.OpenMODFile(name), 1);
    std::string changed = ModBytes({NamedPage("ZZ", 9)});
    // Changes the file behind the editor's back. Page 1 is already shown after opening, so if the
    // click read it again, "ZZ" would appear and edits typed into the view would be lost.
    Write("one.mod", changed);
    editor.List.SelectOnly(0);
    editor.ShowSelectedPage();
    EXPECT_EQ(editor.PageView.name, "PA");
}

TEST_F(ModEditorTest, HeaderCountingMissingRecordsListsTheOthersAndWritesNothing) {
    ModFile header = NewModHeader();
    // Five pages announced, three present: the file still opens with result 1, and the mismatch is
    // reported as one error giving both numbers and the file name.
    header.NumPages = 5;
    const std::string bytes = ModBytes(header, NumberedPages(3));
    const std::string name = Write("short.mod", bytes);
    EXPECT_EQ(editor.OpenMODFile(name), 1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"PA", "PB", "PC"}));
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_NE(ui.errors()[0].find("the header counts 5 pages, the file holds 3"), std::string::npos)
        << ui.errors()[0];
    EXPECT_NE(ui.errors()[0].find(name), std::string::npos);
    EXPECT_EQ(editor.PageView.name, "PA");
    EXPECT_EQ(folder.Read("short.mod"), bytes);

    // A backup count far beyond the file is not taken at its word either.
    ModFile backup = NewModHeader();
    backup.Category = BackupCategory;
    backup.NumPages = 255;
    // FFh * 256 + FFh = 65535 pages announced, with two records in the file. The list must be
    // sized by what the file holds.
    backup.CustomHeader = {0xA5, 0xFF, 0xFF};
    ui.events.clear();
    EXPECT_EQ(editor.OpenMODFile(Write("huge.mod", ModBytes(backup, NumberedPages(2)))), 1);
    EXPECT_EQ(editor.List.Count(), 2u);
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_NE(ui.errors()[0].find("the header counts 65535 pages, the file holds 2"),
              std::string::npos);
}

TEST_F(ModEditorTest, SaveEditsWritesThePageAndHeaderAndReadsBackIdentical) {
    const std::string name = Write("save.mod", ModBytes(NumberedPages(3)));
    ASSERT_EQ(editor.OpenMODFile(name), 1);
    // The middle record is edited so that a write at a wrong offset would damage a neighbour,
    // which the check of all three names would show.
    ClickRowOfPage(2);
    editor.HeaderView.author = "Someone";
    editor.HeaderView.category = 4;
    editor.HeaderView.original = true;
    editor.HeaderView.customHeader = "01.02.03.";
    editor.PageView.name = "RENAMED";
    // A list position and not the code itself: entry 17 is stored as 2Fh.
    editor.PageView.pageCode = 17;
    editor.PageView.ram = true;
    editor.PageView.customHeader = "A5 05 03";
    editor.SaveEdits();
    // Copies taken after saving. A second editor then reads the file afresh, so a value that
    // stayed only in the first editor's memory would show up as a difference.
    const ModHeaderView headerView = editor.HeaderView;
    const ModPageView pageView = editor.PageView;
    const ModFile header = editor.Header;
    const ModPage page = editor.Page;

    ScriptedUi otherUi;
    ModEditor other(otherUi);
    ASSERT_EQ(other.OpenMODFile(name), 1);
    EXPECT_EQ(other.Header, header);
    other.List.SelectOnly(1);
    other.ShowSelectedPage();
    EXPECT_EQ(other.Page, page);
    EXPECT_EQ(other.Page.Page, 0x2F);
    EXPECT_EQ(other.PageView.customText, "SRAM  ROM Page 003 backup");
    EXPECT_EQ(other.PageView.name, pageView.name);
    EXPECT_EQ(other.HeaderView.author, headerView.author);
    EXPECT_EQ(RecordNames(folder.Read("save.mod")),
              (std::vector<std::string>{"PA", "RENAMED", "PC"}));
    // The copy holds the file as it was before the change.
    EXPECT_NE(folder.Read("save.bak"), folder.Read("save.mod"));
    EXPECT_EQ(RecordNames(folder.Read("save.bak")), (std::vector<std::string>{"PA", "PB", "PC"}));
}

TEST_F(ModEditorTest, SaveEditsPutsTheFileBackWhenAStepFails) {
    const std::string bytes = ModBytes(NumberedPages(2));
    const std::string name = Write("fail.mod", bytes);
    // The number says which call of that step fails, counted from the injection, so calls made
    // while opening count too. Adding or removing a read or size call in opening or saving shifts
    // these numbers.
    const ModFailure failures[] = {
        // Opening reads the size, the header twice and the records; saving
        // compares the two records, makes the .bak copy (a size and a read)
        // and then writes.
        {ModFailure::Size, 3},   // the .bak copy's
        {ModFailure::Read, 6},   // the .bak copy's
        {ModFailure::Size, 4},   // before the records are written
        {ModFailure::Read, 7},   // what the page record covers, kept for a failure
        {ModFailure::Write, 1},  // the page record, half written
        {ModFailure::Write, 2},  // the header, half written
        {ModFailure::Flush, 1},
    };
    for (const ModFailure& failure : failures) {
        // Shared with the injected hooks, so the test can still ask afterwards whether the failure
        // happened. A fresh plan for each round starts the counting anew.
        auto plan = std::make_shared<ModFailure>(failure);
        // Must come before opening, because the numbers in the table include the calls made there.
        InjectFailures(editor, plan);
        ASSERT_EQ(editor.OpenMODFile(name), 1);
        ui.events.clear();
        editor.HeaderView.title = "Changed";
        editor.PageView.name = "CHANGED";
        EXPECT_FALSE(editor.SaveModEdits()) << failure.step << " " << failure.nth;
        // Guards the table: if a number no longer matches a call, the plan never fires and the
        // round would prove nothing.
        EXPECT_TRUE(plan->fired);
        EXPECT_EQ(ui.errors().size(), 1u);
        // Even a half-written record or header must be undone. The next round relies on this as
        // well, since it opens the same file again.
        EXPECT_EQ(folder.Read("fail.mod"), bytes) << failure.step << " " << failure.nth;
    }
}

TEST_F(ModEditorTest, NewFileIsEmptyUntilSavedAndCloseSaves) {
    // Queues the answer to the file dialog that NewModFileAsked is about to show.
    ui.fileNames.push_back(folder.File("new.mod").string());
    editor.NewModFileAsked();
    ASSERT_TRUE(editor.IsOpen());
    EXPECT_EQ(ui.dialogs.back().filter, "MOD File|*.mod");
    EXPECT_EQ(ui.dialogs.back().defaultExt, "mod");
    EXPECT_EQ(folder.Read("new.mod"), "");
    EXPECT_EQ(editor.PageView.caption, "Module Characteristics");

    editor.HeaderView.title = "Fresh";
    editor.CloseModFileAsked();
    EXPECT_FALSE(editor.IsOpen());
    const std::string saved = folder.Read("new.mod");
    // Closing saved the header and nothing else, as a new file has no page records.
    ASSERT_EQ(saved.size(), ModHeaderBytes);
    EXPECT_EQ(DecodeModHeader(saved).Title, "Fresh");
    EXPECT_EQ(editor.HeaderView.title, "");

    ui.events.clear();
    // With no file open, both calls must stop with a warning, one each, instead of touching a
    // file.
    editor.ReReadAsked();
    editor.SaveEdits();
    EXPECT_EQ(ui.warnings(), (std::vector<std::string>{"No MODFILE open", "No MODFILE open"}));

    ui.fileNames.push_back(std::nullopt);  // a cancelled dialog leaves no file open
    editor.NewModFileAsked();
    EXPECT_FALSE(editor.IsOpen());
}

}  // namespace
