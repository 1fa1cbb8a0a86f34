// The backup's page scan and the MOD upload's free-page search with page
// heads read ahead, against the plain page-by-page reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModDeviceTestBench.h"
#include "device/DeviceAccess.h"
#include "mod/DeviceBackup.h"
#include "mod/ModUpload.h"

namespace {

// One device per transfer path, filled alike: ROMs on FLASH pages 0..2, 5
// and 90 and on SRAM pages 1 and 63, both register areas written.
class ModScanRun : public ModDeviceTest {
  public:
    // The setting has to be in place before ApplySettings, and the events of the filling are
    // cleared last, so a later report holds only what the run itself caused.
    explicit ModScanRun(bool fast) {
        settings.FastTransfers = fast;
        desk.ApplySettings();
        for (int r : {0, 1, 2, 5, 90}) putPage(MemoryType::Flash, r, Pattern(r));
        // Seeds 41 and 103 are not used for FLASH, so page 1 is filled from a different seed in
        // each memory.
        for (int r : {1, 63}) putPage(MemoryType::Sram, r, Pattern(40 + r));
        // FLASH counts up from 0x001 to 0x100 and SRAM down from 0x3FF to 0x300, so the two areas
        // share no value.
        for (std::uint32_t k = 0; k < 256; ++k) {
            put(MemoryType::Flash, SrAreaAddress + k, static_cast<std::uint16_t>(k + 1));
            put(MemoryType::Sram, SrAreaAddress + k, static_cast<std::uint16_t>(0x3FF - k));
        }
        ui.events.clear();
    }
    // GoogleTest declares TestBody pure virtual; this empty one lets a test create two fixtures as
    // plain objects. SetUp is not called for these, so they rely on their constructors.
    void TestBody() override {}
    using ModDeviceTest::desk;
    using ModDeviceTest::editor;
    using ModDeviceTest::sim;
    using ModDeviceTest::ui;

    struct Backup {
        std::string file;
        std::vector<std::string> report, statuses, errors;
        bool done = false;
        bool operator==(const Backup&) const = default;
    };
    Backup backup(const BackupOptions& options) {
        DeviceBackup run(editor, desk.link, desk.busy, ui);
        // A fixed time keeps the clock from making two backups differ.
        run.Timestamp = [] { return std::string("2026-01-02/03:04:05"); };
        const std::string name = folder.File("backup.mod").string();
        Backup b;
        b.done = run.BackupDevice(name, options).done();
        editor.CloseModFile();
        // Without a file the string stays empty, which the silent-device test expects.
        if (std::filesystem::exists(name)) b.file = folder.Read("backup.mod");
        b.report = ui.report();
        b.statuses = ui.statuses();
        b.errors = ui.errors();
        return b;
    }
};

TEST(FastModScan, BackupWritesTheSameFileAndReport) {
    BackupOptions onlyValid;
    BackupOptions everything;
    everything.onlyValid = false;
    everything.flashRoms = false;  // SRAM pages and both register areas
    for (const BackupOptions& options : {onlyValid, everything}) {
        ModScanRun fast(true);
        ModScanRun plain(false);
        const auto f = fast.backup(options);
        // Two runs that failed alike would compare equal, so success is checked on its own.
        EXPECT_TRUE(f.done);
        EXPECT_EQ(f, plain.backup(options)) << options.onlyValid;
    }
}

TEST(FastModScan, BackupOnADeviceThatFallsSilentWritesNoFileEither) {
    for (const long frames : {0L, 16L * 3 + 5, 16L * 100}) {
        ModScanRun fast(true);
        // The limit applies to the running total of memory frames, so those already counted are
        // added; the device falls silent after 0, 53 or 1600 more.
        fast.sim.faults().silentAfterFrames = fast.sim.memoryFrames() + frames;
        const auto f = fast.backup({});
        EXPECT_FALSE(f.done) << frames;
        EXPECT_TRUE(f.file.empty());
        EXPECT_EQ(f.statuses.back(), "BACKUP FAILED");
        EXPECT_EQ(f.errors, std::vector<std::string>{"Backup failed, no backup file written"});
    }
}

TEST(FastModScan, FreePageSearchFindsTheSamePages) {
    ModScanRun fast(true);
    ModScanRun plain(false);
    ModUpload fastUpload(fast.editor, fast.desk.link, fast.ui);
    ModUpload plainUpload(plain.editor, plain.desk.link, plain.ui);
    const DeviceAccess fastAccess(fast.desk.link.protocol);
    const DeviceAccess plainAccess(plain.desk.link.protocol);
    for (const MemoryType memory : {MemoryType::Flash, MemoryType::Sram}) {
        // The cursors start on filled pages (0, 1, 5 and 90 in FLASH, 1 and 63 in SRAM) and on
        // empty ones such as 3.
        for (int cursor : {0, 1, 3, 5, 63, 90, 200, MaxFlashRom}) {
            EXPECT_EQ(fastUpload.FindFreePage(memory, cursor),
                      plainUpload.FindFreePage(memory, cursor))
                << static_cast<int>(memory) << " from " << cursor;
        }
    }
}

}  // namespace
