#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "ModDeviceTestBench.h"
#include "mod/BackupRecord.h"
#include "mod/DeviceBackup.h"
#include "mod/ModFile.h"
#include "mod/ModLayout.h"
#include "mod/ModUpload.h"

namespace {

using Kind = ScriptedUi::Event::Kind;

class BackupTest : public ModDeviceTest {
  protected:
    BackupTest() {
        backup.Timestamp = [] { return std::string("2026-01-02/03:04:05"); };
        // FLASH ROMs 0 to 2, SRAM ROMs 0 and 1; settings registers that read
        // back as saved (10-bit words) in both memories.
        for (int r = 0; r < 3; ++r) putPage(MemoryType::Flash, r, Pattern(r));
        for (int r = 0; r < 2; ++r) putPage(MemoryType::Sram, r, Pattern(10 + r));
        for (std::uint32_t k = 0; k < 256; ++k) {
            put(MemoryType::Flash, SrAreaAddress + k, static_cast<std::uint16_t>(k + 1));
            put(MemoryType::Sram, SrAreaAddress + k, static_cast<std::uint16_t>(0x3FF - k));
        }
    }

    std::string file() const { return folder.File("backup.mod").string(); }
    ModFile header() const { return DecodeModHeader(folder.Read("backup.mod")); }
    ModPage record(int n) const {
        return DecodeModPage(folder.Read("backup.mod").substr(PageOffset(n), ModPageBytes));
    }
    WorkResult verify() {
        ui.events.clear();
        return backup.RestoreOrVerifyBackup(false, options);
    }

    BackupOptions options;
    DeviceBackup backup{editor, desk.link, desk.busy, ui};
};

TEST_F(BackupTest, DefaultBackupHoldsTheUsedPagesAndBothRegisterAreas) {
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    const ModFile h = header();
    EXPECT_EQ(h.Title, "Tarvel Backup, s/n TV000001  2026-01-02/03:04:05");
    EXPECT_EQ(h.Comments, h.Title);
    EXPECT_EQ(h.Category, 8);
    EXPECT_EQ(h.Hardware, 9);
    EXPECT_EQ(h.NumPages, 7);
    EXPECT_EQ(h.CustomHeader[0], 0xA5);
    EXPECT_EQ(h.CustomHeader[1], 0);
    EXPECT_EQ(h.CustomHeader[2], 7);
    EXPECT_EQ(std::filesystem::file_size(file()), ModHeaderBytes + 7 * ModPageBytes);

    struct Expected {
        const char* name;
        int type, number, pageCode;
    };
    const Expected expected[] = {{nullptr, 6, 0, 0x00},  {nullptr, 6, 1, 0x00},
                                 {nullptr, 6, 2, 0x00},  {"FLASH SR", 10, 0, 0x8F},
                                 {nullptr, 5, 0, 0x8F},  {nullptr, 5, 1, 0x8F},
                                 {"SRAM SR", 9, 0, 0x8F}};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        const ModPage p = record(i + 1);
        EXPECT_EQ(p.CustomHeader[0], 0xA5);
        EXPECT_EQ(p.CustomHeader[1], expected[i].type);
        EXPECT_EQ(p.CustomHeader[2], expected[i].number);
        EXPECT_EQ(p.Page, expected[i].pageCode);
        if (expected[i].name != nullptr) {
            EXPECT_EQ(p.Name, expected[i].name);
            EXPECT_EQ(p.IdRev, "n/a");
            EXPECT_EQ(p.Fat, 0);
        } else {
            EXPECT_EQ(p.Fat, 1);
        }
    }
    EXPECT_EQ(UnpackImage(record(2).Image), Pattern(1));
    EXPECT_EQ(UnpackImage(record(4).Image)[0], 1);
    EXPECT_EQ(UnpackImage(record(4).Image)[256], 0);

    EXPECT_EQ(linesStarting("Backup FLASH ROM #").size(), 255u);
    EXPECT_EQ(linesStarting("Backup SRAM  ROM #").size(), 64u);
    EXPECT_EQ(linesStarting("Saving FLASH Settings Registers").size(), 1u);
    EXPECT_EQ(linesStarting("Saving SRAM Settings Registers").size(), 1u);
    EXPECT_EQ(linesStarting("Backup FLASH ROM #003  Empty, will skip").size(), 1u);
    EXPECT_EQ(linesStarting("Backup SRAM  ROM #001  Saving").size(), 1u);
    EXPECT_EQ(editor.List.Count(), 7u);

    const WorkResult verified = verify();
    EXPECT_TRUE(verified.done()) << verified.text;
    EXPECT_EQ(linesEnding(" Verify OK"), 7);
    EXPECT_TRUE(ui.warnings().empty());
}

TEST_F(BackupTest, EveryPageSavedGives321RecordsThatRestoreAndVerifyWalk) {
    options.onlyValid = false;
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    const ModFile h = header();
    EXPECT_EQ(h.NumPages, 255);
    EXPECT_EQ(h.CustomHeader[1], 0x01);
    EXPECT_EQ(h.CustomHeader[2], 0x41);
    EXPECT_EQ(editor.List.Count(), 321u);
    const ModPage empty = record(4);  // FLASH ROM 3
    EXPECT_EQ(empty.Name, "EMPTY PAGE");
    EXPECT_EQ(empty.IdRev, "n/a");
    EXPECT_EQ(empty.Fat, 0);
    EXPECT_EQ(empty.CustomHeader[2], 255);

    EXPECT_TRUE(verify().done());
    EXPECT_EQ(linesEnding("Skip page, cannot verify empty FLASH or SRAM"), 252 + 62);
    EXPECT_EQ(linesEnding(" Verify OK"), 7);

    ui.events.clear();
    ui.answers = {true};
    const WorkResult restored = backup.RestoreOrVerifyBackup(true, options);
    EXPECT_EQ(ui.confirmations(),
              std::vector<std::string>{"Restoring Backup will overwrite Tarv Contents"});
    EXPECT_EQ(linesEnding("Skip page, restore empty FLASH or SRAM manually"), 252 + 62);
    // Programmed FLASH is never written over, and a restore that passed pages
    // over has not restored the backup.
    EXPECT_EQ(linesStarting("FLASH  ROM #001  Skip page, FLASH not erased @ $01000").size(), 1u);
    EXPECT_EQ(linesStarting("FLASH Settings Register  Skip SR, FLASH not erased @ $FFF00").size(),
              1u);
    EXPECT_EQ(linesEnding("  Restored"), 3);  // SRAM 0, 1 and the SRAM registers
    EXPECT_EQ(restored.outcome, WorkResult::Outcome::Failed);
    EXPECT_EQ(restored.text,
              "4 page(s) not restored, first page 1 (FLASH ROM #000 Skip page, FLASH not erased "
              "@ $00000)");
    EXPECT_EQ(ui.statuses().back(), "RESTORE INCOMPLETE");
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"Restore incomplete"});
}

// The format keeps 10 bits a word: erased words (FFFFh) are saved as $3FF and
// compared in those 10 bits, and a block of 32 erased words is marked as such,
// so the backup verifies clean and a restore leaves the block erased.
TEST_F(BackupTest, ErasedWordsVerifyCleanAndErasedBlocksAreMarked) {
    put(MemoryType::Flash, RomAddress(1) + 0x123, ErasedWord);
    for (std::uint32_t k = 0x200; k < 0x240; ++k)
        put(MemoryType::Flash, RomAddress(1) + k, ErasedWord);
    for (std::uint32_t k = 64; k < 128; ++k) put(MemoryType::Flash, SrAreaAddress + k, ErasedWord);
    put(MemoryType::Sram, RomAddress(0) + 0x40, 0x8123);  // SRAM cells hold 16 bits
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    EXPECT_EQ(UnpackImage(record(2).Image)[0x123], 0x3FF);
    const ModCustomHeader& rom = record(2).CustomHeader;
    EXPECT_EQ(rom[3], 'E');
    EXPECT_EQ(rom[4 + 0x200 / 32 / 8], 0x03);  // blocks 16 and 17 of FLASH ROM 1
    const RomImage saved = UnpackImage(record(2).Image);
    EXPECT_FALSE(WordSavedErased(rom, saved, 0x123));
    EXPECT_TRUE(WordSavedErased(rom, saved, 0x23F));
    EXPECT_EQ(record(4).CustomHeader[4], 0x0C);  // set 1 of the FLASH registers: blocks 2, 3

    const WorkResult verified = verify();
    EXPECT_TRUE(verified.done()) << verified.text;
    EXPECT_EQ(linesEnding(" Verify OK"), 7);

    // A word the map calls erased must read erased.
    put(MemoryType::Flash, RomAddress(1) + 0x210, 0x3FF);
    EXPECT_FALSE(verify().done());
    EXPECT_EQ(linesStarting("FLASH  ROM #001   Verify Error @ $0210").size(), 1u);
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"Verify Errors"});
}

// A record whose erased map came from another record (custom bytes carried
// into a page appended from the device) is trusted only where its own words
// are $3FF: a restore keeps the ROM's words and a verify finds them equal.
TEST(BackupRecordMap, AMapThatDisagreesWithTheRecordIsNotTrusted) {
    std::vector<std::uint16_t> erasedPage(RomWords, ErasedWord);
    ModCustomHeader custom{};
    MarkErasedBlocks(erasedPage, custom);
    std::vector<std::uint16_t> rom(RomWords);
    for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<std::uint16_t>(i & 0x3FF);
    for (std::size_t i = 64; i < 96; ++i) rom[i] = 0x3FF;  // block 2 packs as erased

    std::vector<std::uint16_t> restored = rom;
    ApplyErasedBlocks(custom, restored);
    for (std::size_t i = 0; i < rom.size(); ++i) {
        EXPECT_EQ(restored[i], i >= 64 && i < 96 ? ErasedWord : rom[i]) << i;
    }
    EXPECT_EQ(FirstBackupDifference(custom, rom, rom), std::optional<int>(64));
    EXPECT_EQ(FirstBackupDifference(custom, rom, restored), std::nullopt);
}

// A new device: FLASH erased, the FLASH registers erased, half the SRAM
// registers erased. Its first backup verifies clean, and after the device was
// changed a restore gives back every word it held. (SRAM words above 10 bits
// that are not erased come back in their 10 bits: the format keeps no more.)
TEST_F(BackupTest, BackupOfAFreshDeviceVerifiesAndRestoresWordForWord) {
    for (int r = 0; r < 3; ++r) erasePage(MemoryType::Flash, r);
    for (std::uint32_t k = 0; k < 256; ++k) {
        put(MemoryType::Flash, SrAreaAddress + k, ErasedWord);
        put(MemoryType::Sram, SrAreaAddress + k,
            static_cast<std::uint16_t>(k < 128 ? ErasedWord : k * 3));
    }
    putPage(MemoryType::Flash, 5, Pattern(5));
    for (std::uint32_t k = 0xFE0; k < RomWords; ++k)
        put(MemoryType::Flash, RomAddress(5) + k, ErasedWord);
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    const WorkResult verified = verify();
    EXPECT_TRUE(verified.done()) << verified.text;
    EXPECT_TRUE(ui.warnings().empty());

    std::vector<std::uint16_t> flashBefore, sramBefore;
    for (std::uint32_t a = 0; a <= AddressMask; ++a) {
        flashBefore.push_back(word(MemoryType::Flash, a));
        if (a < 64 * RomWords || a >= SrAreaAddress)
            sramBefore.push_back(word(MemoryType::Sram, a));
    }
    // The owner erases FLASH and scribbles over what SRAM held.
    for (std::uint32_t a = 0; a <= AddressMask; ++a) put(MemoryType::Flash, a, ErasedWord);
    for (int r = 0; r < 2; ++r) putPage(MemoryType::Sram, r, Pattern(40 + r));
    for (std::uint32_t k = 0; k < 256; ++k) put(MemoryType::Sram, SrAreaAddress + k, 0x155);

    ui.events.clear();
    ui.answers = {true};
    const WorkResult restored = backup.RestoreOrVerifyBackup(true, options);
    ASSERT_TRUE(restored.done()) << restored.text;
    std::size_t sramIndex = 0;
    for (std::uint32_t a = 0; a <= AddressMask; ++a) {
        ASSERT_EQ(word(MemoryType::Flash, a), flashBefore[a]) << "FLASH $" << std::hex << a;
        if (a < 64 * RomWords || a >= SrAreaAddress) {
            ASSERT_EQ(word(MemoryType::Sram, a), sramBefore[sramIndex++])
                << "SRAM $" << std::hex << a;
        }
    }
    EXPECT_TRUE(verify().done());
}

// Files written before erased blocks were marked hold $3FF for erased
// register words and no map: they restore as they always did.
TEST_F(BackupTest, AnOlderBackupWithoutMapRestoresAsBefore) {
    for (std::uint32_t k = 0; k < 256; ++k) put(MemoryType::Flash, SrAreaAddress + k, ErasedWord);
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    editor.CloseModFile();
    std::string bytes = folder.Read("backup.mod");
    for (int n = 1; n <= 7; ++n) {
        const std::size_t custom = PageOffset(n) + ModPageBytes - ModCustomBytes;
        for (std::size_t i = 3; i < ModCustomBytes; ++i) bytes[custom + i] = 0;
    }
    folder.Write("old.mod", bytes);
    ASSERT_EQ(editor.OpenMODFile(folder.File("old.mod").string()), 1);
    for (int r = 0; r < 3; ++r) erasePage(MemoryType::Flash, r);
    for (std::uint32_t k = 0; k < 256; ++k) put(MemoryType::Sram, SrAreaAddress + k, 0);
    ui.events.clear();
    ui.answers = {true};
    EXPECT_TRUE(backup.RestoreOrVerifyBackup(true, options).done());
    EXPECT_EQ(word(MemoryType::Flash, SrAreaAddress + 200), 0x3FF);
    EXPECT_EQ(word(MemoryType::Sram, SrAreaAddress + 9), 0x3FF - 9);
}

TEST_F(BackupTest, BackupEraseRestoreVerifyGivesTheSameDevice) {
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    const RomImage flash1 = page(MemoryType::Flash, 1);
    const RomImage sram1 = page(MemoryType::Sram, 1);
    for (int r = 0; r < 3; ++r) erasePage(MemoryType::Flash, r);
    for (std::uint32_t k = 0; k < 256; ++k) put(MemoryType::Flash, SrAreaAddress + k, ErasedWord);
    for (int r = 0; r < 2; ++r) erasePage(MemoryType::Sram, r);
    for (std::uint32_t k = 0; k < 256; ++k) put(MemoryType::Sram, SrAreaAddress + k, 0);

    ui.answers = {true};
    ASSERT_TRUE(backup.RestoreOrVerifyBackup(true, options).done());
    EXPECT_EQ(linesEnding("  Restored"), 7);
    EXPECT_EQ(page(MemoryType::Flash, 1), flash1);
    EXPECT_EQ(page(MemoryType::Sram, 1), sram1);
    EXPECT_EQ(word(MemoryType::Flash, SrAreaAddress + 9), 10);
    EXPECT_EQ(word(MemoryType::Sram, SrAreaAddress + 9), 0x3FF - 9);
    EXPECT_TRUE(verify().done());
    EXPECT_EQ(linesEnding(" Verify OK"), 7);
}

TEST_F(BackupTest, ARestoredPageThatReadsBackWrongFailsTheRestore) {
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    for (int r = 0; r < 2; ++r) erasePage(MemoryType::Sram, r);
    sim.faults().badSramCells.insert(RomAddress(1) + 0x123);
    ui.events.clear();
    ui.answers = {true};
    const WorkResult restored = backup.RestoreOrVerifyBackup(true, options);
    EXPECT_EQ(restored.outcome, WorkResult::Outcome::Failed);
    EXPECT_EQ(linesStarting("SRAM  ROM #001    Restore FAILED @ $01123").size(), 1u);
    EXPECT_EQ(linesStarting("SRAM  ROM #000    Restored").size(), 1u);
    EXPECT_EQ(ui.statuses().back(), "RESTORE FAILED");
}

TEST_F(BackupTest, ExcludedPagesAreSkippedWithANote) {
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    options.sramSrs = false;
    EXPECT_TRUE(verify().done());
    EXPECT_EQ(linesStarting("SRAM Settings Register  Skip due to user settings").size(), 1u);
    EXPECT_EQ(linesEnding(" Verify OK"), 6);
}

TEST_F(BackupTest, OtherHardwareIsNoBackup) {
    ModFile h = NewModHeader();
    h.Category = 8;
    h.Hardware = 2;
    h.CustomHeader[0] = 0xA5;
    const std::string name = folder.Write("other.mod", ModBytes(h, {})).string();
    ASSERT_EQ(editor.OpenMODFile(name), 1);
    ui.events.clear();
    EXPECT_FALSE(backup.RestoreOrVerifyBackup(false, options).done());
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"Not a valid backup file"});
    EXPECT_TRUE(ui.report().empty());
}

// Every run takes the device lock itself: while other work holds it, nothing
// is read, written or compared.
TEST_F(BackupTest, RunsWhileOtherWorkHoldsTheLockAreRefused) {
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    const std::string saved = folder.Read("backup.mod");
    const DeviceBusy::Hold other = desk.busy.TryAcquire();
    ui.answers = {true};
    const int writes = sim.writeCount();
    EXPECT_EQ(backup.BackupDevice(file(), options).outcome, WorkResult::Outcome::Refused);
    EXPECT_EQ(backup.RestoreOrVerifyBackup(true, options).outcome, WorkResult::Outcome::Refused);
    EXPECT_EQ(verify().outcome, WorkResult::Outcome::Refused);
    EXPECT_EQ(sim.writeCount(), writes);
    EXPECT_EQ(folder.Read("backup.mod"), saved);
}

// A backup that cannot finish leaves no file, and an older file of the same
// name as it was.
TEST_F(BackupTest, UnfinishedBackupWritesNoFile) {
    struct Case {
        const char* what;
        std::function<void(SimulatedTarvel&, ScriptedUi&)> arrange;
        WorkResult::Outcome outcome;
        const char* lastLine;
    };
    const Case cases[] = {
        {"read fails",
         [](SimulatedTarvel& sim, ScriptedUi&) {
             sim.faults().failAfterWrites = sim.writeCount() + 40;
         },
         WorkResult::Outcome::Failed, "no backup file written"},
        {"stopped",
         [](SimulatedTarvel&, ScriptedUi& ui) {
             ui.onPendingEvents = [&ui] { ui.stop = ui.pendingEventCalls > 30; };
         },
         WorkResult::Outcome::Stopped, "Backup stopped, no backup file written"},
        {"link lost",
         [](SimulatedTarvel& sim, ScriptedUi&) {
             sim.faults().unplugAfterWrites = sim.writeCount() + 40;
         },
         WorkResult::Outcome::Failed, "Tarvel connection lost, no backup file written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("backup.mod", "older");
        ui.events.clear();
        ui.stop = false;
        ui.pendingEventCalls = 0;
        c.arrange(sim, ui);
        EXPECT_EQ(backup.BackupDevice(file(), options).outcome, c.outcome);
        EXPECT_EQ(folder.Read("backup.mod"), "older");
        const std::string last = ui.report().back();
        EXPECT_EQ(last.substr(last.size() - std::string(c.lastLine).size()), c.lastLine);
        EXPECT_FALSE(editor.IsOpen());
        sim.faults() = SimFaults{};
        ui.onPendingEvents = nullptr;
        if (desk.link.transport.LinkLost()) break;  // the last case
    }
}

// Uploading a whole backup by its marks ("Auto from MOD backup") puts back the
// ROM pages alone: the register pages and the pages saved empty are reported,
// and neither the register areas nor any other page change.
TEST_F(BackupTest, UploadingABackupByItsMarksLeavesRegistersAndEmptyPagesAlone) {
    options.onlyValid = false;
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    std::vector<std::uint16_t> flash, sram;
    for (std::uint32_t a = 0; a <= AddressMask; ++a) {
        flash.push_back(word(MemoryType::Flash, a));
        sram.push_back(word(MemoryType::Sram, a));
    }
    std::vector<int> all(321);
    std::iota(all.begin(), all.end(), 1);
    ModUpload upload(editor, desk.link, ui);
    ModUploadOptions byMarks;
    byMarks.option = 2;
    ui.events.clear();
    const WorkResult result = upload.UploadModPages(all, byMarks);
    EXPECT_EQ(result.outcome, WorkResult::Outcome::Failed);
    // 252 FLASH and 62 SRAM pages saved empty, two register pages.
    EXPECT_EQ(result.text,
              "316 of 321 page(s) not uploaded, first: Page 004 (EMPTY PAGE) not uploaded: it "
              "was saved as an empty page");
    EXPECT_EQ(linesEnding("not uploaded: settings registers are put back by a restore"), 2);
    for (std::uint32_t a = 0; a <= AddressMask; ++a) {
        ASSERT_EQ(word(MemoryType::Flash, a), flash[a]) << "FLASH $" << std::hex << a;
        ASSERT_EQ(word(MemoryType::Sram, a), sram[a]) << "SRAM $" << std::hex << a;
    }
}

// A page the verify could not read is no difference: the run says the device
// did not answer, once.
TEST_F(BackupTest, AFailedReadInVerifyIsNoAnswerNotAVerifyError) {
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    ui.events.clear();
    sim.faults().failAfterWrites = sim.writeCount() + 1;
    const WorkResult verified = backup.RestoreOrVerifyBackup(false, options);
    EXPECT_EQ(verified.outcome, WorkResult::Outcome::Failed);
    EXPECT_EQ(linesEnding(" Verify OK"), 0);
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"Verify failed"});
    EXPECT_FALSE(linesStarting("FLASH  ROM #000   Verify FAILED, no answer @ $00000").empty());
    EXPECT_EQ(ui.statuses().back(), "VERIFY FAILED");
}

// Runs that could not do all that was asked end failed, naming how many pages
// and the first one.
TEST_F(BackupTest, RestoreThatPassesPagesOverIsIncomplete) {
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* text;
    };
    const Case cases[] = {
        {"FLASH target not erased", [] {},
         "4 page(s) not restored, first page 1 (FLASH ROM #000 Skip page, FLASH not erased @ "
         "$00000)"},
        {"FLASH target not erased from its middle",
         [this] {
             for (int r = 0; r < 3; ++r) erasePage(MemoryType::Flash, r);
             for (std::uint32_t k = 0; k < 256; ++k)
                 put(MemoryType::Flash, SrAreaAddress + k, ErasedWord);
             put(MemoryType::Flash, RomAddress(2) + 0x800, 0x123);
         },
         "1 page(s) not restored, first page 3 (FLASH ROM #002 Skip page, FLASH not erased @ "
         "$02800)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        ui.events.clear();
        ui.answers = {true};
        const WorkResult restored = backup.RestoreOrVerifyBackup(true, options);
        EXPECT_EQ(restored.outcome, WorkResult::Outcome::Failed);
        EXPECT_EQ(restored.text, c.text);
        EXPECT_EQ(ui.statuses().back(), "RESTORE INCOMPLETE");
    }
}

}  // namespace
