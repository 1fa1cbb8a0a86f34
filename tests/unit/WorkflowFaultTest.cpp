#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ScriptedUi.h"
#include "SimulatedDesk.h"
#include "TempFolder.h"
#include "XsvfFixtures.h"
#include "device/FlashOperations.h"
#include "diag/MemEditor.h"
#include "diag/MemoryTester.h"
#include "handler/ContentsList.h"
#include "mod/DeviceBackup.h"
#include "mod/ModEditor.h"
#include "mod/ModUpload.h"
#include "model/MemoryMap.h"
#include "model/TextHelpers.h"

// Every device workflow against every fault the simulated Tarvel can show.
// Each run starts on a fresh, connected desk; a clean run first counts
// the exchanges the workflow takes, so a fault "from a later exchange" always
// strikes in the middle of its data.

namespace {

using Outcome = WorkResult::Outcome;

constexpr int kUsbTimeOutMs = 40;
constexpr int kFlashTimeOutMs = 20;
// Every wait of a run is bounded by a time-out, so a faulty run may take at
// most a clean run's time, a few of the two time-outs above for each exchange
// of a clean run, and the longest single wait (a chip erase); one that needs
// more waits on something that never comes.
long RunLimitMs(long cleanMs, int cleanWrites) {
    return cleanMs + cleanWrites * static_cast<long>(4 * kUsbTimeOutMs + kFlashTimeOutMs) +
           FlashOperations::kDefaultEraseAllTimeout + 10'000;
}

const std::uint32_t kEditorBase = 0x10000;
const SectorRange kEraseSector{0x08000, 0x0FFFF};  // FLASH ROMs 8 to 15
const SectorRange kCheckSector{0x10000, 0x17FFF};  // erased from the start

RomImage Pattern(int seed) {
    RomImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] =
            static_cast<std::uint16_t>((i * 7 + static_cast<std::size_t>(seed) * 13) & 0x3FF);
    }
    return image;
}

using Files = std::map<std::string, std::string>;

// The PC-side files of a run: their bytes by name.
Files Snapshot(const TempFolder& folder) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File(""))) {
        const std::string name = entry.path().filename().string();
        files[name] = folder.Read(name);
    }
    return files;
}

// Names of the files made, changed or removed between two snapshots, except
// those allowed to change.
std::vector<std::string> Changed(const Files& before, const Files& after,
                                 const std::vector<std::string>& allowed) {
    std::vector<std::string> names;
    const auto note = [&](const std::string& name) {
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) names.push_back(name);
    };
    for (const auto& [name, bytes] : after) {
        const auto old = before.find(name);
        if (old == before.end() || old->second != bytes) note(name);
    }
    for (const auto& [name, bytes] : before) {
        if (!after.contains(name)) note(name);
    }
    return names;
}

// A connected desk over a fresh simulator, with something on the device
// for every workflow to read, compare or replace, and PC-side files beside it:
// a backup of SRAM ROM 3 (open in the MOD editor), an XSVF file, and an old
// file where a new backup goes.
struct FaultRig : SimulatedDesk {
    FaultRig() {
        settings.USBTimeOut = kUsbTimeOutMs;
        settings.FLASHTimeout = kFlashTimeOutMs;
        settings.Blocksize = 1024;
        settings.ConfirmDownload = false;
        desk.ApplySettings();
        ConnectionManager::Identification found;
        EXPECT_TRUE(desk.Connect(ui, found).done());
        for (int page = 0; page <= MaxSramRom; ++page) {
            for (std::uint32_t i = 0; i < PageHeadWords; ++i)
                sim.setSram(RomAddress(page) + i, ErasedWord);
        }
        putPage(true, 3, Pattern(3));
        putPage(false, 9, Pattern(9));
        for (std::uint32_t i = 0; i < SrSetWords; ++i) sim.setSram(SrSetAddress(1) + i, 0);

        backup.Timestamp = [] { return std::string("2026-01-02/03:04:05"); };
        backupOptions.flashRoms = backupOptions.flashSrs = backupOptions.sramSrs = false;
        EXPECT_TRUE(backup.BackupDevice(folder.File("device.mod").string(), backupOptions).done());
        folder.Write("old.mod", "an older backup");
        EXPECT_EQ(desk.jtag.player.OpenXsvf(
                      folder.Write("fw.xsvf", xsvffixture::IdCheck()).string(), ui),
                  1);
        EXPECT_TRUE(memEdit.Read(ui, "10000").done());
        ui = ScriptedUi{};
    }

    void putPage(bool sram, int page, const RomImage& image) {
        for (std::uint32_t i = 0; i < RomWords; ++i) {
            sram ? sim.setSram(RomAddress(page) + i, image[i])
                 : sim.setFlash(RomAddress(page) + i, image[i]);
        }
    }
    RomImage page(bool sram, int n) const {
        RomImage image{};
        for (std::uint32_t i = 0; i < RomWords; ++i)
            image[i] = sram ? sim.sram(RomAddress(n) + i) : sim.flash(RomAddress(n) + i);
        return image;
    }
    Files files() const { return Snapshot(folder); }

    ScriptedUi ui;
    TempFolder folder;
    ModEditor editor{ui};
    DeviceBackup backup{editor, desk.link, desk.busy, ui};
    BackupOptions backupOptions;
    ContentsList contents;
    MemEditor memEdit{desk.link, desk.busy};
    MemoryTester tester{desk.link, desk.busy};
    RomImage downloaded = Pattern(99);
    std::string firmwareText;
};

// A workflow as a person starts it, and what a clean run leaves.
struct Workflow {
    const char* name;
    std::function<WorkResult(FaultRig&)> run;
    // After a Done run: the device or the PC holds what was asked for.
    std::function<void(FaultRig&)> expectDone;
    // It waits for the FLASH to finish programming or erasing.
    bool waitsOnFlash = false;
    // The files a Done run writes; every other PC-side file stays as it was.
    std::vector<std::string> outputs = {};
    // All it needs comes back in its first reply (heads read ahead), so a fault
    // from a later exchange may strike after that: Done is right then, with the
    // right data.
    bool dataInFirstReply = false;
};

MemEditor::CellTexts EditorCells() {
    MemEditor::CellTexts cells;
    for (int i = 0; i < MemEditor::kWords; ++i)
        cells[i] = Hex4(static_cast<std::uint16_t>(0x100 + i));
    return cells;
}

const std::vector<Workflow>& Workflows() {
    static const std::vector<Workflow> all = {
        {"upload to SRAM",
         [](FaultRig& r) {
             return r.desk.transfers.UploadRom(r.ui, Pattern(5), MemoryType::Sram, RomAddress(5));
         },
         [](FaultRig& r) { EXPECT_EQ(r.page(true, 5), Pattern(5)); }},
        {"upload to FLASH",
         [](FaultRig& r) {
             return r.desk.transfers.UploadRom(r.ui, Pattern(5), MemoryType::Flash, RomAddress(5));
         },
         [](FaultRig& r) { EXPECT_EQ(r.page(false, 5), Pattern(5)); }, true},
        {"download",
         [](FaultRig& r) {
             return r.desk.transfers.DownloadRom(r.ui, MemoryType::Sram, RomAddress(3),
                                                  r.downloaded);
         },
         [](FaultRig& r) { EXPECT_EQ(r.downloaded, Pattern(3)); }},
        {"verify ROM",
         [](FaultRig& r) {
             return r.desk.transfers.VerifyRom(r.ui, Pattern(3), MemoryType::Sram, RomAddress(3));
         },
         [](FaultRig&) {}},
        {"verify SR",
         [](FaultRig& r) {
             return r.desk.transfers.VerifySr(r.ui, {}, MemoryType::Sram, SrSetAddress(1));
         },
         [](FaultRig&) {}},
        {"contents listing",
         [](FaultRig& r) { return r.desk.listing.ListContents(r.ui, r.contents); },
         [](FaultRig& r) { EXPECT_EQ(r.contents.Count(), 2u); }},
        {"free search",
         [](FaultRig& r) {
             const FreeRomSearch::Found found = r.desk.search.NextFreePage(r.ui, MemoryType::Sram);
             if (found.result.done()) {
                 EXPECT_EQ(found.page, 0);
             }
             return found.result;
         },
         [](FaultRig&) {},
         false,
         {},
         true},
        {"sector erase",
         [](FaultRig& r) { return r.desk.flashPage.EraseSector(r.ui, kEraseSector, "sector 01"); },
         [](FaultRig& r) { EXPECT_EQ(r.page(false, 9)[0], ErasedWord); }, true},
        {"erase all", [](FaultRig& r) { return r.desk.flashPage.EraseAll(r.ui); },
         [](FaultRig& r) { EXPECT_EQ(r.page(false, 9)[100], ErasedWord); }, true},
        {"sector check",
         [](FaultRig& r) { return r.desk.flashPage.CheckSector(r.ui, kCheckSector); },
         [](FaultRig&) {}},
        {"backup",
         [](FaultRig& r) {
             return r.backup.BackupDevice(r.folder.File("old.mod").string(), r.backupOptions);
         },
         // The same device and time stamp as the rig's own backup.
         [](FaultRig& r) { EXPECT_EQ(r.folder.Read("old.mod"), r.folder.Read("device.mod")); },
         false,
         {"old.mod"}},
        {"restore",
         [](FaultRig& r) { return r.backup.RestoreOrVerifyBackup(true, r.backupOptions); },
         [](FaultRig& r) { EXPECT_EQ(r.page(true, 3), Pattern(3)); }},
        {"verify backup",
         [](FaultRig& r) { return r.backup.RestoreOrVerifyBackup(false, r.backupOptions); },
         [](FaultRig&) {}},
        {"MOD upload to FLASH",
         [](FaultRig& r) {
             return r.desk.transfers.UploadMod(r.ui, [&](UiPort& ui) {
                 ModUploadOptions options;
                 options.memory = MemoryType::Flash;
                 return ModUpload(r.editor, r.desk.link, ui).UploadModPages({1}, options);
             });
         },
         [](FaultRig& r) { EXPECT_EQ(r.page(false, 0), Pattern(3)); }, true},
        {"memory editor write",
         [](FaultRig& r) { return r.memEdit.Write(r.ui, "10000", EditorCells()); },
         [](FaultRig& r) {
             EXPECT_EQ(r.sim.sram(kEditorBase), 0x100);
             EXPECT_EQ(r.sim.sram(kEditorBase + 255), 0x1FF);
         }},
        {"SRAM test", [](FaultRig& r) { return r.tester.Test(r.ui, MemoryType::Sram, true); },
         [](FaultRig&) {}},
        {"FLASH test", [](FaultRig& r) { return r.tester.Test(r.ui, MemoryType::Flash, true); },
         [](FaultRig&) {}, true},
        {"XSVF play",
         [](FaultRig& r) { return r.desk.jtag.Program(r.ui, XsvfRunOptions{}, false); },
         [](FaultRig&) {}},
        {"FLASH ID", [](FaultRig& r) { return r.desk.flashPage.ReadTypes(r.ui); },
         [](FaultRig& r) { EXPECT_NE(r.desk.flashPage.TypeLabel, "Flash Type: Unknown"); }},
        {"CPLD ID", [](FaultRig& r) { return r.desk.jtag.DeviceId(r.ui); },
         [](FaultRig& r) {
             ASSERT_EQ(r.ui.report().size(), 1u);
             EXPECT_EQ(r.ui.report()[0].substr(0, 23), "IDCODE      : $0495B093");
         }},
        {"CPLD firmware",
         [](FaultRig& r) {
             WorkResult result = r.desk.jtag.FirmwareVersion(r.ui);
             r.firmwareText = result.text;
             return result;
         },
         [](FaultRig& r) { EXPECT_EQ(r.firmwareText, r.sim.config().firmwareText); }},
    };
    return all;
}

// What a fault must lead to.
enum class Expect {
    Recovered,     // the protocol rides it out: Done with the right data
    Failed,        // nothing reaches the device or comes back: the run must not end Done
    NoFalseDone,   // writes still land: Done only with the right data
    FailsOnFlash,  // Failed for a workflow that waits on the FLASH, else Recovered
};

struct Fault {
    const char* name;
    // now: the exchanges so far; runWrites: how many a clean run takes.
    std::function<void(SimFaults&, int now, int runWrites)> apply;
    Expect expect;
    // It strikes part-way through the run, not from its first exchange.
    bool later = false;
};

const std::vector<Fault>& Faults() {
    static const std::vector<Fault> all = {
        {"silent from the first exchange",
         [](SimFaults& f, int now, int) { f.silentAfterWrites = now; }, Expect::Failed},
        {"silent from a later exchange",
         [](SimFaults& f, int now, int run) { f.silentAfterWrites = now + run / 2; },
         Expect::Failed, true},
        {"replies lost from a later exchange",
         [](SimFaults& f, int now, int run) { f.failAfterWrites = now + run / 2 + 1; },
         Expect::NoFalseDone},
        {"split replies",
         [](SimFaults& f, int, int) {
             f.replyChunkBytes = 256;
             f.replyChunkDelayMs = kUsbTimeOutMs / 4;
         },
         Expect::Recovered},
        {"late replies", [](SimFaults& f, int, int) { f.replyDelayMs = kUsbTimeOutMs / 2; },
         Expect::Recovered},
        {"replies after the time-out",
         [](SimFaults& f, int, int) { f.replyDelayMs = kUsbTimeOutMs * 3; }, Expect::NoFalseDone},
        {"stuck busy", [](SimFaults& f, int, int) { f.stuckBusy = true; }, Expect::FailsOnFlash},
        {"Write fails", [](SimFaults& f, int, int) { f.failCall["Write"] = FT_OTHER_ERROR; },
         Expect::Failed},
        {"Read fails", [](SimFaults& f, int, int) { f.failCall["Read"] = FT_OTHER_ERROR; },
         Expect::Failed},
        {"queue status fails",
         [](SimFaults& f, int, int) { f.failCall["GetQueueStatus"] = FT_IO_ERROR; },
         Expect::Failed},
        {"unplugged mid-run",
         [](SimFaults& f, int now, int run) { f.unplugAfterWrites = now + run / 2; },
         Expect::Failed, true},
    };
    return all;
}

bool EndsInSuccessText(const std::string& status) {
    return status.find("DONE") != std::string::npos ||
           status.find("VERIFY OK") != std::string::npos;
}

// Runs the workflow on a fresh rig; a run that would wait forever counts as
// taking the whole limit.
WorkResult RunBounded(const Workflow& w, FaultRig& r, long limitMs, bool& hung) {
    r.clock.limitMs = r.clock.elapsedMs() + limitMs;
    hung = false;
    try {
        return w.run(r);
    } catch (const StepClock::Overrun&) {
        hung = true;
        return WorkResult::Failed("hung");
    }
}

TEST(WorkflowFaults, EveryWorkflowEndsCleanlyUnderEveryFault) {
    for (const Workflow& w : Workflows()) {
        SCOPED_TRACE(w.name);
        int runWrites = 0;
        long limitMs = 0;
        // The texts the status panel shows while the workflow is busy.
        std::vector<std::string> busyTexts;
        {
            FaultRig clean;
            const int before = clean.sim.writeCount();
            const long startMs = clean.clock.elapsedMs();
            bool hung = false;
            const WorkResult result = RunBounded(w, clean, RunLimitMs(0, 1'000'000), hung);
            ASSERT_TRUE(result.done()) << result.text;
            w.expectDone(clean);
            runWrites = clean.sim.writeCount() - before;
            busyTexts = clean.ui.statuses();
            if (!busyTexts.empty()) busyTexts.pop_back();
            ASSERT_GE(runWrites, 2);
            limitMs = RunLimitMs(clean.clock.elapsedMs() - startMs, runWrites);
        }
        for (const Fault& f : Faults()) {
            SCOPED_TRACE(f.name);
            FaultRig r;
            const auto filesBefore = r.files();
            f.apply(r.sim.faults(), r.sim.writeCount(), runWrites);
            const long startMs = r.clock.elapsedMs();
            bool hung = false;
            const WorkResult result = RunBounded(w, r, limitMs, hung);
            EXPECT_FALSE(hung) << "no end within " << limitMs << " ms";
            EXPECT_LE(r.clock.elapsedMs() - startMs, limitMs);
            EXPECT_FALSE(r.desk.busy.IsBusy());

            const bool recovers = f.expect == Expect::Recovered ||
                                  (f.expect == Expect::FailsOnFlash && !w.waitsOnFlash);
            if (recovers) {
                EXPECT_EQ(result.outcome, Outcome::Done) << result.text;
                if (result.done()) w.expectDone(r);
                EXPECT_EQ(Changed(filesBefore, r.files(), w.outputs), std::vector<std::string>{});
                continue;
            }
            const bool mayFinishFirst = f.later && w.dataInFirstReply;
            if ((f.expect == Expect::NoFalseDone || mayFinishFirst) && result.done()) {
                w.expectDone(r);
                EXPECT_EQ(Changed(filesBefore, r.files(), w.outputs), std::vector<std::string>{});
                continue;
            }
            EXPECT_NE(result.outcome, Outcome::Done) << result.text;
            const std::vector<std::string> statuses = r.ui.statuses();
            if (!statuses.empty()) {
                EXPECT_FALSE(EndsInSuccessText(statuses.back())) << statuses.back();
                // The panel says how the run ended, not that it is still busy.
                EXPECT_EQ(std::count(busyTexts.begin(), busyTexts.end(), statuses.back()), 0)
                    << statuses.back();
            }
            const bool told = !r.ui.errors().empty() || !r.ui.warnings().empty() ||
                              (!result.text.empty() && !EndsInSuccessText(result.text));
            EXPECT_TRUE(told) << "nothing tells the person the run failed";
            // One fault, one box.
            EXPECT_LE(r.ui.errors().size() + r.ui.warnings().size(), 1u)
                << "errors: " << ::testing::PrintToString(r.ui.errors())
                << " warnings: " << ::testing::PrintToString(r.ui.warnings());
            EXPECT_EQ(Changed(filesBefore, r.files(), {}), std::vector<std::string>{})
                << "a failed run changed a file on the PC";
            // A download whose verify failed keeps the page it read whole.
            EXPECT_TRUE(r.downloaded == Pattern(99) || r.downloaded == Pattern(3))
                << "a failed download left a partial image";
        }
    }
}

}  // namespace
