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
    DeviceVerbsTest() {
        settings.ConfirmDownload = false;
        bench.ApplySettings();
        putPage(MemoryType::Flash, 1, Pattern(1));
    }
    TransferWorkflows::SrWords srWords(std::uint16_t first) const {
        TransferWorkflows::SrWords words{};
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<SettingsRegister>((first + i) & 0x3FF);
        return words;
    }

    RomImage downloaded{};
    TransferWorkflows::SrWords downloadedSr{};
    ContentsList contents;
    std::vector<std::uint16_t> words;
    std::optional<int> freePage;
    int pagesBefore = 0;
};

struct Verb {
    const char* name;
    std::function<WorkResult(DeviceVerbsTest&)> run;
    // What the device (or the caller's destination) holds after a Done run.
    std::function<void(DeviceVerbsTest&)> holds;
};

TEST_F(DeviceVerbsTest, EveryVerbRunsWithItsArgumentsAndIsRefusedWhileTheDeviceIsBusy) {
    const std::string backupFile = folder.File("device.mod").string();
    const Verb verbs[] = {
        {"upload ROM to SRAM",
         [](DeviceVerbsTest& t) {
             return t.bench.transfers.UploadRom(t.ui, Pattern(7), MemoryType::Sram, RomAddress(7));
         },
         [](DeviceVerbsTest& t) { EXPECT_EQ(t.page(MemoryType::Sram, 7), Pattern(7)); }},
        {"upload ROM to FLASH",
         [](DeviceVerbsTest& t) {
             return t.bench.transfers.UploadRom(t.ui, Pattern(9), MemoryType::Flash, RomAddress(9));
         },
         [](DeviceVerbsTest& t) { EXPECT_EQ(t.page(MemoryType::Flash, 9), Pattern(9)); }},
        {"upload register set",
         [](DeviceVerbsTest& t) {
             return t.bench.transfers.UploadSr(t.ui, t.srWords(5), MemoryType::Sram,
                                               SrSetAddress(2));
         },
         [](DeviceVerbsTest& t) { EXPECT_EQ(t.word(MemoryType::Sram, SrSetAddress(2)), 5); }},
        {"download ROM",
         [](DeviceVerbsTest& t) {
             return t.bench.transfers.DownloadRom(t.ui, MemoryType::Flash, RomAddress(1),
                                                  t.downloaded);
         },
         [](DeviceVerbsTest& t) { EXPECT_EQ(t.downloaded, Pattern(1)); }},
        {"download register set",
         [](DeviceVerbsTest& t) {
             for (std::uint32_t i = 0; i < SrSetWords; ++i)
                 t.put(MemoryType::Flash, SrSetAddress(3) + i, static_cast<std::uint16_t>(i));
             return t.bench.transfers.DownloadSr(t.ui, MemoryType::Flash, SrSetAddress(3),
                                                 t.downloadedSr);
         },
         [](DeviceVerbsTest& t) { EXPECT_EQ(t.downloadedSr[9], 9); }},
        {"verify ROM",
         [](DeviceVerbsTest& t) {
             return t.bench.transfers.VerifyRom(t.ui, Pattern(1), MemoryType::Flash, RomAddress(1));
         },
         [](DeviceVerbsTest&) {}},
        {"list contents",
         [](DeviceVerbsTest& t) { return t.bench.listing.ListContents(t.ui, t.contents); },
         [](DeviceVerbsTest& t) {
             ASSERT_FALSE(t.contents.Rows().empty());
             EXPECT_EQ(t.contents.Row(0).location, (RomLocation{MemoryType::Flash, 1}));
         }},
        {"free search",
         [](DeviceVerbsTest& t) {
             const FreeRomSearch::Found found = t.bench.search.NextFreePage(t.ui, MemoryType::Sram);
             t.freePage = found.page;
             return found.result;
         },
         [](DeviceVerbsTest& t) { EXPECT_EQ(t.freePage, 0); }},
        {"wipe SRAM pages",
         [](DeviceVerbsTest& t) {
             t.putPage(MemoryType::Sram, 4, Pattern(4));
             bool wrote = false;
             return t.bench.wipe.Wipe(t.ui, {{4, "FOUR"}}, wrote);
         },
         [](DeviceVerbsTest& t) {
             EXPECT_EQ(t.word(MemoryType::Sram, RomAddress(4)), ErasedWord);
             EXPECT_EQ(t.word(MemoryType::Sram, RomAddress(4) + PageHeadWords), Pattern(4)[16]);
         }},
        {"erase sector",
         [](DeviceVerbsTest& t) {
             t.put(MemoryType::Flash, 0x20010, 0x123);
             return t.bench.flashPage.EraseSector(t.ui, {0x20000, 0x27FFF}, "SECTOR 04");
         },
         [](DeviceVerbsTest& t) {
             EXPECT_EQ(t.word(MemoryType::Flash, 0x20010), ErasedWord);
             EXPECT_EQ(t.page(MemoryType::Flash, 1), Pattern(1));
         }},
        {"check sector",
         [](DeviceVerbsTest& t) {
             return t.bench.flashPage.CheckSector(t.ui, {0x20000, 0x27FFF});
         },
         [](DeviceVerbsTest&) {}},
        {"read memory words",
         [](DeviceVerbsTest& t) {
             return ReadMemoryWords(t.bench.link, t.bench.busy, t.ui, MemoryType::Flash,
                                    RomAddress(1), 3, t.words);
         },
         [](DeviceVerbsTest& t) {
             EXPECT_EQ(t.words,
                       (std::vector<std::uint16_t>{Pattern(1)[0], Pattern(1)[1], Pattern(1)[2]}));
         }},
        {"write memory words",
         [](DeviceVerbsTest& t) {
             return WriteMemoryWords(t.bench.link, t.bench.busy, t.ui, MemoryType::Sram, 0x12345,
                                     {0x111, 0x222});
         },
         [](DeviceVerbsTest& t) { EXPECT_EQ(t.word(MemoryType::Sram, 0x12346), 0x222); }},
        {"backup",
         [&backupFile](DeviceVerbsTest& t) {
             BackupOptions options;
             options.flashSrs = options.sramSrs = false;
             return DeviceBackup(t.editor, t.bench.link, t.bench.busy, t.ui)
                 .BackupDevice(backupFile, options);
         },
         [&backupFile](DeviceVerbsTest& t) {
             EXPECT_TRUE(t.editor.IsOpen());
             EXPECT_EQ(t.editor.ModFileName, backupFile);
             EXPECT_GE(t.editor.Header.NumPages, 1);
         }},
        {"append device pages to a MOD file",
         [](DeviceVerbsTest& t) {
             LinkPageReader reader(t.bench.link, t.bench.busy, t.ui);
             t.pagesBefore = t.editor.Header.NumPages;
             return ModPageOperations(t.editor, t.ui)
                 .AppendDevicePagesToMod({{MemoryType::Flash, 1}}, reader);
         },
         [](DeviceVerbsTest& t) { EXPECT_EQ(t.editor.Header.NumPages, t.pagesBefore + 1); }},
    };
    for (const Verb& verb : verbs) {
        SCOPED_TRACE(verb.name);
        ui.events.clear();
        ui.answers.clear();
        const WorkResult result = verb.run(*this);
        EXPECT_EQ(result.outcome, Outcome::Done) << result.text;
        verb.holds(*this);
        EXPECT_FALSE(bench.busy.IsBusy());

        // The same call while other device work holds the lock: refused,
        // nothing written.
        const DeviceBusy::Hold other = bench.busy.TryAcquire();
        const int writes = sim.writeCount();
        ui.events.clear();
        EXPECT_EQ(verb.run(*this).outcome, Outcome::Refused);
        EXPECT_EQ(sim.writeCount(), writes);
    }
}

}  // namespace
