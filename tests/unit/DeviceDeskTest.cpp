/*
 * Runs whole desk operations such as upload, verify, listing, search, wipe and erase against a
 * simulated Tarvel. The fixture connects through window a and prepares the SRAM; a test then sets
 * faults or scripted answers, starts work for one window, and compares the returned WorkResult
 * with that window's events and the simulated memory. The onPendingEvents hook runs while work is
 * in progress, which lets a test start rival work or request a stop in the middle. Faults and the
 * desk's state last through a test, so steps that follow one another must reset what they changed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScriptedUi.h"
#include "SimulatedDesk.h"
#include "handler/ContentsList.h"
#include "model/TextHelpers.h"

namespace {

using Kind = ScriptedUi::Event::Kind;
using Outcome = WorkResult::Outcome;

// Words run in steps of 5 and are cut to 10 bits: with seed 1, word 0 is 1, word 1 is 6, and word
// 205 is 1026 & 0x3FF = 2. The sequence repeats only after 1024 words, so data shifted by less
// than that shows up in a comparison.
RomImage Pattern(int seed) {
    RomImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint16_t>((i * 5 + static_cast<std::size_t>(seed)) & 0x3FF);
    }
    return image;
}

// One desk on a connected simulated Tarvel, as the application builds it;
// `a` and `b` stand for two windows.
class DeviceDeskTest : public ::testing::Test, protected SimulatedDesk {
  protected:
    // The short timeouts have to be applied before Connect so that they hold from the first
    // exchange. The connection is checked with EXPECT because googletest's ASSERT macros return
    // from the function and cannot be used in a constructor.
    DeviceDeskTest() {
        settings.USBTimeOut = 40;
        settings.FLASHTimeout = 20;
        settings.ConfirmDownload = false;
        desk.ApplySettings();
        ConnectionManager::Identification found;
        EXPECT_TRUE(desk.Connect(a, found).done());
        // Every SRAM page head erased, so only what a test writes is a ROM.
        for (int page = 0; page <= MaxSramRom; ++page) {
            for (std::uint32_t i = 0; i < PageHeadWords; ++i)
                sim.setSram(RomAddress(page) + i, 0xFFFF);
        }
        // Connecting leaves events in a; with those dropped, an empty list later proves that no
        // work reported to this window.
        a.events.clear();
    }

    // Reads the simulated memory directly, not over the link, so it also works after a stop and
    // adds nothing to the device's write count.
    RomImage sramPage(int n) const {
        RomImage image{};
        for (std::uint32_t i = 0; i < RomWords; ++i) image[i] = sim.sram(RomAddress(n) + i);
        return image;
    }
    // The first four words become 1 and the rest of the head 0, which is enough for the page to
    // differ from the 0xFFFF words that the constructor wrote.
    void putRomHead(int page) {
        for (std::uint32_t i = 0; i < PageHeadWords; ++i) {
            sim.setSram(RomAddress(page) + i, i < 4 ? 0x001 : 0x000);
        }
    }

    ScriptedUi a, b;
    ContentsList contents;
};

// --- One lock, each window's own port ---------------------------------------------

TEST_F(DeviceDeskTest, WorkStartedForOneWindowReportsThereAndLocksTheOthersOut) {
    std::vector<Outcome> refused;
    // The hook calls back into the desk while the upload for b holds the lock. It may run several
    // times, and every call made from it for a has to be refused without reaching the device or
    // leaving an event in a.
    b.onPendingEvents = [&] {
        refused.push_back(desk.transfers.VerifyRom(a, Pattern(1), MemoryType::Sram, 0).outcome);
        refused.push_back(desk.listing.ListContents(a, contents).outcome);
        refused.push_back(desk.flashPage.CheckAll(a).outcome);
        refused.push_back(desk.search.NextFreePage(a, MemoryType::Sram).result.outcome);
    };
    const WorkResult result =
        desk.transfers.UploadRom(b, Pattern(1), MemoryType::Sram, RomAddress(2));

    EXPECT_EQ(result.outcome, Outcome::Done);
    EXPECT_EQ(sramPage(2), Pattern(1));
    EXPECT_EQ(b.confirmations(), std::vector<std::string>{"Program Current ROM?"});
    EXPECT_EQ(b.statuses().back(), "PROGRAMMING DONE");
    // Without this check the loop below would pass even if the hook had never run.
    ASSERT_FALSE(refused.empty());
    for (Outcome o : refused) EXPECT_EQ(o, Outcome::Refused);
    EXPECT_TRUE(a.events.empty());
    EXPECT_FALSE(desk.busy.IsBusy());
}

TEST_F(DeviceDeskTest, TheLinksErrorBoxesGoToTheWindowWhoseWorkRuns) {
    sim.faults().failCall["Write"] = FT_INSUFFICIENT_RESOURCES;
    desk.link.transport.SetShowFtErrors(true);
    desk.transfers.VerifySr(b, {}, MemoryType::Sram, SrSetAddress(0));
    EXPECT_TRUE(a.errors().empty());
    ASSERT_FALSE(b.errors().empty());
    // rfind with position 0 can match only at the start, so this tests that the text begins with
    // FT_Write.
    EXPECT_EQ(b.errors().front().rfind("FT_Write", 0), 0u);
}

// --- Stop ---------------------------------------------------------------------------

TEST_F(DeviceDeskTest, StopEndsUploadListingAndCheckAtTheNextStep) {
    // With 256-word blocks, a stop at the second step leaves exactly 512 new words, the limit used
    // in the comparison at the end.
    settings.Blocksize = 256;
    desk.ApplySettings();
    desk.flashPage.ShowFlashType(MakeFlashTypeReport(0x22C4));
    putRomHead(0);
    putRomHead(1);
    // Only the head of this page was set to a known value, so the unwritten part is compared with
    // a copy taken before the upload.
    const RomImage before = sramPage(5);

    struct Case {
        const char* name;
        std::function<WorkResult()> run;
    };
    const Case cases[] = {
        {"upload",
         [&] { return desk.transfers.UploadRom(b, Pattern(3), MemoryType::Sram, RomAddress(5)); }},
        {"listing", [&] { return desk.listing.ListContents(b, contents); }},
        {"FLASH check", [&] { return desk.flashPage.CheckAll(b); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The runners hold b by reference, so assigning a new object keeps them valid while it
        // drops the events, the hook and the stop request of the case before.
        b = ScriptedUi{};
        int steps = 0;
        b.onPendingEvents = [&] {
            if (++steps == 2) b.stop = true;
        };
        const WorkResult result = c.run();
        EXPECT_EQ(result.outcome, Outcome::Stopped);
        EXPECT_EQ(b.statuses().back(), "STOPPED");
        EXPECT_FALSE(desk.busy.IsBusy());
        EXPECT_LE(steps, 3);  // the stop's step, and the listing's closing repaint
        EXPECT_TRUE(b.errors().empty());
        EXPECT_TRUE(b.warnings().empty());
    }
    // The two blocks written before the stop stay written, nothing after them.
    const RomImage after = sramPage(5);
    for (std::size_t i = 0; i < RomWords; ++i) {
        ASSERT_EQ(after[i], i < 512 ? Pattern(3)[i] : before[i]) << i;
    }
    // The listing keeps the two pages it read; the check left no result.
    EXPECT_EQ(contents.Count(), 0u);  // FLASH pages come first: none of them holds a ROM
    // A check that was stopped must not leave a sector marked as erased, since the user could rely
    // on it.
    for (const std::string& line : desk.flashPage.Lines) {
        EXPECT_EQ(line.find("ERASED"), std::string::npos) << line;
    }
}

// --- A device that goes away or stops answering -----------------------------------

TEST_F(DeviceDeskTest, UnpluggingMidUploadShowsOneMessageAndFails) {
    struct Case {
        MemoryType memory;
        int writesBeforeUnplug;  // into the writing (SRAM) or the programming (FLASH)
    };
    for (const Case c : {Case{MemoryType::Sram, 10}, Case{MemoryType::Flash, 20}}) {
        const MemoryType memory = c.memory;
        SCOPED_TRACE(memory == MemoryType::Sram ? "SRAM" : "FLASH");
        ConnectionManager::Identification found;
        // The limit of the case before has already been passed, so it must be switched off with -1
        // before the device can connect again.
        sim.faults().unplugAfterWrites = -1;
        desk.Disconnect(a);
        ASSERT_TRUE(desk.Connect(a, found).done());
        b = ScriptedUi{};
        // The limit is a total since the simulation began, and connecting writes too. It is
        // therefore taken from writeCount() after Connect, so that 10 or 20 writes of the upload
        // itself get through.
        sim.faults().unplugAfterWrites = sim.writeCount() + c.writesBeforeUnplug;
        const WorkResult result = desk.transfers.UploadRom(b, Pattern(4), memory, RomAddress(7));
        EXPECT_EQ(result.outcome, Outcome::Failed);
        // Calls that fail after the first loss must not add boxes of their own.
        ASSERT_EQ(b.errors().size(), 1u);
        EXPECT_EQ(b.errors()[0].rfind("Tarvel connection lost: ", 0), 0u) << b.errors()[0];
        EXPECT_TRUE(b.warnings().empty());
        for (const std::string& status : b.statuses())
            EXPECT_EQ(status.find("DONE"), std::string::npos);
        EXPECT_FALSE(desk.link.connection.Connected);
        EXPECT_FALSE(desk.busy.IsBusy());
    }
    // Plugged in again, the same desk connects without a restart.
    sim.faults().unplugAfterWrites = -1;
    ConnectionManager::Identification found;
    EXPECT_TRUE(desk.Connect(a, found).done());
    EXPECT_TRUE(desk.link.connection.Connected);
    const WorkResult again =
        desk.transfers.UploadRom(b, Pattern(4), MemoryType::Sram, RomAddress(7));
    EXPECT_TRUE(again.done()) << again.text << " " << (b.errors().empty() ? "" : b.errors().back());
}

TEST_F(DeviceDeskTest, AScanOfASilentDeviceEndsAtTheFirstPageWithOneWarning) {
    // A page head is present, so the empty list at the end comes from the silence and not from
    // empty memory.
    putRomHead(0);
    sim.faults().silent = true;
    struct Case {
        const char* name;
        std::function<WorkResult()> run;
    };
    const Case cases[] = {
        {"free search",
         [&] {
             // A page that gave no answer must not be offered as free, because the user could then
             // write over a ROM.
             const FreeRomSearch::Found found = desk.search.NextFreePage(b, MemoryType::Sram);
             EXPECT_FALSE(found.page);
             return found.result;
         }},
        {"listing", [&] { return desk.listing.ListContents(b, contents); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b = ScriptedUi{};
        // The limit checked below is 10 * 40 = 400 ms. If each of the 64 SRAM pages waited for
        // just one timeout, the scan would take 2560 ms.
        const long startMs = clock.elapsedMs();
        EXPECT_EQ(c.run().outcome, Outcome::Failed);
        ASSERT_EQ(b.warnings().size(), 1u);
        EXPECT_EQ(b.warnings()[0].rfind("The Tarvel stopped answering at $", 0), 0u);
        // The access bracket's pin reads and one page head time out, not every page.
        EXPECT_LT(clock.elapsedMs() - startMs, 10 * settings.USBTimeOut);
    }
    EXPECT_EQ(contents.Count(), 0u);
}

TEST_F(DeviceDeskTest, SilenceNeverVerifiesAndAWipeThatDidNotTakeIsNoDone) {
    // A set of zeros against a device that answers nothing.
    sim.faults().silent = true;
    // A word read gives 0 when nothing answers, so a set of zeros would match a silent device if
    // the verify looked only at the values.
    EXPECT_EQ(desk.transfers.VerifySr(b, {}, MemoryType::Sram, SrSetAddress(1)).outcome,
              Outcome::Failed);
    // The device is named as the cause; no word was compared.
    EXPECT_EQ(b.warnings(), std::vector<std::string>{"The Tarvel stopped answering at $FFF40"});
    EXPECT_EQ(b.statuses().back(), "VERIFY FAILED");

    sim.faults().silent = false;
    putRomHead(4);
    // Writes land but replies are lost: the read that gates SRAM writes fails first.
    desk.link.protocol.ReadBlock(MemoryType::Sram, 0, 1);
    // The read just above replaces a timed-out block status, which would hold back SRAM writes by
    // itself. It also writes to the device, so the limit is counted after it and lies one write
    // further on.
    sim.faults().failAfterWrites = sim.writeCount() + 1;
    b = ScriptedUi{};
    bool wrote = false;
    const WorkResult wipe = desk.wipe.Wipe(b, {{4, "NAME"}}, wrote);
    // The flag is set although the wipe failed, so a failure does not mean that the memory is
    // unchanged.
    EXPECT_TRUE(wrote);
    EXPECT_EQ(wipe.outcome, Outcome::Failed);
    EXPECT_EQ(b.warnings(), std::vector<std::string>{"SRAM was not wiped"});
    EXPECT_EQ(b.last(Kind::Warning)->detail, "Pages not wiped: SR-004");
    EXPECT_NE(b.statuses().back(), "DONE");
}

// --- Questions whose Yes destroys data start on No ---------------------------------

TEST_F(DeviceDeskTest, DestructiveQuestionsDefaultToNoAndNameTheirTarget) {
    desk.flashPage.ShowFlashType(MakeFlashTypeReport(0x22C4));
    struct Case {
        const char* question;
        std::function<void()> ask;
        const char* detailPart;
    };
    const Case cases[] = {
        {"Program Current ROM?",
         [&] { desk.transfers.UploadRom(b, Pattern(5), MemoryType::Flash, RomAddress(5)); },
         "FL-005 at $05000"},
        {"Program Current ROM?",
         [&] {
             desk.transfers.UploadRom(b, Pattern(5), MemoryType::Sram, RomAddress(7), "maths.rom");
         },
         "maths.rom to SR-007 at $07000"},
        {"Program Current SR?",
         [&] { desk.transfers.UploadSr(b, {}, MemoryType::Sram, SrSetAddress(2)); }, "$FFF80"},
        {"Program Current SR?",
         [&] { desk.transfers.UploadSr(b, {}, MemoryType::Flash, SrSetAddress(1), "set.sr"); },
         "set.sr to FLASH register set 1 ($FFF40 to $FFF7F)"},
        {"Auto Program Tarvel?",
         [&] {
             desk.transfers.UploadMod(
                 b, [](UiPort&) { return WorkResult::Done(); }, "three.mod");
         },
         "three.mod"},
        {"Erase 00000-07FFF  SECTOR 00   ROM  00- 07?",
         [&] {
             desk.flashPage.EraseSector(b, {0x00000, 0x07FFF}, desk.flashPage.Lines[0]);
         },
         "$00000 to $07FFF"},
        {"Erase All FLASH? This may take 30 seconds!", [&] { desk.flashPage.EraseAll(b); },
         "Every ROM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        b = ScriptedUi{};
        b.answers = {false};
        c.ask();
        const ScriptedUi::Event* question = b.last(Kind::Confirm);
        ASSERT_NE(question, nullptr);
        // Only the first 12 characters are compared. That is "Program Curr" for the ROM and the
        // register set questions alike, so it is the detail part that tells those cases apart.
        EXPECT_EQ(question->text.substr(0, 12), std::string(c.question).substr(0, 12));
        EXPECT_EQ(question->defaultAnswer, UiPort::Default::No);
        EXPECT_NE(question->detail.find(c.detailPart), std::string::npos) << question->detail;
    }
    // A FLASH page that is not erased is refused with the sector to erase.
    sim.setFlash(RomAddress(5) + 0x123, 0x042);
    // The changed word is at $05000 + $123 = $05123, the address the warning must name. The
    // refusal comes before any question, so no confirmation is expected.
    b = ScriptedUi{};
    desk.transfers.UploadRom(b, Pattern(5), MemoryType::Flash, RomAddress(5));
    EXPECT_TRUE(b.confirmations().empty());
    ASSERT_NE(b.last(Kind::Warning), nullptr);
    EXPECT_EQ(b.last(Kind::Warning)->text, "FLASH is not empty");
    EXPECT_EQ(b.last(Kind::Warning)->detail,
              "FL-005 holds data at $05123. Erase SECTOR 00 ($00000 to $07FFF) first; every ROM "
              "in that sector is erased with it.");
    sim.setFlash(RomAddress(5) + 0x123, ErasedWord);
    // Two Enters never erase the chip: the second question starts on No too.
    sim.setFlash(0, 0x123);
    b = ScriptedUi{};
    // The first question gets Yes and the second No. The word just set at address 0 would read as
    // erased if the chip had been erased after the first answer.
    b.answers = {true, false};
    desk.flashPage.EraseAll(b);
    ASSERT_EQ(b.confirmations().size(), 2u);
    EXPECT_EQ(b.last(Kind::Confirm)->defaultAnswer, UiPort::Default::No);
    EXPECT_EQ(sim.flash(0), 0x123);
}

}  // namespace
