/*
 * Runs the upload, download and verify workflows against a simulated device and checks what the
 * user is shown as well as what ends up in memory. Each test picks a memory, a tab and a number
 * through the handler, sets contents or faults in the simulator, and starts a workflow, mostly
 * through the top bar. The scripted UI answers the questions and records status texts, progress,
 * warnings and reports in one ordered event list, which the fixture's helpers search. Device
 * contents are read straight from the simulator, so a broken transfer cannot hide its own error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "ScriptedUi.h"
#include "SimulatedDesk.h"
#include "handler/MainWindowModel.h"
#include "model/TextHelpers.h"

namespace {

using Kind = ScriptedUi::Event::Kind;

// A ScriptedUi that can run something while a workflow lets pending events
// through, as a click arriving in the middle of a transfer would.
class ClickingUi : public ScriptedUi {
  public:
    void processPendingEvents() override {
        ScriptedUi::processPendingEvents();
        // The callback is moved out before it runs. It therefore fires once, even if the code it
        // starts lets pending events through again, and it stays alive while it runs.
        if (onPending) std::exchange(onPending, nullptr)();
    }
    std::function<void()> onPending;
};

// Seven is odd, so the low ten bits run through all 1024 values before repeating. Seeds that
// differ modulo 1024 give images that differ in every word, which makes a leftover of another
// pattern visible.
RomImage Pattern(int seed) {
    RomImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint16_t>((i * 7 + static_cast<std::size_t>(seed)) & 0x3FF);
    }
    return image;
}

class TransferTest : public ::testing::Test, protected SimulatedDesk {
  protected:
    TransferTest() {
        settings.USBTimeOut = 40;
        settings.FLASHTimeout = 20;
        // Changed settings are handed to the desk by this call, here before the connection is made
        // with the short time-outs.
        desk.ApplySettings();
        handler.BindUi(ui);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // connection is recorded and setup goes on.
        EXPECT_TRUE(link.manager.ConnectAndIdentify().connected);
        handler.InitState();
        tree.BuildSrTree();
        // The hook is set to a counter, so a test can tell whether a workflow got as far as
        // calling it.
        desk.transfers.AfterRomUpload = [this](UiPort&) { ++autoFinds; };
        // Drops what connecting and building the tree reported; tests expect exact event lists.
        ui.events.clear();
    }

    void setBlocksize(int words) {
        settings.Blocksize = words;
        desk.ApplySettings();
    }
    // The ROM tab with memory and ROM number n in the top bar.
    void targetRom(MemoryType memory, int n) {
        // The tab is chosen before the number because the same text field takes a ROM number here
        // and a register set number in targetSrSet.
        handler.SelectMemory(memory);
        handler.ShowPage(HandlerPage::Rom);
        handler.RomNumberTextChanged(DecStr(n));
        // Clearing comes last, so events caused by the selection itself do not count towards the
        // workflow under test.
        ui.events.clear();
        ui.pendingEventCalls = 0;
    }
    void targetSrSet(MemoryType memory, int k) {
        handler.SelectMemory(memory);
        handler.ShowPage(HandlerPage::Sr);
        handler.RomNumberTextChanged(DecStr(k));
        ui.events.clear();
    }
    std::uint16_t device(MemoryType memory, std::uint32_t address) const {
        return memory == MemoryType::Sram ? sim.sram(address) : sim.flash(address);
    }
    RomImage devicePage(MemoryType memory, int n) const {
        RomImage image{};
        for (std::uint32_t i = 0; i < RomWords; ++i) image[i] = device(memory, RomAddress(n) + i);
        return image;
    }
    void fillSram(int n, const RomImage& image) {
        for (std::uint32_t i = 0; i < RomWords; ++i) sim.setSram(RomAddress(n) + i, image[i]);
    }
    // The status panel's text when the first warning was shown.
    std::string statusAtFirstWarning() const {
        // Stays empty if a warning came before any status text, which is distinct from the "(no
        // warning)" result below.
        std::string status;
        for (const auto& e : ui.events) {
            if (e.kind == Kind::Warning) return status;
            if (e.kind == Kind::Status) status = e.text;
        }
        return "(no warning)";
    }
    // Takes the first progress event that follows the given status text. The result is -1 if the
    // text never appeared or no progress came after it.
    int progressMaximumAfter(const std::string& status) const {
        bool seen = false;
        for (const auto& e : ui.events) {
            if (e.kind == Kind::Status && e.text == status) seen = true;
            if (seen && e.kind == Kind::Progress) return e.maximum;
        }
        return -1;
    }
    // Steps of the progress bar between two status texts.
    int progressStepsBetween(const std::string& from, const std::string& to) const {
        // Counting starts at the first text and ends at the next occurrence of the second. If
        // either is missing in that order the result is -1, which cannot be mistaken for zero
        // steps.
        bool inside = false;
        int steps = 0;
        for (const auto& e : ui.events) {
            if (e.kind == Kind::Status && e.text == from) inside = true;
            if (e.kind == Kind::Status && e.text == to && inside) return steps;
            // Position 0 opens or resets the bar and is not a step.
            if (inside && e.kind == Kind::Progress && e.position > 0) ++steps;
        }
        return -1;
    }
    // Searches from the back for the final progress event: a finished workflow must leave the bar
    // at 0 of 100. The ASSERT leaves only this helper, not the calling test.
    void expectClosedProgress() const {
        const auto last = std::find_if(ui.events.rbegin(), ui.events.rend(),
                                       [](const auto& e) { return e.kind == Kind::Progress; });
        ASSERT_NE(last, ui.events.rend());
        EXPECT_EQ(last->position, 0);
        EXPECT_EQ(last->maximum, 100);
    }

    // Declared ahead of the model, so it is destroyed after the model whose handler it is bound
    // to.
    ClickingUi ui;
    // The references to handler, tree and top bar below reach into this object. Members are
    // initialised in declaration order, so it has to stay above them.
    MainWindowModel model{desk};
    DeviceLink& link = desk.link;
    DeviceBusy& busy = desk.busy;
    RomHandler& handler = model.handler;
    SrTree& tree = model.handler.Tree;
    TopBarTransfers& transfer = model.topBar;
    int autoFinds = 0;
};

// --- ROM upload ---------------------------------------------------------------

TEST_F(TransferTest, RomUploadToSramAsksOnceWritesVerifiesAndSearchesOn) {
    handler.CurrentRom = Pattern(1);
    targetRom(MemoryType::Sram, 5);
    transfer.Upload(ui);
    EXPECT_EQ(ui.confirmations(), std::vector<std::string>{"Program Current ROM?"});
    EXPECT_TRUE(ui.warnings().empty());
    EXPECT_TRUE(ui.errors().empty());
    EXPECT_EQ(devicePage(MemoryType::Sram, 5), handler.CurrentRom);
    // The complete list also shows that an SRAM page gets no empty check, unlike a FLASH page.
    EXPECT_EQ(ui.statuses(), (std::vector<std::string>{"PROGRAMMING ROM", "VERIFY BUSY",
                                                       "VERIFY DONE", "PROGRAMMING DONE"}));
    EXPECT_EQ(autoFinds, 1);
    expectClosedProgress();
    EXPECT_FALSE(busy.IsBusy());
}

TEST_F(TransferTest, PagesMoveInBlocksOfTheBlocksize) {
    struct Case {
        int blocksize;
        int blocks;
    };
    // 1000 does not divide 4096: a short fifth block still carries the last 96 words.
    for (const Case c : {Case{1024, 4}, Case{256, 16}, Case{1000, 5}}) {
        SCOPED_TRACE(c.blocksize);
        setBlocksize(c.blocksize);
        // A different seed for each pass, so data left on the page by the pass before cannot
        // satisfy the comparison.
        handler.CurrentRom = Pattern(c.blocksize);
        targetRom(MemoryType::Sram, 9);
        transfer.Upload(ui);
        EXPECT_EQ(devicePage(MemoryType::Sram, 9), handler.CurrentRom);
        // The bar counts blocks, not words: 4096 words make 4 steps at 1024, 16 at 256 and 5 at
        // 1000.
        EXPECT_EQ(progressMaximumAfter("PROGRAMMING ROM"), c.blocks);
        EXPECT_EQ(progressStepsBetween("PROGRAMMING ROM", "VERIFY BUSY"), c.blocks);
        EXPECT_EQ(progressStepsBetween("VERIFY BUSY", "VERIFY DONE"), c.blocks);
        EXPECT_EQ(ui.pendingEventCalls, 2 * c.blocks);  // between blocks, writing and verifying

        ui.events.clear();
        ui.pendingEventCalls = 0;
        // Blanks the PC copy, so the match after the download can only come from the device.
        handler.CurrentRom = RomImage{};
        transfer.Download(ui);
        EXPECT_EQ(handler.CurrentRom, Pattern(c.blocksize));
        EXPECT_EQ(progressStepsBetween("DOWNLOADING ROM", "VERIFY BUSY"), c.blocks);
    }
}

TEST_F(TransferTest, RomUploadToFlashChecksThePageFirst) {
    handler.CurrentRom = Pattern(2);
    targetRom(MemoryType::Flash, 12);
    transfer.Upload(ui);
    EXPECT_EQ(devicePage(MemoryType::Flash, 12), handler.CurrentRom);
    EXPECT_EQ(ui.statuses().front(), "FLASH EMPTY CHECK");
    EXPECT_EQ(ui.statuses().back(), "PROGRAMMING DONE");
    // Sixteen steps over the 4096 words of a page is one step for each 256 words.
    EXPECT_EQ(progressStepsBetween("FLASH EMPTY CHECK", "PROGRAMMING ROM"), 16);

    // The same page again is no longer erased: nothing is asked or written.
    ui.events.clear();
    handler.CurrentRom = Pattern(3);
    transfer.Upload(ui);
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"FLASH is not empty"});
    EXPECT_TRUE(ui.confirmations().empty());
    EXPECT_EQ(ui.statuses().back(), "FLASH NOT EMPTY");
    EXPECT_EQ(devicePage(MemoryType::Flash, 12), Pattern(2));
    EXPECT_EQ(autoFinds, 1);
    expectClosedProgress();
}

TEST_F(TransferTest, OneProgrammedWordInTheLastBlockBlocksAFlashUpload) {
    // Offset 4095 is the last word of the page, so an empty check that ended early would miss it.
    sim.setFlash(RomAddress(30) + 4095, 0x0000);
    targetRom(MemoryType::Flash, 30);
    transfer.Upload(ui);
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"FLASH is not empty"});
    EXPECT_EQ(ui.statuses().back(), "FLASH NOT EMPTY");
}

TEST_F(TransferTest, FlashTimeOutStopsTheUploadWithOneMessage) {
    handler.CurrentRom = Pattern(4);
    targetRom(MemoryType::Flash, 20);
    const int romNumber = handler.SelectedRomNumber;
    // The FLASH now stays busy after a write, so the wait runs into the time-out set in the
    // fixture.
    sim.faults().stuckBusy = true;
    transfer.Upload(ui);
    // The fault is named once: no verify of words that were never written,
    // no search for the next page.
    EXPECT_EQ(ui.errors(), std::vector<std::string>{"FLASH Programming Error"});
    EXPECT_TRUE(ui.warnings().empty());
    const std::vector<std::string> statuses = ui.statuses();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "VERIFY BUSY"), 0);
    // A run that failed never closes on "DONE", and leaves the top bar alone.
    EXPECT_EQ(ui.statuses().back(), "PROGRAMMING FAILED");
    EXPECT_EQ(handler.SelectedRomNumber, romNumber);
    // The word at offset 256 opens the second block of 256 words. It is still erased, so the
    // upload stopped before reaching that block.
    EXPECT_EQ(device(MemoryType::Flash, RomAddress(20) + 256), ErasedWord);
}

// --- Verify -------------------------------------------------------------------

TEST_F(TransferTest, RomVerifyShowsTheFirstDifferenceEverywhere) {
    handler.CurrentRom = Pattern(5);
    fillSram(3, handler.CurrentRom);
    for (std::uint32_t offset : {300u, 310u, 320u, 800u}) {
        // The exclusive or flips all ten data bits, so each of these words is certain to differ.
        sim.setSram(RomAddress(3) + offset, 0x3FF ^ handler.CurrentRom[offset]);
    }
    targetRom(MemoryType::Sram, 3);
    EXPECT_FALSE(transfer.Verify(ui).done());
    // The panel and the warning name the same word.
    EXPECT_EQ(ui.statuses(), (std::vector<std::string>{"VERIFY BUSY", "VERIFY ERROR at $0312C"}));
    EXPECT_EQ(statusAtFirstWarning(), "VERIFY ERROR at $0312C");
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"ROM did not verify"});
    EXPECT_EQ(ui.last(Kind::Warning)->detail, "First difference at $0312C");
    // The read stops in the block holding the difference: only the block
    // before it counts as progress, and the block at 800 is never read.
    EXPECT_EQ(progressStepsBetween("VERIFY BUSY", "VERIFY ERROR at $0312C"), 1);
}

// A FLASH page that does not verify after a fast upload says how to program it
// word by word; after a plain upload, or into SRAM, there is nothing to add.
TEST_F(TransferTest, AFastFlashUploadThatDoesNotVerifyNamesThePlainPath) {
    const std::string hint =
        "\nThe words were programmed with fast transfers. To program them word by word, upload "
        "again with fast transfers off: --slow on the command line, or \"Fast transfers\" in "
        "the Preferences (FastTransfers).";
    // The two FLASH cases use different pages, because the first leaves its page programmed and
    // the empty check would refuse it the second time. The addresses follow from the page: 40 is
    // 28h, so word 300 is at $2812C.
    const struct {
        MemoryType memory;
        int page;
        bool fast;
        std::string detail;
    } cases[] = {
        {MemoryType::Flash, 40, true, "First difference at $2812C" + hint},
        {MemoryType::Flash, 41, false, "First difference at $2912C"},
        {MemoryType::Sram, 5, true, "First difference at $0512C"},
    };
    for (const auto& c : cases) {
        settings.FastTransfers = c.fast;
        desk.ApplySettings();
        // Word 300 of this pattern is 300 * 7 + 6 = 2106, or 83Ah, whose low ten bits are 03Ah.
        // Bit 0 is clear there, so a cell stuck at 1 reads back 03Bh.
        handler.CurrentRom = Pattern(6);
        // Bit 0 of word 300 reads 1 whatever was stored: the erased page
        // still reads empty, the pattern's word (3Ah) does not read back.
        const std::uint32_t bad = RomAddress(c.page) + 300;
        (c.memory == MemoryType::Flash ? sim.faults().stuckFlashCells
                                       : sim.faults().stuckSramCells)[bad] = {0, true};
        // Also clears the events, so the warning checked below belongs to this case alone.
        targetRom(c.memory, c.page);
        EXPECT_FALSE(
            desk.transfers.uploadRomSteps(ui, handler.CurrentRom, c.memory, RomAddress(c.page))
                .done());
        ASSERT_EQ(ui.warnings(), std::vector<std::string>{"ROM did not verify"});
        EXPECT_EQ(ui.last(Kind::Warning)->detail, c.detail);
    }
}

TEST_F(TransferTest, VerifyButtonFollowsTheHandlerMode) {
    handler.CurrentRom = Pattern(6);
    fillSram(0, handler.CurrentRom);
    targetRom(MemoryType::Sram, 0);
    transfer.Verify(ui);
    EXPECT_EQ(ui.statuses(), (std::vector<std::string>{"VERIFY BUSY", "VERIFY DONE"}));
    EXPECT_TRUE(ui.warnings().empty());

    // On this tab there is nothing to compare, and the button must not even change the status
    // text.
    handler.ShowPage(HandlerPage::Flash);
    ui.events.clear();
    transfer.Verify(ui);
    EXPECT_TRUE(ui.events.empty());
}

TEST_F(TransferTest, ABlockThatCannotBeReadNeverVerifies) {
    // An all-zero image against an all-zero buffer: stale words would match.
    fillSram(3, RomImage{});
    targetRom(MemoryType::Sram, 3);
    sim.faults().silent = true;
    EXPECT_FALSE(transfer.Verify(ui).done());
    // Nor does it differ: the device is named as the cause.
    EXPECT_EQ(statusAtFirstWarning(), "VERIFY FAILED");
    // $03000 is the first word of page 3: the very first read already fails, and the message names
    // the address where it began.
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"The Tarvel stopped answering at $03000"});
}

// --- ROM download ---------------------------------------------------------------

TEST_F(TransferTest, RomDownloadFollowsConfirmDownloadAndAutoVerify) {
    struct Case {
        bool confirm;
        bool verify;
    };
    // Covers all four combinations of the two settings. The question depends on ConfirmDownload
    // and the verify pass on AutoVerify, and neither setting may affect the downloaded data.
    for (const Case c :
         {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "confirm " << c.confirm << " verify " << c.verify);
        settings.ConfirmDownload = c.confirm;
        settings.AutoVerify = c.verify;
        fillSram(7, Pattern(7));
        // Emptied in each pass, since the previous pass left the very image that is expected
        // again.
        handler.CurrentRom = RomImage{};
        targetRom(MemoryType::Sram, 7);
        transfer.Download(ui);
        EXPECT_EQ(handler.CurrentRom, Pattern(7));
        EXPECT_EQ(ui.confirmations(), c.confirm ? std::vector<std::string>{"Download ROM?"}
                                                : std::vector<std::string>{});
        const std::vector<std::string> statuses = ui.statuses();
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "VERIFY BUSY"), c.verify ? 1 : 0);
        EXPECT_EQ(statuses.front(), "DOWNLOADING ROM");
        EXPECT_EQ(statuses.back(), "DOWNLOADING DONE");
        EXPECT_EQ(handler.RomFileName, "Downloaded ROM");
        EXPECT_EQ(handler.FileNamePanel, "Downloaded ROM");
        const auto clear = std::find_if(ui.events.begin(), ui.events.end(),
                                        [](const auto& e) { return e.kind == Kind::ClearReport; });
        ASSERT_NE(clear, ui.events.end());
        // The search starts at the clear event: a report written before the clearing would be gone
        // from the user's view.
        EXPECT_TRUE(std::any_of(clear, ui.events.end(),
                                [](const auto& e) { return e.kind == Kind::Report; }));
        expectClosedProgress();
    }
}

TEST_F(TransferTest, ARomDownloadThatTimesOutKeepsThePcCopy) {
    handler.CurrentRom = Pattern(8);
    targetRom(MemoryType::Sram, 2);
    sim.faults().silent = true;
    transfer.Download(ui);
    // The image is unchanged as a whole, so words from a failed download must not reach
    // CurrentRom. The file name below must stay as it was for the same reason.
    EXPECT_EQ(handler.CurrentRom, Pattern(8));
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"The Tarvel stopped answering at $02000"});
    EXPECT_EQ(handler.RomFileName, RomHandler::kNoOpenFile);
    EXPECT_EQ(ui.statuses().back(), "DOWNLOAD FAILED");
}

// --- Settings register sets -------------------------------------------------------

TEST_F(TransferTest, SrUploadWritesWhatTheTreeShows) {
    targetSrSet(MemoryType::Sram, 2);
    tree.Select(SrTree::BankNode(8, 1));
    tree.CheckBoxToggled(SrTree::ChkEnable, true);
    // Goes to the bank selected above, not to the top bar, whose number 2 names the register set.
    tree.RomNumberTextChanged("12");
    ui.events.clear();
    transfer.Upload(ui);
    EXPECT_EQ(ui.confirmations(), std::vector<std::string>{"Program Current SR?"});
    for (int i = 0; i < SrSetSize; ++i) {
        // The edited bank must arrive as 1CCh, and the entries that were not touched as 3FFh.
        EXPECT_EQ(sim.sram(SrSetAddress(2) + static_cast<std::uint32_t>(i)),
                  i == SrIndex(8, 1) ? 0x1CC : 0x3FF);
    }
    EXPECT_EQ(ui.statuses(), (std::vector<std::string>{"PROGRAMMING SR", "VERIFY BUSY",
                                                       "VERIFY DONE", "PROGRAMMING DONE"}));
    // A register set is verified with one step for each of its 64 words, where a ROM page takes
    // one step for each block.
    EXPECT_EQ(progressStepsBetween("VERIFY BUSY", "VERIFY DONE"), 64);
    EXPECT_EQ(progressMaximumAfter("VERIFY BUSY"), 64);
    EXPECT_TRUE(ui.warnings().empty());
    // The follow-up hook belongs to ROM uploads and is not called for a register set.
    EXPECT_EQ(autoFinds, 0);
}

// FLASH cells only clear bits: a set over programmed cells is refused before
// anything is asked or written, with the sector to erase; erased cells take
// it.
TEST_F(TransferTest, ASrSetGoesOnlyIntoErasedFlash) {
    const std::uint32_t set1 = SrSetAddress(1);
    // One programmed cell inside the set is enough for a refusal. Set 1 starts at $FFF40, so
    // offset 5 is the $FFF45 named in the warning.
    sim.setFlash(set1 + 5, 0x00A5);
    targetSrSet(MemoryType::Flash, 1);
    tree.Select(SrTree::BankNode(8, 1));
    tree.CheckBoxToggled(SrTree::ChkEnable, true);
    ui.events.clear();
    EXPECT_FALSE(desk.transfers.UploadSr(ui, handler.Sr.SrValues, MemoryType::Flash, set1).done());
    EXPECT_TRUE(ui.confirmations().empty());
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"FLASH is not empty"});
    EXPECT_EQ(ui.last(Kind::Warning)->detail,
              "FLASH register set 1 ($FFF40 to $FFF7F) holds data at $FFF45: programming over it "
              "would leave a mix of the old and the new set. Erase SECTOR 34 ($FE000 to $FFFFF) "
              "first; the other register sets and every ROM in that sector are erased with it.");
    EXPECT_EQ(ui.statuses().back(), "FLASH NOT EMPTY");
    // The refusal must leave the whole set as it was: the programmed cell keeps its value and its
    // neighbours stay erased.
    for (std::uint32_t i = 0; i < SrSetWords; ++i) {
        EXPECT_EQ(sim.flash(set1 + i), i == 5 ? 0x00A5 : ErasedWord) << i;
    }

    ui.events.clear();
    const std::uint32_t set2 = SrSetAddress(2);
    // The top bar still points at set 1. The address passed in decides where the set goes, and set
    // 2 is erased, so the same values are accepted.
    EXPECT_TRUE(desk.transfers.UploadSr(ui, handler.Sr.SrValues, MemoryType::Flash, set2).done());
    EXPECT_EQ(ui.confirmations(), std::vector<std::string>{"Program Current SR?"});
    EXPECT_EQ(ui.last(Kind::Confirm)->detail, "FLASH register set 2 ($FFF80 to $FFFBF)");
    for (int i = 0; i < SrSetSize; ++i) {
        EXPECT_EQ(sim.flash(set2 + static_cast<std::uint32_t>(i)),
                  handler.Sr.SrValues[static_cast<std::size_t>(i)])
            << i;
    }
}

TEST_F(TransferTest, SrSetFromErasedFlashVerifiesUntilTheTreeStoresItBack) {
    targetSrSet(MemoryType::Flash, 0);
    transfer.Download(ui);
    EXPECT_EQ(ui.confirmations(), std::vector<std::string>{"Download SR?"});
    EXPECT_EQ(ui.statuses(), (std::vector<std::string>{"DOWNLOADING SR", "VERIFY BUSY",
                                                       "VERIFY DONE", "DOWNLOADING DONE"}));
    EXPECT_TRUE(ui.warnings().empty());
    // The download keeps the full 16-bit word of an erased cell, while the tree caption below
    // shows just its low three hex digits.
    EXPECT_EQ(handler.Sr.SrValues[0], 0xFFFF);
    EXPECT_EQ(handler.SrFileName, "Downloaded SR");
    EXPECT_EQ(tree.Nodes()[SrTree::BankNode(0, 0)].caption.substr(0, 14), "Bank 0 [$FFF] ");

    ui.events.clear();
    transfer.Verify(ui);
    EXPECT_TRUE(ui.warnings().empty());

    // Selecting a bank is enough to make the tree store its own form of the value in SrValues.
    // That no longer equals the FFFFh in the FLASH, so the next verify reports the first word of
    // set 0.
    tree.Select(SrTree::BankNode(0, 0));
    ui.events.clear();
    transfer.Verify(ui);
    EXPECT_EQ(statusAtFirstWarning(), "VERIFY ERROR at $FFF00");
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"SR did not verify"});
    EXPECT_EQ(ui.statuses().back(), "VERIFY ERROR at $FFF00");
}

TEST_F(TransferTest, SrDownloadKeepsCommentsAndRefreshesTheTree) {
    // Comments exist on the PC side and are not part of the register words, so a download must
    // replace the value and leave this text in place.
    handler.Sr.SrComments[SrIndex(3, 0)] = "kept";
    sim.setSram(SrSetAddress(1) + SrIndex(3, 0), 0x105);
    settings.ConfirmDownload = false;
    settings.AutoVerify = false;
    targetSrSet(MemoryType::Sram, 1);
    transfer.Download(ui);
    EXPECT_TRUE(ui.confirmations().empty());
    EXPECT_EQ(ui.statuses(), (std::vector<std::string>{"DOWNLOADING SR", "DOWNLOADING DONE"}));
    EXPECT_EQ(handler.Sr.SrValues[SrIndex(3, 0)], 0x105);
    // The caption combines both sources: 105h comes from the device and "kept" from the comment
    // set before the download.
    EXPECT_EQ(tree.Nodes()[SrTree::BankNode(3, 0)].caption,
              "Bank 0 [$105] SR-005 / [write enabled] / kept");
}

// --- Modes, refusals and the busy hold ---------------------------------------------

TEST_F(TransferTest, UploadOnTheEraseFlashTabWritesNothing) {
    handler.CurrentRom = Pattern(9);
    targetRom(MemoryType::Sram, 4);
    handler.ShowPage(HandlerPage::Flash);
    ui.events.clear();
    // Logging starts after the tab and page have been chosen, so the log holds just what Upload
    // sends.
    sim.startWriteLog();
    const RomImage before = devicePage(MemoryType::Sram, 4);
    transfer.Upload(ui);
    EXPECT_TRUE(ui.confirmations().empty());
    EXPECT_EQ(ui.statuses(), std::vector<std::string>{"PROGRAMMING DONE"});
    EXPECT_EQ(devicePage(MemoryType::Sram, 4), before);
    // Only the access bracket's pin settings: no frame was clocked out.
    EXPECT_EQ(std::count(sim.writtenBytes().begin(), sim.writtenBytes().end(), 0x19), 0);
}

TEST_F(TransferTest, NoLeavesDeviceAndPcUnchanged) {
    struct Case {
        const char* name;
        HandlerPage page;
        // A member function pointer lets one loop drive upload and download alike; std::invoke
        // below calls it on the top bar.
        WorkResult (TopBarTransfers::*click)(UiPort&);
        const char* closing;
    };
    const Case cases[] = {
        {"ROM upload", HandlerPage::Rom, &TopBarTransfers::Upload, "PROGRAMMING DONE"},
        {"SR upload", HandlerPage::Sr, &TopBarTransfers::Upload, "PROGRAMMING DONE"},
        {"ROM download", HandlerPage::Rom, &TopBarTransfers::Download, "DOWNLOADING DONE"},
        {"SR download", HandlerPage::Sr, &TopBarTransfers::Download, "DOWNLOADING DONE"},
    };
    // The device gets pattern 10 and the PC pattern 11, which differ in every word, as do 105h and
    // 00Ch for the registers. A transfer in either direction would be noticed.
    fillSram(0, Pattern(10));
    for (std::uint32_t i = 0; i < SrSetWords; ++i) sim.setSram(SrSetAddress(0) + i, 0x105);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.CurrentRom = Pattern(11);
        handler.Sr.SrValues.fill(0x00C);
        handler.SelectMemory(MemoryType::Sram);
        handler.ShowPage(c.page);
        handler.RomNumberTextChanged("0");
        ui.events.clear();
        // Set again in each pass so that the single question is answered with No.
        ui.answers = {false};
        std::invoke(c.click, transfer, ui);
        EXPECT_EQ(ui.confirmations().size(), 1u);
        // A declined run still closes on its DONE text, but no PROGRAMMING or DOWNLOADING text may
        // come before it.
        EXPECT_EQ(ui.statuses(), std::vector<std::string>{c.closing});
        EXPECT_EQ(devicePage(MemoryType::Sram, 0), Pattern(10));
        EXPECT_EQ(sim.sram(SrSetAddress(0)), 0x105);
        EXPECT_EQ(handler.CurrentRom, Pattern(11));
        EXPECT_EQ(handler.Sr.SrValues[0], 0x00C);
        EXPECT_EQ(handler.RomFileName, RomHandler::kNoOpenFile);
        EXPECT_EQ(handler.SrFileName, RomHandler::kNoOpenFile);
    }
}

TEST_F(TransferTest, AWorkflowStartedWhileAnotherRunsDoesNothing) {
    std::vector<bool> changes;
    const DeviceBusy::Subscription listening = busy.Listen([&](bool b) { changes.push_back(b); });
    {
        // Holds the device for this block as a running workflow would. All three buttons must then
        // return without a question, a status text or a warning.
        const DeviceBusy::Hold held = busy.TryAcquire();
        ui.events.clear();
        transfer.Upload(ui);
        transfer.Download(ui);
        transfer.Verify(ui);
        EXPECT_TRUE(ui.events.empty());
    }
    // One change to busy and one back, both from the hold itself: the refused workflows must not
    // announce a change of their own.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // A click let through between two blocks of a running upload.
    handler.CurrentRom = Pattern(12);
    targetRom(MemoryType::Sram, 6);
    // Runs at the first point where the upload lets events through. Had the download started, a
    // second question and a new ROM file name would show up in the checks below.
    ui.onPending = [this] { transfer.Download(ui); };
    transfer.Upload(ui);
    EXPECT_EQ(ui.confirmations(), std::vector<std::string>{"Program Current ROM?"});
    EXPECT_EQ(devicePage(MemoryType::Sram, 6), Pattern(12));
    EXPECT_EQ(handler.RomFileName, RomHandler::kNoOpenFile);
    EXPECT_FALSE(busy.IsBusy());
}

TEST_F(TransferTest, ModUploadAsksAndRunsThePlacementUnderTheHold) {
    int placements = 0;
    // The test supplies the placement step itself, which makes it possible to look at the busy
    // state from inside the running workflow.
    transfer.ModUpload = [&](UiPort&) {
        EXPECT_TRUE(busy.IsBusy());
        ++placements;
        return WorkResult::Done();
    };
    handler.ShowPage(HandlerPage::Mod);
    ui.events.clear();
    // The answers are used up in order: the first upload is declined and the second accepted.
    ui.answers = {false, true};
    transfer.Upload(ui);
    // After a No, neither the placement nor the follow-up hook may run; after the Yes, each runs
    // once.
    EXPECT_EQ(placements, 0);
    EXPECT_EQ(autoFinds, 0);
    transfer.Upload(ui);
    EXPECT_EQ(placements, 1);
    EXPECT_EQ(autoFinds, 1);
    EXPECT_EQ(ui.confirmations(),
              (std::vector<std::string>{"Auto Program Tarvel?", "Auto Program Tarvel?"}));
}

}  // namespace
