/*
 * Drives SrTree through its public calls and checks its nodes, its panel and the SrSet behind it.
 * BuildSrTree resets the set and makes 16 pages of four banks. RefreshSrTree brings the set into
 * the nodes, while selecting a bank, edits and defaults carry registers back. A test that writes
 * to the set directly must therefore refresh before it selects a bank, or the tree's older
 * registers would replace its words. The panel follows the selected node.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "handler/SrTree.h"

namespace {

// Starts each test with a built tree in which nothing is selected. In the register words used
// here, a clear bit 9 means ENABLE and a clear bit 8 means FLASH. For SRAM registers a clear bit 7
// checks the SRAM box and a set bit 6 checks WRITE PROTECT; the low six bits are the ROM number.
// FLASH registers use the low eight bits for the number.
class SrTreeTest : public ::testing::Test {
  protected:
    // Building resets the set, so tests put their own registers in afterwards.
    SrTreeTest() { tree.BuildSrTree(); }

    // The index is not checked, so it must lie within the built nodes, 0 to 79.
    const SrTree::Node& node(int index) const {
        return tree.Nodes()[static_cast<std::size_t>(index)];
    }
    const std::string& bankCaption(int page, int bank) const {
        return node(SrTree::BankNode(page, bank)).caption;
    }
    // Puts a register word into the set and brings it into the tree.
    void load(int page, int bank, SettingsRegister word) {
        set.SrValues[static_cast<std::size_t>(SrIndex(page, bank))] = word;
        tree.RefreshSrTree();
    }
    const SrTree::CheckBox& box(SrTree::CheckBoxId id) const { return tree.panel().checks[id]; }

    // Declared before the tree, which works on this set: members are constructed in order and
    // destroyed in reverse, so the set outlives the tree.
    SrSet set;
    SrTree tree{set};
};

TEST_F(SrTreeTest, BuiltTreeHasPagesWithBanksAndBuildCaptions) {
    // 16 pages and 64 banks make 80 nodes. The test stops here on another size, because the loops
    // below index the nodes unchecked.
    ASSERT_EQ(tree.Nodes().size(), 80u);
    EXPECT_EQ(node(0).caption, "Page 0 -- Reserved for System ROM 0");
    EXPECT_EQ(node(SrTree::PageNode(15)).caption, "Page F -- Port 4 Upper page");
    for (int p = 0; p < HpPageCount; ++p) {
        EXPECT_EQ(node(SrTree::PageNode(p)).kind, SrTree::NodeKind::Page);
        for (int b = 0; b < BanksPerPage; ++b) {
            const SrTree::Node& n = node(SrTree::BankNode(p, b));
            EXPECT_EQ(n.kind, SrTree::NodeKind::Bank);
            EXPECT_EQ(n.reg.Page, p);
            EXPECT_EQ(n.reg.Bank, b);
            // This short caption comes from building alone. Refreshing or selecting replaces it
            // with the longer one that has the word in brackets.
            EXPECT_EQ(n.caption, std::string("Bank ") + "0123"[b] + "   $3FF");
        }
    }
    // With no bank selected the panel shows placeholders, and its boxes are unchecked and
    // disabled.
    EXPECT_EQ(tree.panel().hexLabel, "$xxx");
    EXPECT_EQ(tree.panel().binaryLabel, "..........");
    for (const auto& check : tree.panel().checks) {
        EXPECT_FALSE(check.checked);
        EXPECT_FALSE(check.enabled);
    }
    EXPECT_EQ(tree.panel().romNumberText, "");
    EXPECT_EQ(tree.panel().romAddressText, "");
}

TEST_F(SrTreeTest, BuildResetsTheSet) {
    set.SrValues[5] = 0x105;
    set.SrComments[5] = "old";
    tree.BuildSrTree();
    EXPECT_EQ(set.SrValues[5], 0x3FF);
    EXPECT_EQ(set.SrComments[5], "");
}

// Uses no fixture, since the fixture would build the tree. Until BuildSrTree has run, each of
// these calls must do nothing; above all, storing an empty tree must not disturb the 0x105 in the
// set.
TEST(SrTreeUnbuilt, RefreshAndSelectionWaitForTheTree) {
    SrSet set;
    set.SrValues[0] = 0x105;
    SrTree tree{set};
    tree.RefreshSrTree();
    tree.Select(SrTree::BankNode(0, 0));
    tree.StoreSrTree();
    EXPECT_TRUE(tree.Nodes().empty());
    EXPECT_FALSE(tree.Selected());
    EXPECT_EQ(set.SrValues[0], 0x105);
}

TEST_F(SrTreeTest, SelectingABankShowsItsRegister) {
    tree.Select(SrTree::BankNode(0, 0));
    EXPECT_EQ(bankCaption(0, 0), "Bank 0 [$3FF] SR-063 / [IO-sram] / ");
    // Selecting rewrites the caption of the selected bank only, so its neighbour still has the
    // short build caption.
    EXPECT_EQ(bankCaption(0, 1), "Bank 1   $3FF");
    const SrTree::Panel& p = tree.panel();
    EXPECT_EQ(p.hexLabel, "$3FF");
    EXPECT_EQ(p.binaryLabel, "1111111111");
    // 0x3FF has bits 9, 8 and 7 set, which leaves ENABLE, FLASH and SRAM unchecked, while the set
    // bit 6 checks WRITE PROTECT. The low six bits give ROM 63, and its address is 63 times
    // 0x1000, or $3F000.
    EXPECT_FALSE(box(SrTree::ChkEnable).checked);
    EXPECT_FALSE(box(SrTree::ChkFlash).checked);
    EXPECT_FALSE(box(SrTree::ChkSRAM).checked);
    EXPECT_TRUE(box(SrTree::ChkWProtect).checked);
    for (const auto& check : p.checks) EXPECT_TRUE(check.enabled);
    EXPECT_EQ(p.writeProtectCaption, "SRAM I/O (else FLASH)");
    EXPECT_EQ(p.romNumberText, "63");
    EXPECT_EQ(p.romAddressText, "$3F000");
    EXPECT_TRUE(p.romNumberEnabled);
    EXPECT_TRUE(p.commentEnabled);
}

TEST_F(SrTreeTest, SelectingAFlashRegisterDisablesTheLowerBoxesAndKeepsTheirMarks) {
    // 0x1C5 is an SRAM register with bit 6 set, which checks WRITE PROTECT.
    load(2, 1, 0x1C5);
    tree.Select(SrTree::BankNode(2, 1));
    ASSERT_TRUE(box(SrTree::ChkWProtect).checked);
    load(2, 2, 0x00C);
    tree.Select(SrTree::BankNode(2, 2));
    EXPECT_EQ(bankCaption(2, 2), "Bank 2 [$00C] FL-012 / [enabled] / ");
    EXPECT_TRUE(box(SrTree::ChkEnable).checked);
    EXPECT_TRUE(box(SrTree::ChkFlash).checked);
    EXPECT_FALSE(box(SrTree::ChkSRAM).enabled);
    EXPECT_FALSE(box(SrTree::ChkWProtect).enabled);
    // Bit 6 of 0x00C is clear, yet the mark stays: in a FLASH register that bit belongs to the ROM
    // number, so the disabled box keeps what 0x1C5 gave it.
    EXPECT_TRUE(box(SrTree::ChkWProtect).checked);
    EXPECT_EQ(tree.panel().writeProtectCaption, "WRITE PROTECT");
    EXPECT_EQ(tree.panel().romNumberText, "12");
    EXPECT_EQ(tree.panel().romAddressText, "$0C000");
}

TEST_F(SrTreeTest, SetFromErasedFlashShowsFffUntilABankIsSelected) {
    set.SrValues.fill(0xFFFF);
    tree.RefreshSrTree();
    for (int p = 0; p < HpPageCount; ++p) {
        for (int b = 0; b < BanksPerPage; ++b) {
            // The caption shows the low 12 bits of the raw word, $FFF, while the node's register
            // is already masked to ten bits, 0x3FF.
            EXPECT_EQ(bankCaption(p, b).substr(0, 14),
                      std::string("Bank ") + "0123"[b] + " [$FFF] ");
            EXPECT_EQ(node(SrTree::BankNode(p, b)).reg.Value, 0x3FF);
        }
    }
    EXPECT_EQ(set.SrValues[0], 0xFFFF);  // the set keeps the raw words until stored
    tree.Select(SrTree::BankNode(3, 2));
    EXPECT_EQ(bankCaption(3, 2), "Bank 2 [$3FF] SR-063 / [IO-sram] / ");
    EXPECT_EQ(bankCaption(3, 1).substr(0, 14), "Bank 1 [$FFF] ");
    // Selecting one bank stores all 64 registers, so every word in the set is now masked, even
    // where the caption still reads $FFF.
    for (SettingsRegister word : set.SrValues) EXPECT_EQ(word, 0x3FF);
}

TEST_F(SrTreeTest, UserClicksOnCheckBoxesSetTheBits) {
    struct Case {
        const char* name;
        SettingsRegister before;
        SrTree::CheckBoxId box;
        bool checked;
        SettingsRegister after;
        // The number shown after the click. Turning FLASH on widens the field from six to eight
        // bits, so the low bits of 0x0C5 read as 197 where 0x1C5 gave 5.
        const char* romNumber;
    };
    const Case cases[] = {
        // FLASH on: bits 6 and 7 become ROM number bits.
        {"1C5h FLASH on", 0x1C5, SrTree::ChkFlash, true, 0x0C5, "197"},
        {"3FFh ENABLE on", 0x3FF, SrTree::ChkEnable, true, 0x1FF, "63"},
        {"105h WRITE PROTECT on", 0x105, SrTree::ChkWProtect, true, 0x145, "5"},
        {"105h SRAM off", 0x105, SrTree::ChkSRAM, false, 0x185, "5"},
    };
    // The cases share one bank and one tree, so each loads its own starting word and selects the
    // bank again to refresh the panel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(4, 0, c.before);
        tree.Select(SrTree::BankNode(4, 0));
        tree.CheckBoxToggled(c.box, c.checked);
        EXPECT_EQ(node(SrTree::BankNode(4, 0)).reg.Value, c.after);
        EXPECT_EQ(set.SrValues[SrIndex(4, 0)], c.after);
        EXPECT_EQ(tree.panel().romNumberText, c.romNumber);
        EXPECT_EQ(tree.panel().hexLabel, SrHexText(c.after));
    }
}

TEST_F(SrTreeTest, FlashOffTakesTheLowerBoxesAsTheyStoodForTheLastSramRegister) {
    load(1, 0, 0x105);  // SRAM checked, WRITE PROTECT unchecked
    load(1, 1, 0x0C5);
    // Selecting the SRAM bank first matters: it sets the SRAM and WRITE PROTECT marks that the
    // FLASH bank then leaves in place.
    tree.Select(SrTree::BankNode(1, 0));
    tree.Select(SrTree::BankNode(1, 1));
    tree.CheckBoxToggled(SrTree::ChkFlash, false);
    // Bit 8 is set and bits 7 and 6 come from the boxes, not from the old number. SRAM checked and
    // WRITE PROTECT unchecked make both 0, so 0x0C5 becomes 0x105; keeping the bits would give
    // 0x1C5. Number 197 shrinks to its low six bits, 5.
    EXPECT_EQ(node(SrTree::BankNode(1, 1)).reg.Value, 0x105);
    EXPECT_EQ(tree.panel().romNumberText, "5");
    EXPECT_EQ(tree.panel().romNumberMaximum, 63);
}

TEST_F(SrTreeTest, ProgramChangesToCheckBoxesAndClicksWithoutABankChangeNothing) {
    load(1, 0, 0x105);
    tree.Select(SrTree::BankNode(1, 0));
    tree.SetChecked(SrTree::ChkEnable, true);
    EXPECT_EQ(node(SrTree::BankNode(1, 0)).reg.Value, 0x105);
    EXPECT_TRUE(box(SrTree::ChkEnable).checked);

    // A page has no register to edit, so a click arriving now must neither mark the box nor reach
    // the bank selected before.
    tree.Select(SrTree::PageNode(1));
    tree.CheckBoxToggled(SrTree::ChkEnable, true);  // disabled on a page node
    EXPECT_FALSE(box(SrTree::ChkEnable).checked);
    EXPECT_EQ(set.SrValues[SrIndex(1, 0)], 0x105);
}

TEST_F(SrTreeTest, RomNumberIsReducedToTheRegistersField) {
    struct Case {
        SettingsRegister before;
        // Text is read up to the first character that is no digit, so "12abc" counts as 12, and
        // text without a number counts as 0. The result is cut to the field: 300 keeps 44 in eight
        // bits, 70 keeps 6 in six. A negative number is refused and the old one is shown again.
        const char* typed;
        SettingsRegister after;
        const char* shown;
        const char* address;
    };
    const Case cases[] = {
        {0x000, "300", 0x02C, "44", "$2C000"},  // FLASH keeps 8 bits
        {0x105, "70", 0x106, "6", "$06000"},    // SRAM keeps 6 bits
        {0x1C5, "12abc", 0x1CC, "12", "$0C000"}, {0x00C, "", 0x000, "0", "$00000"},
        {0x00C, "-3", 0x00C, "12", "$0C000"},  // refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        load(9, 3, c.before);
        tree.Select(SrTree::BankNode(9, 3));
        tree.RomNumberTextChanged(c.typed);
        EXPECT_EQ(node(SrTree::BankNode(9, 3)).reg.Value, c.after);
        EXPECT_EQ(set.SrValues[SrIndex(9, 3)], c.after);
        EXPECT_EQ(tree.panel().romNumberText, c.shown);
        // The address is the reduced number times 0x1000, so 44 gives $2C000.
        EXPECT_EQ(tree.panel().romAddressText, c.address);
        EXPECT_EQ(tree.panel().binaryLabel, SrBinaryText(c.after));
    }
}

TEST_F(SrTreeTest, CommentEditsReachTheCaptionAndTheSet) {
    tree.Select(SrTree::BankNode(8, 2));
    tree.CommentTextChanged("Math");
    EXPECT_EQ(bankCaption(8, 2), "Bank 2 [$3FF] SR-063 / [IO-sram] / Math");
    EXPECT_EQ(set.SrComments[SrIndex(8, 2)], "Math");
}

TEST_F(SrTreeTest, PageNodeShowsItsDescriptionAndOffersNoEditing) {
    load(5, 0, 0x105);
    tree.Select(SrTree::BankNode(5, 0));
    tree.Select(SrTree::PageNode(5));
    const SrTree::Panel& p = tree.panel();
    EXPECT_EQ(p.commentText, "Reserved for Timer ROM + 41CX XFunction");
    EXPECT_FALSE(p.commentEnabled);
    EXPECT_EQ(p.romNumberText, "");
    EXPECT_FALSE(p.romNumberEnabled);
    EXPECT_EQ(p.romAddressText, "");
    EXPECT_EQ(p.hexLabel, "$xxx");
    EXPECT_EQ(p.binaryLabel, "..........");
    for (const auto& check : p.checks) EXPECT_FALSE(check.enabled || check.checked);

    tree.DefaultSelectedBank();  // "Default SR" on a page: nothing
    // The bank selected before the page must not be reset in its place.
    EXPECT_EQ(set.SrValues[SrIndex(5, 0)], 0x105);
    EXPECT_EQ(set.SrComments[SrIndex(5, 0)], "");
    EXPECT_EQ(node(SrTree::PageNode(5)).reg.Value, 0x3FF);
}

TEST_F(SrTreeTest, DefaultSrAndDefaultAllResetRegisters) {
    load(6, 1, 0x105);
    load(7, 2, 0x00C);
    set.SrComments[SrIndex(7, 2)] = "kept until Default ALL";
    // The comment was written straight into the set, so the tree has to take it over before the
    // selection below stores registers back.
    tree.RefreshSrTree();
    tree.Select(SrTree::BankNode(6, 1));
    tree.DefaultSelectedBank();
    EXPECT_EQ(set.SrValues[SrIndex(6, 1)], 0x3FF);
    EXPECT_EQ(set.SrValues[SrIndex(7, 2)], 0x00C);
    EXPECT_EQ(tree.panel().romNumberText, "63");

    tree.DefaultAll();
    for (SettingsRegister word : set.SrValues) EXPECT_EQ(word, 0x3FF);
    for (const std::string& comment : set.SrComments) EXPECT_EQ(comment, "");
    // DefaultAll also refreshes the captions: this bank has the long form although it was never
    // selected.
    EXPECT_EQ(bankCaption(7, 2), "Bank 2 [$3FF] SR-063 / [IO-sram] / ");
}

TEST_F(SrTreeTest, ListedRomsAnnotateCaptionsAndSelectTheirRow) {
    std::vector<std::optional<std::size_t>> selectedRows;
    // Stands in for the ROM list. It knows ROM 63 only in SRAM and ROM 12 only in FLASH, so the
    // memory type decides a match as much as the number does.
    tree.FindListRow = [](RomLocation location) -> std::optional<ListedRom> {
        if (location == RomLocation{MemoryType::Sram, 63})
            return ListedRom{3, "014", "PRINTER", "1E00"};
        if (location == RomLocation{MemoryType::Flash, 12})
            return ListedRom{0, "005", "TIME", "2C01"};
        return std::nullopt;
    };
    // Keeps each requested row in order; an empty optional means that no listed row matches.
    tree.SelectListRow = [&](std::optional<std::size_t> row) { selectedRows.push_back(row); };
    set.SrValues[SrIndex(0, 1)] = 0x00C;
    set.SrValues[SrIndex(0, 3)] = 0x105;
    tree.RefreshSrTree();
    EXPECT_EQ(bankCaption(0, 0), "Bank 0 [$3FF] SR-063 / 014 / PRINTER / 1E00 / [IO-sram] / ");
    EXPECT_EQ(bankCaption(0, 1), "Bank 1 [$00C] FL-012 / 005 / TIME / 2C01 / [enabled] / ");
    EXPECT_EQ(bankCaption(0, 3), "Bank 3 [$105] SR-005 / [write enabled] / ");
    // The last bank whose ROM is listed names the page: bank 2.
    EXPECT_EQ(node(0).caption, "Page 0 -- Reserved for System ROM 0 : PRINTER / XROM 014 / 1E00");

    tree.DefaultAll();
    for (int p = 0; p < HpPageCount; ++p) {
        // Each bank now holds SRAM ROM 63, so every page is named after PRINTER. If a caption had
        // no " : ", find would return npos and substr would throw, which fails the test as well.
        EXPECT_EQ(
            node(SrTree::PageNode(p)).caption.substr(node(SrTree::PageNode(p)).caption.find(" : ")),
            " : PRINTER / XROM 014 / 1E00");
    }

    tree.Select(SrTree::BankNode(0, 3));
    // The bank holds 0x3FF after DefaultAll, so typing 12 points it at SRAM, where the list has no
    // ROM 12. That must pass an empty row on; selecting bank 0 afterwards brings row 3.
    tree.RomNumberTextChanged("12");  // an SRAM register: SR-012 is not listed
    tree.Select(SrTree::BankNode(0, 0));
    ASSERT_FALSE(selectedRows.empty());
    EXPECT_EQ(selectedRows.back(), std::optional<std::size_t>(3));
    EXPECT_NE(std::find(selectedRows.begin(), selectedRows.end(), std::nullopt),
              selectedRows.end());
}

TEST_F(SrTreeTest, PageWithoutListedRomShowsItsDescriptionAlone) {
    tree.FindListRow = [](RomLocation) -> std::optional<ListedRom> { return std::nullopt; };
    tree.RefreshSrTree();
    EXPECT_EQ(node(0).caption, "Page 0 -- Reserved for System ROM 0");
}

TEST_F(SrTreeTest, ExpandAndCollapse) {
    // True only when every node from first to last, both included, has the given state.
    auto expanded = [this](int first, int last, bool state) {
        for (int i = first; i <= last; ++i) {
            if (node(i).expanded != state) return false;
        }
        return true;
    };
    EXPECT_EQ(tree.panel().expandCaption, "Expand All");
    tree.ToggleExpandAll();
    EXPECT_TRUE(expanded(0, 79, true));
    EXPECT_EQ(tree.panel().expandCaption, "Collapse All");

    tree.RunMenuItem(3);  // "Collapse Page 8-F"
    EXPECT_STREQ(SrTree::kPopSRItems[3].caption, "Collapse Page 8-F");
    EXPECT_TRUE(expanded(0, 39, true));
    EXPECT_TRUE(expanded(40, 79, false));
    // Collapsing half of the pages leaves the button caption alone, so the next toggle collapses
    // the rest instead of expanding all.
    EXPECT_EQ(tree.panel().expandCaption, "Collapse All");

    tree.ToggleExpandAll();
    EXPECT_TRUE(expanded(0, 79, false));
    EXPECT_EQ(tree.panel().expandCaption, "Expand All");

    tree.RunMenuItem(4);  // "Expand Page 0-7"
    EXPECT_TRUE(expanded(0, 39, true));
    EXPECT_TRUE(expanded(40, 79, false));
    tree.RunMenuItem(1);  // "Expand All"
    EXPECT_TRUE(expanded(0, 79, true));
    EXPECT_EQ(tree.panel().expandCaption, "Collapse All");
    tree.RunMenuItem(0);  // "Collapse All"
    EXPECT_TRUE(expanded(0, 79, false));
    EXPECT_EQ(tree.panel().expandCaption, "Expand All");

    // Node numbers outside the tree touch nothing.
    tree.SetExpanded(-3, 1, true);
    // The range is cut to the nodes that exist: 78 to 200 reaches 78 and 79, as -3 to 1 reached 0
    // and 1. All nodes were collapsed before, so any other change would show.
    tree.SetExpanded(78, 200, true);
    EXPECT_TRUE(expanded(0, 1, true));
    EXPECT_TRUE(expanded(2, 77, false));
    EXPECT_TRUE(expanded(78, 79, true));
}

}  // namespace
