/*
 * Checks the link between the contents list and the settings register tree in both directions.
 * AssignRowToBank writes the selected row's ROM into the selected bank, while selecting a bank in
 * the tree selects the matching row. TreeHost joins a tree and a list of three rows; the tests
 * load a register value, act, and read the result from the tree node, its panel and the register
 * set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentsSimLink.h"
#include "handler/ContentsList.h"
#include "handler/ContentsTreeLink.h"
#include "handler/SrTree.h"
#include "model/TSetReg.h"

namespace {

using contentstest::SimLink;

struct TreeHost : SimLink {
    TreeHost() {
        tree.BuildSrTree();
        // From here on the tree uses the list for its captions and moves the list's selection when
        // a bank is selected.
        AttachContentsList(tree, list);
        for (RomLocation at : {RomLocation{MemoryType::Flash, 12}, RomLocation{MemoryType::Sram, 5},
                               RomLocation{MemoryType::Flash, 5}}) {
            ContentsRow row = ContentsRow::At(at);
            const std::string tag = row.Text(ContentsRow::Location);
            // The tag is also part of the name, so a caption shows which row it was taken from.
            // Assigning the cells overwrites the location too, hence the tag again at the end.
            row.cells = {"007", "ROM " + tag, "AB-1", "010", tag};
            list.AddRow(row);
        }
    }

    // Selects bank 0 of page 0 holding `value` and the list row with `tag`.
    void select(SettingsRegister value, const std::string& tag) {
        // The order matters: the refresh carries the value into the tree nodes, and the row is
        // selected last because selecting a bank changes the list's selection itself.
        set.SrValues[0] = value;
        tree.RefreshSrTree();
        tree.Select(SrTree::BankNode(0, 0));
        list.SelectOnly(list.FindRow(*ParseRomLocationTag(tag)));
    }

    SettingsRegister value() { return tree.Nodes()[SrTree::BankNode(0, 0)].reg.Value; }

    // Has to stay above tree, which is constructed from it.
    SrSet set;
    SrTree tree{set};
    ContentsList list;
};

TEST(ContentsDoubleClick, AssignsTheRowsRomToTheSelectedBank) {
    struct Case {
        SettingsRegister before;
        const char* tag;
        SettingsRegister after;
        const char* status;
        const char* numberText;
        int maximum;
    };
    // The result depends on the row alone: 3FFh and 20Ch both become 105h for SR-005, which is
    // 100h for write-enabled SRAM plus 5. FLASH ROM 12 is plain 00Ch.
    const Case cases[] = {
        {0x3FF, "SR-005", 0x105, "[write enabled]", "5", MaxSramRom},
        {0x3FF, "FL-012", 0x00C, "[enabled]", "12", 255},
        // An I/O register showing 5: making it FLASH turns its number bits
        // into ROM 197 before the row's 5 is written back.
        {0x1C5, "FL-005", 0x005, "[enabled]", "5", 255},
        {0x20C, "SR-005", 0x105, "[write enabled]", "5", MaxSramRom},
    };
    for (const Case& c : cases) {
        TreeHost s;
        s.select(c.before, c.tag);
        AssignRowToBank(s.list, s.tree, [&] { return s.link.manager.CheckConnection(); });
        EXPECT_EQ(s.value(), c.after) << c.tag;
        EXPECT_EQ(SrStatusText(s.value()), c.status) << c.tag;
        EXPECT_EQ(s.tree.panel().romNumberText, c.numberText) << c.tag;
        EXPECT_EQ(s.tree.panel().romNumberMaximum, c.maximum) << c.tag;
        EXPECT_EQ(s.set.SrValues[0], c.after) << "stored back into the set";
        EXPECT_TRUE(s.tree.panel().checks[SrTree::ChkEnable].checked);
        EXPECT_EQ(s.tree.panel().checks[SrTree::ChkFlash].checked, c.tag[0] == 'F');
    }
}

TEST(ContentsDoubleClick, ActsOnlyOnABankWithOneRowAndALiveDevice) {
    {
        TreeHost s;  // a page node selected
        s.select(0x3FF, "SR-005");
        // Moves the tree from the bank to its page node, which has no register of its own to
        // assign to.
        s.tree.Select(SrTree::PageNode(0));
        AssignRowToBank(s.list, s.tree, [&] { return s.link.manager.CheckConnection(); });
        EXPECT_EQ(s.value(), 0x3FF);
    }
    {
        TreeHost s;  // two rows
        s.select(0x3FF, "SR-005");
        // Adds row 0, FL-012, to the selected SR-005, making two candidates.
        s.list.SetSelected(0, true);
        AssignRowToBank(s.list, s.tree, [&] { return s.link.manager.CheckConnection(); });
        EXPECT_EQ(s.value(), 0x3FF);
        s.list.SelectOnly(std::nullopt);  // none
        AssignRowToBank(s.list, s.tree, [&] { return s.link.manager.CheckConnection(); });
        EXPECT_EQ(s.value(), 0x3FF);
    }
    {
        TreeHost s;  // the handle no longer answers
        s.select(0x3FF, "SR-005");
        // Bank and row are both valid here; the failing driver call makes the connection check
        // fail, and that alone must keep the register at 3FFh.
        s.sim.faults().failCall["GetQueueStatus"] = FT_IO_ERROR;
        AssignRowToBank(s.list, s.tree, [&] { return s.link.manager.CheckConnection(); });
        EXPECT_EQ(s.value(), 0x3FF);
    }
}

TEST(ContentsDoubleClick, TheTreeNamesListedRomsAndSelectsTheirRow) {
    TreeHost s;
    s.set.SrValues[0] = 0x00C;  // FLASH ROM 12: listed in row 0
    s.set.SrValues[1] = 0x00D;  // FLASH ROM 13: not listed
    s.tree.RefreshSrTree();
    EXPECT_NE(
        s.tree.Nodes()[SrTree::BankNode(0, 0)].caption.find("FL-012 / 007 / ROM FL-012 / AB-1"),
        std::string::npos);

    s.tree.Select(SrTree::BankNode(0, 0));
    EXPECT_EQ(s.list.SelectedRows(), std::vector<std::size_t>{0});
    // ROM 13 has no row, so the selection must be cleared; row 0 left selected would point to the
    // wrong ROM.
    s.tree.Select(SrTree::BankNode(0, 1));
    EXPECT_TRUE(s.list.SelectedRows().empty());
}

}  // namespace
