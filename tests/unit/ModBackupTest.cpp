#include <gtest/gtest.h>

#include <filesystem>

#include "ModDeviceTestBench.h"
#include "mod/DeviceBackup.h"
#include "mod/ModFile.h"
#include "mod/ModLayout.h"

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
    DeviceBackup backup{editor, bench.link, ui};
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
    // Programmed FLASH is never written over.
    EXPECT_EQ(linesStarting("FLASH  ROM #001  Skip page, FLASH not erased @ $01000").size(), 1u);
    EXPECT_EQ(linesStarting("FLASH Settings Register  Skip SR, FLASH not erased @ $FFF00").size(),
              1u);
    EXPECT_EQ(linesEnding("  Restored"), 3);  // SRAM 0, 1 and the SRAM registers
    EXPECT_TRUE(restored.done()) << restored.text;
}

TEST_F(BackupTest, ErasedWordsInAProgrammedPageAreReportedAtTheFirst) {
    put(MemoryType::Flash, RomAddress(1) + 0x123, ErasedWord);
    put(MemoryType::Flash, RomAddress(1) + 0x200, ErasedWord);
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    EXPECT_EQ(UnpackImage(record(2).Image)[0x123], 0x3FF);
    EXPECT_FALSE(verify().done());
    EXPECT_EQ(linesStarting("FLASH  ROM #001   Verify Error @ $0123").size(), 1u);
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"Verify Errors"});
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
        if (bench.link.transport.LinkLost()) break;  // the last case
    }
}

TEST_F(BackupTest, AFailedReadInVerifyIsAVerifyError) {
    ASSERT_TRUE(backup.BackupDevice(file(), options).done());
    ui.events.clear();
    sim.faults().failAfterWrites = sim.writeCount() + 1;
    EXPECT_FALSE(backup.RestoreOrVerifyBackup(false, options).done());
    EXPECT_EQ(linesEnding(" Verify OK"), 0);
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"Verify Errors"});
    EXPECT_FALSE(linesStarting("FLASH  ROM #000   Verify Error, no answer @ $00000").empty());
}

}  // namespace
