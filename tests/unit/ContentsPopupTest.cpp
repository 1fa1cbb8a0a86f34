/*
 * Runs the list popup's download, save and wipe commands against a simulated device and checks
 * what they leave behind. Each test builds a PopupHost, selects rows by location tag, calls one
 * command, then looks at the handler state, the scripted user interface or the simulated memory.
 * The download itself is normally replaced by a recorder, so the tests see the state at the moment
 * the transfer would start. One test plugs in the real top bar download to show that this prepared
 * state is enough to fetch the right page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentsSimLink.h"
#include "handler/AutoFind.h"
#include "handler/ContentsList.h"
#include "handler/FreeRomSearch.h"
#include "handler/ListPopup.h"
#include "handler/RomHandler.h"
#include "handler/SrTree.h"
#include "handler/SramWipe.h"
#include "handler/TopBarTransfers.h"
#include "handler/TransferWorkflows.h"
#include "prefs/Settings.h"

namespace {

using contentstest::SimLink;

// The main window's state on the "Settings Registers" tab with FLASH selected,
// "Auto" on and a listing of five rows.
struct PopupHost : SimLink {
    PopupHost() {
        handler.InitState();
        tree.BuildSrTree();
        handler.SelectMemory(MemoryType::Flash);
        handler.ShowPage(HandlerPage::Sr);
        // Auto starts on with the number field disabled, the opposite of what the download cases
        // expect, so a command that left both alone would fail them.
        autoFind.Checked = true;
        autoFind.NumberFieldEnabled = false;
        // The rows mix both memories and are not in number order, so a row's index never equals
        // its ROM number by chance except for FL-003 at index 3.
        for (const RomLocation at :
             {RomLocation{MemoryType::Flash, 1}, RomLocation{MemoryType::Sram, 5},
              RomLocation{MemoryType::Sram, 2}, RomLocation{MemoryType::Flash, 3},
              RomLocation{MemoryType::Sram, 6}}) {
            ContentsRow row = ContentsRow::At(at);
            row.cells[ContentsRow::Xrom] = "001";
            row.cells[ContentsRow::Name] = "NAME";
            row.cells[ContentsRow::Revision] = "ABCD";
            row.cells[ContentsRow::Functions] = "001";
            list.AddRow(row);
        }
        // Records the state at the moment of the call and reports success without moving any data.
        popup.Download = [this](UiPort&) {
            downloads.push_back(snapshot());
            return WorkResult::Done();
        };
        // Drops the events raised by the setup, so later counts of dialogs, questions and statuses
        // belong to the command under test.
        ui.events.clear();
    }

    // Replaces the selection instead of adding to it; an empty list leaves no row selected. Each
    // tag must parse and name a listed row, because both results are dereferenced directly.
    void selectTags(std::initializer_list<const char*> tags) {
        list.SelectOnly(std::nullopt);
        for (const char* tag : tags)
            list.SetSelected(*list.FindRow(*ParseRomLocationTag(tag)), true);
    }

    // What the download finds when it starts.
    struct State {
        HandlerMode mode;
        MemoryType memory;
        int romNumber;
        std::string numberText, addressText, memTypePanel;
        HandlerPage page;
        bool autoChecked, numberFieldEnabled;
        std::string editorNumberText;
        // Compares every field, so one EXPECT_EQ on a State also catches a side effect on a field
        // the test had not thought of.
        bool operator==(const State&) const = default;
    };
    // The values are matched to State by position, as are the expected values in the cases, so a
    // reordered field has to be moved in all of these places.
    State snapshot() const {
        return {handler.Mode,
                handler.SelectedMemory,
                handler.SelectedRomNumber,
                handler.Top.numberText,
                handler.Top.addressText,
                handler.MemTypePanel,
                handler.ActivePage,
                autoFind.Checked,
                autoFind.NumberFieldEnabled,
                tree.panel().romNumberText};
    }

    // Members are built in declaration order and several take references to earlier ones: popup
    // has to stay below wipe, list, handler and autoFind. They share the one busy lock inherited
    // from SimLink.
    RomHandler handler{ui};
    SrTree& tree = handler.Tree;
    ContentsList list;
    FreeRomSearch search{link, busy};
    AutoFind autoFind{search, busy, link.connection, handler};
    SramWipe wipe{link, busy};
    ListPopup popup{busy, wipe, list, handler, autoFind};
    std::vector<State> downloads;
};

TEST(ContentsPopupDownload, ARowSelectsItsMemoryAndNumberThenDownloadsOnTheRomTab) {
    struct Case {
        const char* tag;
        PopupHost::State expected;
    };
    // FLASH is selected at the start, so SR-005 needs a change of memory and FL-003 only a change
    // of number. The address is the number times 1000h: ROM 5 gives $05000.
    const Case cases[] = {
        {"SR-005",
         {HandlerMode::ROM, MemoryType::Sram, 5, "5", "$05000", "SRAM", HandlerPage::Rom, false,
          true, "5"}},
        {"FL-003",
         {HandlerMode::ROM, MemoryType::Flash, 3, "3", "$03000", "FLASH", HandlerPage::Rom, false,
          true, "3"}},
    };
    for (const Case& c : cases) {
        PopupHost s;
        // A bank must be selected beforehand, or there would be no register to take the row's
        // number in the last check.
        s.tree.Select(SrTree::BankNode(2, 1));
        s.selectTags({c.tag});
        s.popup.DownloadSelected(s.ui);
        // Stops here when nothing was recorded, since the next line indexes the first entry.
        ASSERT_EQ(s.downloads.size(), 1u) << c.tag;
        EXPECT_EQ(s.downloads[0], c.expected) << c.tag;
        // The selected bank took the row's number.
        EXPECT_EQ(s.tree.SelectedBank()->RomNumber(), c.expected.romNumber) << c.tag;
    }
}

TEST(ContentsPopupDownload, TheRowsNumberSurvivesTheSwitchToSram) {
    PopupHost s;
    s.handler.ShowPage(HandlerPage::Rom);
    // 200 is a FLASH number beyond the 64 SRAM pages, so the switch to SRAM meets a number that
    // does not fit. Neither it nor a corrected form of it may replace the row's 5.
    s.handler.RomNumberTextChanged("200");
    s.selectTags({"SR-005"});
    s.popup.DownloadSelected(s.ui);
    ASSERT_EQ(s.downloads.size(), 1u);
    EXPECT_EQ(s.downloads[0].romNumber, 5);
    EXPECT_EQ(s.downloads[0].addressText, "$05000");
}

TEST(ContentsPopupDownload, TheTopBarsDownloadReadsTheRowsPage) {
    PopupHost s;
    Settings settings;
    TransferWorkflows transfers(s.link, s.busy, settings);
    TopBarTransfers transfer(transfers, s.handler);
    // Replaces the recorder, so this test goes through the real transfer and its confirmation.
    s.popup.Download = [&transfer](UiPort& ui) { return transfer.Download(ui); };
    // Fills ROM 5 with a ramp cut to ten bits, which starts again at 0 after 1023: word 1533 holds
    // 509.
    for (std::uint32_t i = 0; i < RomWords; ++i) {
        s.sim.setSram(RomAddress(5) + i, static_cast<std::uint16_t>(i & 0x3FF));
    }
    s.selectTags({"SR-005"});

    s.popup.DownloadSelected(s.ui);

    EXPECT_EQ(s.ui.confirmations(), std::vector<std::string>{"Download ROM?"});
    // Samples the page in steps of 511, which does not divide the ramp's period of 1024, so
    // neighbouring samples differ and a shifted page would show.
    for (std::uint32_t i = 0; i < RomWords; i += 511) {
        EXPECT_EQ(s.handler.CurrentRom[i], i & 0x3FF) << i;
    }
    EXPECT_EQ(s.handler.RomFileName, "Downloaded ROM");
    EXPECT_EQ(s.ui.statuses().back(), "DOWNLOADING DONE");
}

TEST(ContentsPopupDownload, NeedsExactlyOneRowAndAnIdleDevice) {
    PopupHost s;
    const PopupHost::State before = s.snapshot();
    s.popup.DownloadSelected(s.ui);  // no row
    s.selectTags({"SR-005", "SR-002"});
    s.popup.DownloadSelected(s.ui);
    s.popup.SaveSelected(s.ui);
    s.selectTags({"SR-005"});
    {
        // The selection is valid here, so the held lock is the only reason left to refuse. The
        // hold ends with this block.
        const DeviceBusy::Hold running = s.busy.TryAcquire();
        s.popup.DownloadSelected(s.ui);
        s.popup.SaveSelected(s.ui);
    }
    EXPECT_TRUE(s.downloads.empty());
    // A refused command must not have switched the memory, number or page on its way to refusing.
    EXPECT_EQ(s.snapshot(), before);
    EXPECT_TRUE(s.ui.dialogs.empty());
}

TEST(ContentsPopupSaveAs, DownloadsThenOffersTheRomFileDialog) {
    PopupHost s;
    s.selectTags({"SR-002"});
    s.popup.SaveSelected(s.ui);
    ASSERT_EQ(s.downloads.size(), 1u);
    EXPECT_EQ(s.downloads[0].romNumber, 2);
    ASSERT_EQ(s.ui.dialogs.size(), 1u);
    EXPECT_EQ(s.ui.dialogs[0].filter, "ROM File|*.rom");
}

TEST(ContentsPopupWipe, OnlyTheHeadsOfSelectedSramPagesAreErased) {
    PopupHost s;
    for (int page : {2, 5, 6}) s.putHead(MemoryType::Sram, page, 1, 1, 0, 0);
    // Puts a word directly behind the head of page 2, to show that the wipe stops after
    // PageHeadWords.
    s.put(MemoryType::Sram, RomAddress(2) + PageHeadWords, {0x0123});
    // FL-001 is selected along with the SRAM rows but has to be passed over, both in the question
    // and in the erasing.
    s.putHead(MemoryType::Flash, 1, 1, 1, 0, 0);
    s.selectTags({"FL-001", "SR-002", "SR-006"});

    s.popup.WipeSelected(s.ui);
    // The wipe asks first, default No, naming the SRAM pages whose ROMs go.
    const ScriptedUi::Event* question = s.ui.last(ScriptedUi::Event::Confirm);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, "Wipe SRAM?");
    EXPECT_EQ(question->defaultAnswer, UiPort::Default::No);
    // A find result of 0 means the detail text begins with this phrase, so SR-002 is the first
    // page named.
    EXPECT_EQ(question->detail.find("The ROMs in SR-002"), 0u) << question->detail;
    EXPECT_NE(question->detail.find("SR-006"), std::string::npos);
    EXPECT_EQ(question->detail.find("FL-001"), std::string::npos);

    for (int page : {2, 6}) {
        for (std::uint32_t i = 0; i < PageHeadWords; ++i) {
            EXPECT_EQ(s.sim.sram(RomAddress(page) + i), ErasedWord) << page << " " << i;
        }
    }
    // What must survive: the word behind the erased head, the unselected SR-005 and the selected
    // FLASH page, whose heads both start with XROM number 1.
    EXPECT_EQ(s.sim.sram(RomAddress(2) + PageHeadWords), 0x0123);
    EXPECT_EQ(s.sim.sram(RomAddress(5)), 1);
    EXPECT_EQ(s.sim.flash(RomAddress(1)), 1);
    EXPECT_EQ(s.ui.statuses(), (std::vector<std::string>{"WIPING SRAM", "DONE"}));
    // The handler is left on the last page wiped, 6, not on the first.
    EXPECT_EQ(s.handler.SelectedRomNumber, 6);
    // The listed rows no longer tell what the device holds.
    EXPECT_TRUE(s.list.Stale());
    EXPECT_EQ(s.list.Count(), 0u);

    s.ui.events.clear();
    // The list is empty by now, so only an empty selection is possible. A wipe without rows
    // reports DONE but neither asks nor shows WIPING SRAM.
    s.selectTags({});
    s.popup.WipeSelected(s.ui);
    EXPECT_EQ(s.ui.statuses(), std::vector<std::string>{"DONE"});
    EXPECT_TRUE(s.ui.confirmations().empty());
}

TEST(ContentsPopupWipe, AnsweredNoNothingIsWritten) {
    PopupHost s;
    s.putHead(MemoryType::Sram, 2, 1, 1, 0, 0);
    s.selectTags({"SR-002"});
    s.ui.answers = {false};
    // Logging starts after the head is in place, so any logged byte would come from the refused
    // wipe.
    s.sim.startWriteLog();
    EXPECT_EQ(s.popup.WipeSelected(s.ui).outcome, WorkResult::Outcome::Refused);
    EXPECT_TRUE(s.sim.writtenBytes().empty());
    EXPECT_EQ(s.sim.sram(RomAddress(2)), 1);
    EXPECT_FALSE(s.list.Stale());
}

}  // namespace
