/*
 * Runs a table of device operations through one loop, each row pairing a call with a check of what
 * it leaves behind and, where needed, a setup step. The loop prepares the simulator, expects the
 * call to finish as Done, checks the result, then repeats the call with the lock held and expects
 * a refusal without writes. The rows share one simulator, one scripted UI and the fixture's result
 * fields, so what a row leaves behind is still there for later rows and their order matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ModDeviceTestBench.h"
#include "diag/MemoryWords.h"
#include "handler/ContentsList.h"
#include "handler/LinkPageReader.h"
#include "mod/DeviceBackup.h"
#include "mod/ModPageOperations.h"
#include "model/SrSet.h"

namespace {

using Outcome = WorkResult::Outcome;

// Every piece of device work the windows and commands share, called with
// explicit arguments on a fresh simulated Tarvel: no window state exists
// here. Each takes the device lock for itself, so each is also refused while
// other work holds it.
class DeviceVerbsTest : public ModDeviceTest {
  protected:
    // Flash page 1 is the common source for the download, verify, listing, read and append rows,
    // and the page the erase row must leave alone. The setting is changed before ApplySettings,
    // since the download rows script no answer.
    DeviceVerbsTest() {
        settings.ConfirmDownload = false;
        desk.ApplySettings();
        putPage(MemoryType::Flash, 1, Pattern(1));
    }
    // Consecutive values from first, cut to ten bits so that they wrap from 0x3FF to 0. srWords(5)
    // begins 5, 6, 7, so the first stored word can be checked against 5.
    TransferWorkflows::SrWords srWords(std::uint16_t first) const {
        TransferWorkflows::SrWords words{};
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<SettingsRegister>((first + i) & 0x3FF);
        return words;
    }

    // Results land in fields rather than in locals of the run lambdas, because the holds lambdas
    // read them after run has returned.
    RomImage downloaded{};
    TransferWorkflows::SrWords downloadedSr{};
    ContentsList contents;
    std::vector<std::uint16_t> words;
    std::optional<int> freePage;
    int pagesBefore = 0;
};

// run is called twice per row, so it must itself supply whatever a call uses up, while prepare
// runs once. The empty default for prepare lets the loop call it unconditionally; an empty
// std::function would throw.
struct Verb {
    const char* name;
    std::function<WorkResult()> run;
    // What the device (or the caller's destination) holds after a Done run.
    std::function<void()> holds;
    // What the device holds before the run, put there directly.
    std::function<void()> prepare = [] {};
};

TEST_F(DeviceVerbsTest, EveryVerbRunsWithItsArgumentsAndIsRefusedWhileTheDeviceIsBusy) {
    const std::string backupFile = folder.File("device.mod").string();
    const Verb verbs[] = {
        {"upload ROM to SRAM",
         [this] {
             return desk.transfers.UploadRom(ui, Pattern(7), MemoryType::Sram, RomAddress(7));
         },
         [this] { EXPECT_EQ(page(MemoryType::Sram, 7), Pattern(7)); }},
        {"upload ROM to FLASH",
         [this] {
             return desk.transfers.UploadRom(ui, Pattern(9), MemoryType::Flash, RomAddress(9));
         },
         [this] { EXPECT_EQ(page(MemoryType::Flash, 9), Pattern(9)); }},
        {"upload register set",
         [this] {
             return desk.transfers.UploadSr(ui, srWords(5), MemoryType::Sram, SrSetAddress(2));
         },
         [this] { EXPECT_EQ(word(MemoryType::Sram, SrSetAddress(2)), 5); }},
        {"download ROM",
         [this] {
             return desk.transfers.DownloadRom(ui, MemoryType::Flash, RomAddress(1), downloaded);
         },
         [this] { EXPECT_EQ(downloaded, Pattern(1)); }},
        {"download register set",
         [this] {
             return desk.transfers.DownloadSr(ui, MemoryType::Flash, SrSetAddress(3), downloadedSr);
         },
         [this] { EXPECT_EQ(downloadedSr[9], 9); },
         [this] {
             for (std::uint32_t i = 0; i < SrSetWords; ++i)
                 put(MemoryType::Flash, SrSetAddress(3) + i, static_cast<std::uint16_t>(i));
         }},
        {"verify ROM",
         [this] {
             return desk.transfers.VerifyRom(ui, Pattern(1), MemoryType::Flash, RomAddress(1));
         },
         [] {}},
        {"list contents", [this] { return desk.listing.ListContents(ui, contents); },
         [this] {
             // ASSERT leaves only this lambda, which is enough to keep Row(0) from being read on
             // an empty list. The first row filled SRAM page 7, yet flash page 1 has to come
             // first.
             ASSERT_FALSE(contents.Rows().empty());
             EXPECT_EQ(contents.Row(0).location, (RomLocation{MemoryType::Flash, 1}));
         }},
        {"free search",
         [this] {
             // Earlier rows wrote SRAM page 7 and a register set, so page 0 is still the first
             // free one.
             const FreeRomSearch::Found found = desk.search.NextFreePage(ui, MemoryType::Sram);
             freePage = found.page;
             return found.result;
         },
         [this] { EXPECT_EQ(freePage, 0); }},
        {"wipe SRAM pages",
         [this] {
             bool wrote = false;
             return desk.wipe.Wipe(ui, {{4, "FOUR"}}, wrote);
         },
         [this] {
             EXPECT_EQ(word(MemoryType::Sram, RomAddress(4)), ErasedWord);
             // Only the head of the page is overwritten: the word PageHeadWords further on still
             // holds the pattern's word 16.
             EXPECT_EQ(word(MemoryType::Sram, RomAddress(4) + PageHeadWords), Pattern(4)[16]);
         },
         [this] { putPage(MemoryType::Sram, 4, Pattern(4)); }},
        {"erase sector",
         [this] {
             // The loop clears the answers before each row, so the yes for this call has to be
             // scripted inside run.
             ui.answers = {true};
             return desk.flashPage.EraseSector(ui, {0x20000, 0x27FFF}, "SECTOR 04");
         },
         [this] {
             EXPECT_EQ(word(MemoryType::Flash, 0x20010), ErasedWord);
             EXPECT_EQ(page(MemoryType::Flash, 1), Pattern(1));
         },
         [this] { put(MemoryType::Flash, 0x20010, 0x123); }},
        {"check sector",
         [this] {
             return desk.flashPage.CheckSector(ui, {0x20000, 0x27FFF});
         },
         [] {}},
        {"read memory words",
         [this] {
             return ReadMemoryWords(desk.link, desk.busy, ui, MemoryType::Flash, RomAddress(1), 3,
                                    words);
         },
         [this] {
             EXPECT_EQ(words,
                       (std::vector<std::uint16_t>{Pattern(1)[0], Pattern(1)[1], Pattern(1)[2]}));
         }},
        {"write memory words",
         [this] {
             return WriteMemoryWords(desk.link, desk.busy, ui, MemoryType::Sram, 0x12345,
                                     {0x111, 0x222});
         },
         [this] { EXPECT_EQ(word(MemoryType::Sram, 0x12346), 0x222); }},
        {"backup",
         [this, &backupFile] {
             BackupOptions options;
             options.flashSrs = options.sramSrs = false;
             return DeviceBackup(editor, desk.link, desk.busy, ui)
                 .BackupDevice(backupFile, options);
         },
         [this, &backupFile] {
             EXPECT_TRUE(editor.IsOpen());
             EXPECT_EQ(editor.ModFileName, backupFile);
             EXPECT_GE(editor.Header.NumPages, 1);
         }},
        {"append device pages to a MOD file",
         [this] {
             LinkPageReader reader(desk.link, desk.busy, ui);
             // Relies on the backup row having left its file open in the editor. The count is
             // taken before the append so that holds can expect exactly one page more.
             pagesBefore = editor.Header.NumPages;
             return ModPageOperations(editor, ui)
                 .AppendDevicePagesToMod({{MemoryType::Flash, 1}}, reader);
         },
         [this] { EXPECT_EQ(editor.Header.NumPages, pagesBefore + 1); }},
    };
    for (const Verb& verb : verbs) {
        SCOPED_TRACE(verb.name);
        ui.events.clear();
        ui.answers.clear();
        verb.prepare();
        const WorkResult result = verb.run();
        EXPECT_EQ(result.outcome, Outcome::Done) << result.text;
        verb.holds();
        // Without this check, the refusal below could come from a lock the verb itself failed to
        // give back.
        EXPECT_FALSE(desk.busy.IsBusy());

        // The same call while other device work holds the lock: refused,
        // nothing written.
        const DeviceBusy::Hold other = desk.busy.TryAcquire();
        // Counted after the first run, so that its writes are not mistaken for writes of the
        // refused call.
        const int writes = sim.writeCount();
        ui.events.clear();
        EXPECT_EQ(verb.run().outcome, Outcome::Refused);
        EXPECT_EQ(sim.writeCount(), writes);
    }
}

}  // namespace
