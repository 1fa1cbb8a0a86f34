/*
 * Runs a FlashPage against a simulated device and checks what it leaves behind: its own lines and
 * labels, the events recorded by the scripted user interface, and the words in simulated flash.
 * PageHost reads the chip type before a test starts, since the sector lines that checks and erases
 * work on come from that read. A test then selects a line through ItemIndex, programs words or
 * switches on a fault, runs an action and compares the results. Actions share one busy lock, which
 * the last test holds itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentsSimLink.h"
#include "device/FlashSectorMap.h"
#include "device/FlashType.h"
#include "handler/FlashPage.h"
#include "model/TextHelpers.h"

namespace {

using contentstest::SimLink;

// The link and the lock come from the SimLink base, which is complete before page is built from
// them. The constructor body runs last, so ReadFlashType can use the finished page, and the events
// it caused are dropped so that a test sees only its own.
struct PageHost : SimLink {
    explicit PageHost(SimConfig config = {}) : SimLink(std::move(config)) {
        link.protocol.SetBlocksize(1024);
        page.ReadFlashType();
        ui.events.clear();
    }

    // The map line with a result from character 50 on.
    static std::string Marked(const std::string& line, const std::string& result) {
        // The resize pads a short line with spaces and cuts a longer one, so the result starts at
        // kResultColumn either way and an earlier result is dropped.
        std::string text = line;
        text.resize(FlashPage::kResultColumn, ' ');
        return text + result;
    }

    FlashPage page{link, busy};
};

TEST(FlashPageType, TheChipsIdChoosesTheSectorMapAndLabel) {
    struct Case {
        FlashBoot boot;
        const char* label;
        const char* lastLine;
    };
    const Case cases[] = {
        {FlashBoot::Top, "Type: 22C4 Top Boot Block", "FE000-FFFFF  SECTOR 34   ROM 254 + SR's"},
        {FlashBoot::Bottom, "Type: 2249 Bottom Boot Block",
         "F8000-FFFFF  SECTOR 34   ROM 248-254 + SR's"},
    };
    for (const Case& c : cases) {
        SimConfig config;
        config.flash = c.boot;
        PageHost s(config);
        EXPECT_EQ(s.page.TypeLabel, c.label);
        ASSERT_EQ(s.page.Lines.size(), kSectorCount);
        EXPECT_EQ(s.page.Lines.back(), c.lastLine);
    }

    // A chip that does not answer leaves the earlier lines but the first.
    SimConfig absent;
    absent.flash = FlashBoot::Absent;
    PageHost s(absent);
    // Two recognisable lines stand in for the full map, so the comparison shows that just the
    // first is overwritten and nothing is added or cleared.
    s.page.Lines = {"00000-07FFF  SECTOR 00   ROM  00- 07", "08000-0FFFF  SECTOR 01   ROM  08- 15"};
    s.page.ReadFlashType();
    EXPECT_EQ(s.page.TypeLabel, "Type: 0000 Error in Device Type");
    EXPECT_EQ(s.page.Lines,
              (std::vector<std::string>{"Error", "08000-0FFFF  SECTOR 01   ROM  08- 15"}));
}

TEST(FlashPageType, ReadTypeWarnsWhenTheHandleNoLongerAnswers) {
    PageHost s;
    s.page.Lines.clear();
    // The read fails at the queue status call, so the page warns and stops there: no status text
    // and no sector lines appear.
    s.sim.faults().failCall["GetQueueStatus"] = FT_IO_ERROR;
    s.page.ReadTypes(s.ui);
    EXPECT_EQ(s.ui.warnings(), std::vector<std::string>{"Tarv NOT CONNECTED"});
    EXPECT_TRUE(s.ui.statuses().empty());
    EXPECT_TRUE(s.page.Lines.empty());

    s.sim.faults().failCall.clear();
    // Lines and SramLabel are both empty at this point, so finding them filled shows that one
    // ReadTypes call fetches the chip type and the SRAM size.
    s.page.SramLabel.clear();
    s.link.transport.SetUsbOpen(true);
    s.page.ReadTypes(s.ui);
    EXPECT_EQ(s.page.Lines.size(), kSectorCount);
    EXPECT_FALSE(s.page.SramLabel.empty());
}

TEST(FlashPageType, ActivatingThePageRereadsTypeAndSizeOnlyWhenConnected) {
    PageHost s;
    s.page.Lines.clear();
    s.link.connection.Connected = false;
    s.page.PageActivated(s.ui);
    EXPECT_TRUE(s.page.Lines.empty());

    s.link.connection.Connected = true;
    s.page.SramLabel.clear();
    s.page.PageActivated(s.ui);
    EXPECT_EQ(s.page.Lines.size(), kSectorCount);
    EXPECT_FALSE(s.page.SramLabel.empty());
}

// Reading the whole chip is slow on the simulated device, so only the first
// run reads every word; the second finds a word at each sector's start.
TEST(FlashPageCheck, CheckAllMarksEveryLineAndReplacesEarlierResults) {
    PageHost s;
    const auto map = FlashSectorLines(s.link.connection.FlashType);
    s.page.CheckAll(s.ui);
    ASSERT_EQ(s.page.Lines.size(), kSectorCount);
    for (std::size_t i = 0; i < kSectorCount; ++i) {
        EXPECT_EQ(s.page.Lines[i], PageHost::Marked(map[i], "ERASED")) << i;
    }
    EXPECT_EQ(s.page.ItemIndex, static_cast<int>(kSectorCount) - 1);

    for (const FlashSector& sector : FlashSectors(s.link.connection.FlashType)) {
        s.sim.setFlash(sector.start, 0x0000);
    }
    s.page.CheckAll(s.ui);
    for (std::size_t i = 0; i < kSectorCount; ++i) {
        // A map line begins with the sector's start address in five digits, as in FE000-FFFFF, and
        // that is also where the programmed word sits.
        const std::string first = map[i].substr(0, 5);
        EXPECT_EQ(s.page.Lines[i], PageHost::Marked(map[i], "NOT ERASED @ $" + first)) << i;
    }
    // Each run ends on its result, never on the busy text.
    EXPECT_EQ(s.ui.statuses(), (std::vector<std::string>{"CHECKING SECTOR", "ALL ERASED",
                                                         "CHECKING SECTOR", "NOT ERASED"}));
}

TEST(FlashPageCheck, AProgrammedWordAtASectorsLastAddressIsFound) {
    PageHost s;
    s.sim.setFlash(0xFDFFF, 0x0123);  // last word of sector 33

    // Sector 33 must be read to its very last word to find the address, while sector 32 shows that
    // the word is not charged to the sector before it.
    s.page.ItemIndex = 33;
    s.page.CheckSelectedSector(s.ui);
    s.page.ItemIndex = 32;
    s.page.CheckSelectedSector(s.ui);
    EXPECT_EQ(s.ui.statuses(), (std::vector<std::string>{"CHECKING SECTOR", "NOT ERASED @ $FDFFF",
                                                         "CHECKING SECTOR", "SECTOR ERASED"}));

    // A line carrying a result still names its sector.
    s.page.Lines[33] = PageHost::Marked(s.page.Lines[33].c_str(), "ERASED");
    s.page.ItemIndex = 33;
    s.page.CheckSelectedSector(s.ui);
    EXPECT_EQ(s.ui.statuses().back(), "NOT ERASED @ $FDFFF");
}

TEST(FlashPageCheck, ASilentDeviceIsNeverReportedErased) {
    PageHost s;
    s.page.ItemIndex = 32;
    s.page.CheckSelectedSector(s.ui);  // a good read leaves an erased chunk behind
    s.sim.faults().silent = true;
    s.page.CheckSelectedSector(s.ui);
    // Nor as not erased: the device is named as the cause, once.
    EXPECT_EQ(s.ui.statuses(), (std::vector<std::string>{"CHECKING SECTOR", "SECTOR ERASED",
                                                         "CHECKING SECTOR", "CHECK FAILED"}));
    EXPECT_EQ(s.ui.warnings(), std::vector<std::string>{"The Tarvel stopped answering at $FC000"});

    s.ui.events.clear();
    s.page.CheckAll(s.ui);
    // CheckAll gives up at the first unanswered read, so there is one warning and not one for each
    // sector.
    EXPECT_EQ(s.ui.warnings(), std::vector<std::string>{"The Tarvel stopped answering at $00000"});
    EXPECT_EQ(s.page.Lines[0].substr(FlashPage::kResultColumn), "NO ANSWER");
    EXPECT_EQ(s.page.Lines[1].size(), FlashPage::kResultColumn);  // not reached: no result
}

TEST(FlashPageCheck, ReadsStopAtTheSectorsEnd) {
    // A block size that does not divide the sector: the last chunk is cut at
    // the sector's end, so a word of the next sector is never reported.
    PageHost s;
    s.link.protocol.SetBlocksize(1000);
    // A last chunk that ran past FDFFF would pick up this word and report sector 33 as not erased
    // at FE000.
    s.sim.setFlash(0xFE000, 0x0000);  // first word of sector 34
    s.page.ItemIndex = 33;
    s.page.CheckSelectedSector(s.ui);
    EXPECT_EQ(s.ui.statuses().back(), "SECTOR ERASED");
}

TEST(FlashPageCheck, WithoutAUsableLineNothingIsChecked) {
    PageHost s;
    s.page.ItemIndex = -1;
    s.page.CheckSelectedSector(s.ui);
    // A chip of unknown type: its line says so and the earlier lines are
    // stale, so none of them names a sector any more.
    s.page.ShowFlashType(MakeFlashTypeReport(0x1234));
    ASSERT_EQ(s.page.Lines.front(), "Error");
    const std::vector<std::string> shown = s.page.Lines;
    for (int line : {0, 1, 34}) {
        s.page.ItemIndex = line;
        s.page.CheckSelectedSector(s.ui);
    }
    const WorkResult all = s.page.CheckAll(s.ui);
    // Check All on an unknown chip checked nothing, and says so.
    EXPECT_EQ(all.outcome, WorkResult::Outcome::Failed);
    // The single status comes from CheckAll; the four calls for a selected sector stayed silent.
    EXPECT_EQ(s.ui.statuses(), std::vector<std::string>{"CHECK FAILED"});
    EXPECT_EQ(s.page.Lines, shown);
}

// --- Erasing ---------------------------------------------------------------------

TEST(FlashPageErase, ASectorLineErasesExactlyThatSector) {
    struct Case {
        FlashBoot boot;
        int line;
        std::uint32_t first, last;
    };
    const Case cases[] = {
        // Top boot: the top sector holds ROM 254 and the settings registers.
        {FlashBoot::Top, 34, 0xFE000, 0xFFFFF},
        {FlashBoot::Bottom, 0, 0x00000, 0x01FFF},
        {FlashBoot::Bottom, 2, 0x03000, 0x03FFF},
    };
    for (const Case& c : cases) {
        SimConfig config;
        config.flash = c.boot;
        PageHost s(config);
        // FFF00 lies in the top sector of a top boot chip, FE000-FFFFF, so that erase must clear
        // it. The two bottom boot cases must leave it programmed.
        const std::uint32_t programmed[] = {c.first, c.last, 0xFFF00};
        for (std::uint32_t a : programmed) s.sim.setFlash(a, 0x0000);
        const std::uint32_t below = (c.first - 1) & AddressMask;
        const std::uint32_t above = (c.last + 1) & AddressMask;
        s.sim.setFlash(below, 0x0000);
        s.sim.setFlash(above, 0x0000);

        s.page.ItemIndex = c.line;
        s.page.EraseSelectedSector(s.ui);

        const std::string line = s.page.Lines[static_cast<std::size_t>(c.line)];
        // No answer is scripted here and the erase still runs, so an unscripted question counts as
        // yes.
        EXPECT_EQ(s.ui.confirmations(), std::vector<std::string>{"Erase " + line + "?"});
        EXPECT_EQ(s.ui.statuses(), (std::vector<std::string>{"ERASING SECTOR", "ERASING DONE"}));
        EXPECT_EQ(s.sim.flash(c.first), ErasedWord) << line;
        EXPECT_EQ(s.sim.flash(c.last), ErasedWord) << line;
        EXPECT_EQ(s.sim.flash(0xFFF00), c.last == 0xFFFFF ? ErasedWord : 0x0000) << line;
        if (c.first != 0) {
            EXPECT_EQ(s.sim.flash(below), 0x0000) << line;
        }
        EXPECT_EQ(s.sim.flash(above), 0x0000) << line;
    }
}

TEST(FlashPageErase, NoAnswerOrNoSectorErasesNothing) {
    PageHost s;
    s.sim.setFlash(0x00010, 0x0000);
    s.page.ItemIndex = 0;
    s.ui.answers = {false};
    s.page.EraseSelectedSector(s.ui);
    s.page.ItemIndex = -1;
    s.page.EraseSelectedSector(s.ui);
    s.page.ShowFlashType(MakeFlashTypeReport(0x1234));
    for (int line : {0, 1}) {
        s.page.ItemIndex = line;
        s.page.EraseSelectedSector(s.ui);
    }

    // The one question belongs to the refused erase. Without a selected line or a known chip type
    // the page does not even ask.
    EXPECT_EQ(s.ui.confirmations().size(), 1u);
    EXPECT_TRUE(s.ui.statuses().empty());
    EXPECT_EQ(s.sim.flash(0x00010), 0x0000);
}

TEST(FlashPageErase, EraseAllNeedsTwoYesAnswers) {
    const std::vector<std::string> questions = {"Erase All FLASH? This may take 30 seconds!",
                                                "DO YOU REALLY WANT TO ERASE ALL FLASH?"};
    {
        PageHost s;
        s.sim.setFlash(0x12345, 0x0000);
        s.ui.answers = {true, false};
        s.page.EraseAll(s.ui);
        EXPECT_EQ(s.ui.confirmations(), questions);
        EXPECT_TRUE(s.ui.statuses().empty());
        EXPECT_EQ(s.sim.flash(0x12345), 0x0000);

        s.ui.answers = {false};
        s.page.EraseAll(s.ui);
        // Two questions from the first attempt plus one now: a no to the first question ends the
        // action before the second is asked.
        EXPECT_EQ(s.ui.confirmations().size(), 3u);
        EXPECT_EQ(s.sim.flash(0x12345), 0x0000);
    }
    {
        PageHost s;
        s.sim.setFlash(0x12345, 0x0000);
        s.sim.setFlash(0xFFFFF, 0x0000);
        s.page.EraseAll(s.ui);
        EXPECT_EQ(s.ui.confirmations(), questions);
        EXPECT_EQ(s.ui.statuses(), (std::vector<std::string>{"ERASING ALL FLASH", "ERASING DONE"}));
        EXPECT_EQ(s.sim.flash(0x12345), ErasedWord);
        EXPECT_EQ(s.sim.flash(0xFFFFF), ErasedWord);
    }
}

TEST(FlashPageErase, ATimeOutShowsEraseErrorAndTheOperationOnce) {
    struct Case {
        WorkResult (FlashPage::*action)(UiPort&);
        const char* running;
        const char* error;
    };
    const Case cases[] = {
        {&FlashPage::EraseSelectedSector, "ERASING SECTOR", "Erase Sector  - Time Out..."},
        {&FlashPage::EraseAll, "ERASING ALL FLASH", "Erase All  - Time Out..."},
    };
    for (const Case& c : cases) {
        PageHost s;
        // Both limits are set low because stuckBusy keeps an erase from finishing, so each case
        // lasts until its limit is reached.
        s.link.flash.SetSectorTimeout(20);
        s.link.flash.SetEraseAllTimeout(20);
        s.sim.faults().stuckBusy = true;
        s.page.ItemIndex = 5;
        (s.page.*c.action)(s.ui);
        EXPECT_EQ(s.ui.statuses(), (std::vector<std::string>{c.running, "ERASE ERROR"}));
        EXPECT_EQ(s.ui.errors(), std::vector<std::string>{c.error});
        // The status reads ok again after the failure, so a time-out does not linger and block a
        // later operation.
        EXPECT_EQ(s.link.flash.FlashStatus(), FlashOperations::kFlashOk);
    }
}

TEST(FlashPage, ASecondActionWhileOneRunsDoesNothing) {
    PageHost s;
    s.page.ItemIndex = 0;
    // The hold needs a named variable: it keeps the device busy until the test ends, whereas a
    // temporary would be gone after this statement.
    const DeviceBusy::Hold running = s.busy.TryAcquire();
    const int before = s.sim.writeCount();
    s.page.EraseSelectedSector(s.ui);
    s.page.EraseAll(s.ui);
    s.page.CheckSelectedSector(s.ui);
    s.page.CheckAll(s.ui);
    s.page.ResetFlash(s.ui);
    s.page.ReadTypes(s.ui);
    // The refused calls return silently: nothing is written to the device, and neither a question
    // nor a warning is shown.
    EXPECT_EQ(s.sim.writeCount(), before);
    EXPECT_TRUE(s.ui.events.empty());
}

}  // namespace
