/*
 * Checks the operations that change the pages of a MOD file: deleting, inserting, appending or
 * overwriting with a ROM image, and appending pages read from a device. A typical test opens a
 * file through ModEditor, selects rows and calls ModPageOperations. It then compares what has to
 * agree afterwards: the bytes on disk, the header and list held by the editor, and the messages
 * recorded by ScriptedUi. Insert and delete swap in a new file, while a failed append is cut back
 * to the old length. The last tests make steps fail, by plan or by a system limit, to hold both
 * ways to that.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <csignal>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

#include "ModTestFiles.h"
#include "ScriptedUi.h"
#include "TempFolder.h"
#include "mod/ModEditor.h"
#include "mod/ModPageOperations.h"

namespace {

// Device pages by location; counts the bracketing calls.
class FakeDevicePages : public DevicePageReader {
  public:
    // Counts refused attempts too. After a refusal the caller must not call EndDeviceAccess, so
    // begins can run ahead of ends.
    bool BeginDeviceAccess() override {
        ++begins;
        return !busy;
    }
    void EndDeviceAccess() override { ++ends; }
    // An empty result means success. For a location that isn't in the map it returns an error text
    // and leaves words as it was.
    std::string ReadRomPage(MemoryType memory, int romNumber, RomImage& words) override {
        const auto found = pages.find({memory, romNumber});
        if (found == pages.end()) return "Cannot read the page from the device";
        words = found->second;
        return {};
    }

    std::map<std::pair<MemoryType, int>, RomImage> pages;
    bool busy = false;  // other device work holds the lock
    int begins = 0;
    int ends = 0;
};

class ModPageOperationsTest : public ::testing::Test {
  protected:
    // Writes over file.mod, so a loop can call it again for a fresh start, and clears the events
    // that opening caused. It uses EXPECT because ASSERT works only in functions that return void.
    std::string Open(const std::string& bytes) {
        const std::string name = folder.Write("file.mod", bytes).string();
        EXPECT_EQ(editor.OpenMODFile(name), 1);
        ui.events.clear();
        return name;
    }
    // Replaces the selection. The numbers are page numbers from 1 and must be in the list, since
    // the row looked up is dereferenced directly.
    void SelectPages(const std::vector<int>& pages) {
        editor.List.UnselectAll();
        for (int page : pages) editor.List.SetSelected(*editor.List.RowOfPage(page), true);
    }
    // Reads the disk on each call, so checks see what was written and not the editor's copy.
    std::string FileBytes() const { return folder.Read("file.mod"); }
    ModFile FileHeader() const { return DecodeModHeader(FileBytes()); }
    // Takes the first cell of each row in list order, which shows whether pages were renumbered
    // without gaps.
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const ModListRow& row : editor.List.Rows()) captions.push_back(row.cells[0]);
        return captions;
    }
    // A backup stores its count twice: in NumPages, capped at 255, and in full after the 0xA5
    // marker, high byte first. For 300 that is 255 and 0x01, 0x2C.
    static ModFile BackupHeader(int count) {
        ModFile header = NewModHeader();
        header.Category = BackupCategory;
        header.Hardware = BackupHardware;
        header.NumPages = static_cast<std::uint8_t>(std::min(count, 255));
        header.CustomHeader = {0xA5, static_cast<std::uint8_t>(count >> 8),
                               static_cast<std::uint8_t>(count & 0xFF)};
        return header;
    }

    TempFolder folder;
    ScriptedUi ui;
    // Built after ui, which it needs, and before operations, which needs it; the order of these
    // members matters.
    ModEditor editor{ui};
    ModPageOperations operations{editor, ui};
};

TEST_F(ModPageOperationsTest, DeletesTheSelectedPages) {
    Open(ModBytes(NumberedPages(5)));
    SelectPages({2, 4});
    operations.DeleteModPages();

    EXPECT_EQ(ui.confirmations(), std::vector<std::string>{"Delete pages from MOD file"});
    EXPECT_EQ(ui.last(ScriptedUi::Event::Confirm)->defaultAnswer, UiPort::Default::No);
    EXPECT_EQ(ui.statuses(), (std::vector<std::string>{"Deleting pages ...", "Done"}));
    EXPECT_EQ(RecordNames(FileBytes()), (std::vector<std::string>{"PA", "PC", "PE"}));
    EXPECT_EQ(FileHeader().NumPages, 3);
    EXPECT_EQ(FileHeader().Title, "Test module");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"001", "002", "003"}));
    EXPECT_EQ(editor.PageView.caption, "Module Characteristics - Page 1 of 3");
    EXPECT_EQ(folder.EntryCount(), 2);  // the file and its .bak, no temporary file

    // Deleting every page is allowed. What stays is a bare header with a count of 0.
    SelectPages({1, 2, 3});
    operations.DeleteModPages();
    EXPECT_EQ(FileBytes(), EncodeModHeader(FileHeader()));
    EXPECT_EQ(FileHeader().NumPages, 0);
    EXPECT_EQ(editor.List.Count(), 0u);
    EXPECT_EQ(editor.PageView.caption, "Module Characteristics");
}

TEST_F(ModPageOperationsTest, DeleteDoesNothingWithoutSelectionOrConsent) {
    const std::string bytes = ModBytes(NumberedPages(2));
    Open(bytes);
    operations.DeleteModPages();
    // With nothing selected it returns before asking, so no question may appear.
    EXPECT_TRUE(ui.confirmations().empty());
    SelectPages({1});
    ui.answers.push_back(false);
    operations.DeleteModPages();
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_EQ(editor.List.Count(), 2u);
}

TEST_F(ModPageOperationsTest, DeletingFromABackupLowersItsCustomCount) {
    // Removing one of 300 pages leaves 299, so NumPages stays at its cap and the custom count
    // alone shows the change. Removing 50 leaves 250, which fits in both.
    const struct {
        int deleted;
        int count;
        int numPages;
    } cases[] = {{1, 299, 255}, {50, 250, 250}};
    for (const auto& c : cases) {
        Open(ModBytes(BackupHeader(300), std::vector<ModPage>(300, NamedPage("BK", 1))));
        std::vector<int> pages;
        // Takes every second page, up to page 100 in the larger case, so the records to keep don't
        // lie in one block.
        for (int p = 1; p <= c.deleted; ++p) pages.push_back(p * 2);
        SelectPages(pages);
        operations.DeleteModPages();
        const ModFile header = FileHeader();
        EXPECT_EQ(PageCount(header), c.count);
        EXPECT_EQ(header.NumPages, c.numPages);
        // The offset of the page after the last one is the size of the whole file.
        EXPECT_EQ(FileBytes().size(), PageOffset(c.count + 1));
        EXPECT_EQ(editor.List.Count(), static_cast<std::size_t>(c.count));
    }
}

TEST_F(ModPageOperationsTest, InsertsABlankPageBeforeTheSelectedPage) {
    Open(ModBytes(NumberedPages(3)));
    SelectPages({1});
    operations.InsertModPage();
    EXPECT_EQ(RecordNames(FileBytes()), (std::vector<std::string>{"", "PA", "PB", "PC"}));
    EXPECT_EQ(FileHeader().NumPages, 4);
    // FileBytes() returns a temporary that lives to the end of this statement, so the view into it
    // has to be decoded here and not stored.
    const ModPage blank = DecodeModPage(std::string_view(FileBytes()).substr(PageOffset(1)));
    EXPECT_EQ(blank, NewModPage());
    EXPECT_EQ(Captions(), (std::vector<std::string>{"001", "002", "003", "004"}));
    EXPECT_EQ(folder.EntryCount(), 2);

    // In a list sorted by name the page goes before the selected row's record.
    editor.SortClicked(1);
    editor.SortClicked(1);  // descending: PC, PB, PA, ""
    // Row 0 shows PC, which is record 4 on disk. The blank record therefore lands between PB and
    // PC, although the row is at the top of the list.
    editor.List.SelectOnly(0);
    operations.InsertModPage();
    EXPECT_EQ(RecordNames(FileBytes()), (std::vector<std::string>{"", "PA", "PB", "", "PC"}));
}

TEST_F(ModPageOperationsTest, AddingPagesIsRefusedWhereItMustNotHappen) {
    // The limit is checked against the header's count, so a header claiming 255 pages is enough
    // and the file needs just one record.
    ModFile full = NewModHeader();
    full.NumPages = 255;
    const struct {
        std::string bytes;  // empty: no file open
        const char* warning;
    } cases[] = {
        {"", "No MODFILE open"},
        {ModBytes(full, NumberedPages(1)), "Too many images"},
        {ModBytes(BackupHeader(2), NumberedPages(2)), "Adding pages to backup not allowed"},
    };
    for (const auto& c : cases) {
        editor.CloseModFile();
        if (!c.bytes.empty()) Open(c.bytes);
        ui.events.clear();
        // This selects no row in the first case and two in the last, where an insert would do
        // nothing anyway. The warnings still come, so these refusals are checked before the
        // selection.
        editor.List.SelectAll();
        operations.InsertModPage();
        EXPECT_FALSE(operations.RomToMod(NamedRom("NEW", 1), false));
        // One warning comes from the insert and one from RomToMod.
        EXPECT_EQ(ui.warnings(), (std::vector<std::string>{c.warning, c.warning}));
        if (!c.bytes.empty()) {
            EXPECT_EQ(FileBytes(), c.bytes);
        }
    }

    const std::string bytes = ModBytes(NumberedPages(3));
    Open(bytes);
    operations.InsertModPage();  // no row selected
    SelectPages({1, 2});
    operations.InsertModPage();  // two rows
    // Overwriting needs exactly one selected row, as inserting does. Otherwise both return without
    // a message and leave the file alone.
    EXPECT_FALSE(operations.RomToMod(NamedRom("NEW", 1), true));
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_TRUE(ui.warnings().empty());
}

TEST_F(ModPageOperationsTest, RomToModIntoANewFile) {
    ui.fileNames.push_back(folder.File("file.mod").string());
    editor.NewModFileAsked();
    const RomImage rom = NamedRom("MYROM", 5);
    ASSERT_TRUE(operations.RomToMod(rom, false));

    const std::string bytes = FileBytes();
    ASSERT_EQ(bytes.size(), PageOffset(2));
    EXPECT_EQ(FileHeader().NumPages, 1);
    const ModPage page = DecodeModPage(std::string_view(bytes).substr(PageOffset(1)));
    EXPECT_EQ(page.Name, "MYROM");
    EXPECT_EQ(page.IdRev, "AB-CD");
    EXPECT_EQ(page.Page, 0);
    EXPECT_EQ(page.Bank, 0);
    EXPECT_EQ(page.Fat, 1);
    EXPECT_EQ(UnpackImage(page.Image), rom);
    EXPECT_EQ(Captions(), std::vector<std::string>{"001"});
    // Word 0 of the image holds the XROM number, shown here with three digits.
    EXPECT_EQ(editor.PageView.xrom, "005");
}

TEST_F(ModPageOperationsTest, RomToModOverwritesTheOneSelectedPage) {
    Open(ModBytes(NumberedPages(3)));
    const std::string headerBefore = FileBytes().substr(0, ModHeaderBytes);
    SelectPages({2});
    ASSERT_TRUE(operations.RomToMod(NamedRom("OVER", 7), true));
    EXPECT_EQ(RecordNames(FileBytes()), (std::vector<std::string>{"PA", "OVER", "PC"}));
    // Overwriting swaps one record for another and leaves the count alone, so the header must not
    // change by a byte.
    EXPECT_EQ(FileBytes().substr(0, ModHeaderBytes), headerBefore);

    // A page without FAT held in memory names the new page "n/a".
    editor.Page.Fat = 0;
    ASSERT_TRUE(operations.RomToMod(NamedRom("LAST", 8), false));
    EXPECT_EQ(RecordNames(FileBytes()).back(), "n/a");
    EXPECT_EQ(FileHeader().NumPages, 4);
}

TEST_F(ModPageOperationsTest, AppendsDevicePagesMarkedWithTheirOrigin) {
    Open(ModBytes(NumberedPages(1)));
    FakeDevicePages device;
    device.pages[{MemoryType::Flash, 17}] = NamedRom("FLROM", 17);
    device.pages[{MemoryType::Sram, 3}] = NamedRom("SRROM", 3);
    EXPECT_TRUE(
        operations.AppendDevicePagesToMod({{MemoryType::Flash, 17}, {MemoryType::Sram, 3}}, device)
            .done());

    // One begin and one end bracket the whole run of two pages.
    EXPECT_EQ(device.begins, 1);
    EXPECT_EQ(device.ends, 1);
    EXPECT_EQ(ui.statuses(), (std::vector<std::string>{"ADDING TO MOD FILE", "DONE"}));
    const std::string bytes = FileBytes();
    EXPECT_EQ(RecordNames(bytes), (std::vector<std::string>{"PA", "FLROM", "SRROM"}));
    EXPECT_EQ(FileHeader().NumPages, 3);
    const ModPage flash = DecodeModPage(std::string_view(bytes).substr(PageOffset(2)));
    EXPECT_EQ(flash.CustomHeader[0], 0xA5);
    // The marker 0xA5 is followed by the kind of memory, 6 for Flash and 5 for Sram, and then by
    // the page's number there.
    EXPECT_EQ(flash.CustomHeader[1], 6);
    EXPECT_EQ(flash.CustomHeader[2], 17);
    EXPECT_EQ(UnpackImage(flash.Image), NamedRom("FLROM", 17));
    const ModPage sram = DecodeModPage(std::string_view(bytes).substr(PageOffset(3)));
    EXPECT_EQ(sram.CustomHeader[1], 5);
    EXPECT_EQ(sram.CustomHeader[2], 3);
    EXPECT_EQ(editor.List.Count(), 3u);
    EXPECT_EQ(ui.last(ScriptedUi::Event::Progress)->maximum, 100);

    // A stop request ends the run after the page being appended.
    ui.onPendingEvents = [this] { ui.stop = ui.pendingEventCalls > 1; };
    EXPECT_EQ(
        operations
            .AppendDevicePagesToMod(
                {{MemoryType::Sram, 3}, {MemoryType::Flash, 17}, {MemoryType::Sram, 3}}, device)
            .outcome,
        WorkResult::Outcome::Stopped);
    // Three pages were asked for and one was added to the three already there. The device is
    // released after a stop as well, which takes ends to 2.
    EXPECT_EQ(RecordNames(FileBytes()).size(), 4u);
    EXPECT_EQ(device.ends, 2);

    // While other device work runs nothing is read or added.
    ui.onPendingEvents = nullptr;
    // Hook and flag outlast the run above, so both are reset to leave the busy device as the one
    // reason for ending.
    ui.stop = false;
    device.busy = true;
    EXPECT_EQ(operations.AppendDevicePagesToMod({{MemoryType::Sram, 3}}, device).outcome,
              WorkResult::Outcome::Refused);
    EXPECT_EQ(RecordNames(FileBytes()).size(), 4u);
    // Still 2, since access that was refused must not be ended: the lock belongs to the other
    // work.
    EXPECT_EQ(device.ends, 2);
}

TEST_F(ModPageOperationsTest, DeviceAppendCountsPagesOfABackupAndStopsOnReadErrors) {
    // Device pages may be added to a backup, unlike blank pages and ROM images, and its count must
    // then rise in both places.
    Open(ModBytes(BackupHeader(2), NumberedPages(2)));
    FakeDevicePages device;
    device.pages[{MemoryType::Flash, 4}] = NamedRom("FOUR", 4);
    // Flash 5 isn't in the map, so the second read fails. The page before it stays in the file and
    // the one after it isn't added.
    EXPECT_EQ(
        operations
            .AppendDevicePagesToMod(
                {{MemoryType::Flash, 4}, {MemoryType::Flash, 5}, {MemoryType::Flash, 4}}, device)
            .outcome,
        WorkResult::Outcome::Failed);

    ASSERT_EQ(ui.errors(), std::vector<std::string>{"Cannot read the page from the device"});
    EXPECT_EQ(PageCount(FileHeader()), 3);
    EXPECT_EQ(FileHeader().NumPages, 3);
    EXPECT_EQ(editor.List.Count(), 3u);  // the new page is listed
    EXPECT_EQ(device.ends, 1);

    editor.CloseModFile();
    ui.events.clear();
    EXPECT_EQ(operations.AppendDevicePagesToMod({{MemoryType::Flash, 4}}, device).outcome,
              WorkResult::Outcome::Refused);
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"No MODFILE open"});
    // Without an open file the refusal comes before the device is touched, so begins keeps its
    // value.
    EXPECT_EQ(device.begins, 1);
}

// Insert and delete replace the file in one step: whatever fails, the file is
// either the old one or the new one, whole, and no temporary file stays.
TEST_F(ModPageOperationsTest, RewriteLeavesAWholeFileWhateverStepFails) {
    const std::string before = ModBytes(NumberedPages(3));
    // copied: the change got as far as the .bak copy made before it.
    const struct {
        ModFailure failure;
        // True when the failure comes after the new file took the old one's place. The change then
        // stands, and the editor ends up closed.
        bool replaced;
        bool copied;
    } cases[] = {
        {{ModFailure::Read, 4}, false, false},  // the header
        {{ModFailure::Read, 5}, false, false},  // the records
        {{ModFailure::Replace, 1}, false, true},
        {{ModFailure::Reopen, 1}, true, true},
    };
    const std::vector<std::string> deleted = {"PA", "PC"};
    const std::vector<std::string> inserted = {"PA", "", "PB", "PC"};
    for (const auto& c : cases) {
        for (bool insert : {false, true}) {
            // A fresh copy for each run, shared with the injected code so that the test can ask
            // afterwards whether it fired. It is in place before Open, so the numbers of the Read
            // cases depend on how much opening a file reads.
            auto plan = std::make_shared<ModFailure>(c.failure);
            InjectFailures(editor, plan);
            Open(before);
            SelectPages({2});
            if (insert) {
                operations.InsertModPage();
            } else {
                operations.DeleteModPages();
            }
            const std::string label =
                std::to_string(c.failure.step) + (insert ? " insert" : " delete");
            // Without this check, a plan that never fired would make the results below say nothing
            // about the failure.
            ASSERT_TRUE(plan->fired) << label;
            EXPECT_EQ(ui.errors().size(), 1u) << label;
            if (c.replaced) {
                EXPECT_EQ(RecordNames(FileBytes()), insert ? inserted : deleted) << label;
                EXPECT_FALSE(editor.IsOpen()) << label;
            } else {
                EXPECT_EQ(FileBytes(), before) << label;
                EXPECT_TRUE(editor.IsOpen()) << label;
            }
            // Counts the file itself, plus the .bak copy if the change got that far. A leftover
            // temporary file would raise the number.
            EXPECT_EQ(folder.EntryCount(), c.copied ? 2 : 1) << label;
            // The next run counts entries again and must not find this copy. remove accepts a
            // missing file, as in the Read cases.
            std::filesystem::remove(folder.File("file.bak"));
        }
    }
}

TEST_F(ModPageOperationsTest, FailedAppendCutsTheFileBack) {
    const std::string before = ModBytes(NumberedPages(2));
    // Each step of an append is made to fail in turn. When the header write fails, a third record
    // has already been written past byte 11105 (729 + 2 * 5188), so undoing it means cutting the
    // file to its old length.
    const ModFailure failures[] = {
        {ModFailure::Write, 1},  // the record
        {ModFailure::Write, 2},  // the header
        {ModFailure::Flush, 1},
    };
    for (const ModFailure& failure : failures) {
        for (bool fromDevice : {false, true}) {
            auto plan = std::make_shared<ModFailure>(failure);
            InjectFailures(editor, plan);
            Open(before);
            if (fromDevice) {
                FakeDevicePages device;
                device.pages[{MemoryType::Flash, 1}] = NamedRom("DEV", 1);
                operations.AppendDevicePagesToMod({{MemoryType::Flash, 1}}, device);
            } else {
                EXPECT_FALSE(operations.RomToMod(NamedRom("ROM", 1), false));
            }
            ASSERT_TRUE(plan->fired);
            EXPECT_EQ(ui.errors().size(), 1u);
            EXPECT_EQ(FileBytes(), before) << failure.step << " " << failure.nth;
            // The count in memory and the list must match the restored file, or a later change
            // would start from a page that isn't there.
            EXPECT_EQ(editor.Header.NumPages, 2);
            EXPECT_EQ(editor.List.Count(), 2u);
        }
    }
}

// A real write failure from the system: the process may not grow files
// beyond a limit, so the write of the grown file fails.
TEST_F(ModPageOperationsTest, RealWriteFailuresLeaveTheOldFile) {
    const std::string before = ModBytes(NumberedPages(2));
    Open(before);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The old file of 11105 bytes and a copy of it fit under this limit, but a further record of
    // 5188 bytes doesn't. Just the soft limit is lowered, as a lowered hard limit can't be raised
    // again without privileges.
    small.rlim_cur = before.size() + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    const bool appended = operations.RomToMod(NamedRom("BIG", 1), false);
    SelectPages({1});
    operations.InsertModPage();

    // Limit and signal handler belong to the whole process, so they are restored before the
    // checks, and later tests can write files again.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(appended);
    // One error comes from the append and one from the insert.
    EXPECT_EQ(ui.errors().size(), 2u);
    EXPECT_EQ(FileBytes(), before);
    // The file and its .bak copy; the failed insert leaves no temporary file.
    EXPECT_EQ(folder.EntryCount(), 2);
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.List.Count(), 2u);
}

}  // namespace
