/*
 * Keeps one TSetReg per bank node as the editing copy of the settings register set and mirrors the
 * selected node in panel_. BuildSrTree must run first, since the other methods work on the nodes
 * it creates. New set contents enter through RefreshSrTree, while an edit changes the selected
 * register and then calls UpdateTreeView, which redraws the panel and ends in StoreSrTree. Showing
 * a field runs that field's change handler, which calls UpdateTreeView again; the nesting stops
 * because a text equal to the one already held returns at once.
 */
#include "handler/SrTree.h"

#include <algorithm>

#include "model/TextHelpers.h"
#include "prefs/IntegerText.h"

namespace {

constexpr const char* kNoRegisterHex = "$xxx";
constexpr const char* kNoRegisterBinary = "..........";
constexpr int kLastNode = SrTree::kNodeCount - 1;
// PageNode(8) is 8 * 5 = 40, so this is 39, and pages 8 to F run from node 40 to kLastNode, 79.
constexpr int kLastLowPageNode = SrTree::PageNode(8) - 1;  // bank 3 of page 7

// Only the first character after leading spaces counts: " -5" is negative, while "5-" and a blank
// text are not.
bool IsNegative(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first != std::string::npos && text[first] == '-';
}

std::string PageCaptionHead(const TSetReg& page) {
    return std::string("Page ") + HexDigit(page.Page) + " -- " + page.Comment;
}

}  // namespace

const std::array<SrTree::PopSRItem, 6> SrTree::kPopSRItems = {{
    {"Collapse All", false, 0, kLastNode, true},
    {"Expand All", true, 0, kLastNode, true},
    {"Collapse Page 0-7", false, 0, kLastLowPageNode, false},
    {"Collapse Page 8-F", false, kLastLowPageNode + 1, kLastNode, false},
    {"Expand Page 0-7", true, 0, kLastLowPageNode, false},
    {"Expand Page 8-F", true, kLastLowPageNode + 1, kLastNode, false},
}};

TSetReg* SrTree::SelectedBank() {
    if (!selected_) return nullptr;
    Node& node = nodes_[static_cast<std::size_t>(*selected_)];
    return node.kind == NodeKind::Bank ? &node.reg : nullptr;
}

void SrTree::BuildSrTree() {
    nodes_.clear();
    // The selection goes first: with a bank still selected, the RomNumberTextChanged call at the
    // end would write into a register and redraw the panel.
    selected_.reset();
    ResetSrSet(set_);
    for (int p = 0; p < HpPageCount; ++p) {
        Node page;
        page.reg.Page = static_cast<std::uint8_t>(p);
        page.reg.Comment = PageDescriptions[static_cast<std::size_t>(p)];
        page.caption = PageCaptionHead(page.reg);
        // Each page is pushed directly before its four banks, the order PageNode and BankNode
        // calculate with.
        nodes_.push_back(page);
        for (int b = 0; b < BanksPerPage; ++b) {
            Node bank;
            bank.kind = NodeKind::Bank;
            bank.reg.Page = static_cast<std::uint8_t>(p);
            bank.reg.Bank = static_cast<std::uint8_t>(b);
            bank.caption = std::string("Bank ") + HexDigit(b) + "   " + SrHexText(bank.reg.Value);
            nodes_.push_back(bank);
        }
    }
    panel_.hexLabel = kNoRegisterHex;
    panel_.binaryLabel = kNoRegisterBinary;
    panel_.checks.fill(CheckBox{});
    panel_.romAddressText.clear();
    RomNumberTextChanged("");
}

std::optional<ListedRom> SrTree::Lookup(const TSetReg& reg) const {
    if (!FindListRow) return std::nullopt;
    return FindListRow(SrLocation(reg.Value));
}

std::string SrTree::Location(const TSetReg& reg, const std::optional<ListedRom>& listed) const {
    std::string text = SrLocationText(reg.Value);
    if (listed) text += " / " + listed->xrom + " / " + listed->name + " / " + listed->revision;
    return text;
}

std::string SrTree::BankCaption(const TSetReg& reg, int shownWord,
                                const std::optional<ListedRom>& listed) const {
    return std::string("Bank ") + HexDigit(reg.Bank) + " [$" + Hex3(shownWord) + "] " +
           Location(reg, listed) + " / " + SrStatusText(reg.Value) + " / " + reg.Comment;
}

void SrTree::RefreshSrTree() {
    if (nodes_.size() != static_cast<std::size_t>(kNodeCount)) return;  // not built yet
    for (int p = 0; p < HpPageCount; ++p) {
        std::string pageInfo;
        for (int b = 0; b < BanksPerPage; ++b) {
            Node& bank = nodes_[static_cast<std::size_t>(BankNode(p, b))];
            const auto i = static_cast<std::size_t>(SrIndex(p, b));
            const SettingsRegister word = set_.SrValues[i];
            // For a set word of 7FFh the register becomes 3FFh, but the caption gets the unmasked
            // word and shows $7FF.
            bank.reg.Value = word & SettingsRegisterMask;
            bank.reg.Comment = set_.SrComments[i];
            const std::optional<ListedRom> listed = Lookup(bank.reg);
            bank.caption = BankCaption(bank.reg, word, listed);
            // A later bank replaces an earlier one's text: with listed ROMs in banks 0 and 2, the
            // page caption names the one in bank 2.
            if (listed)
                pageInfo = listed->name + " / XROM " + listed->xrom + " / " + listed->revision;
        }
        Node& page = nodes_[static_cast<std::size_t>(PageNode(p))];
        page.caption = PageCaptionHead(page.reg);
        if (!pageInfo.empty()) page.caption += " : " + pageInfo;
    }
}

void SrTree::StoreSrTree() {
    for (const Node& node : nodes_) {
        if (node.kind != NodeKind::Bank) continue;
        const auto i = static_cast<std::size_t>(SrIndex(node.reg.Page, node.reg.Bank));
        set_.SrValues[i] = node.reg.Value;
        set_.SrComments[i] = node.reg.Comment;
    }
}

void SrTree::ShowBits(const TSetReg& reg) {
    panel_.hexLabel = SrHexText(reg.Value);
    panel_.binaryLabel = SrBinaryText(reg.Value);
}

// Filling the comment and number fields may re-enter this method for the same node through
// UpdateTreeView. The nested pass only writes back the comment and number just read from the
// register, and node and reg stay valid because nodes_ is not resized.
void SrTree::ShowBank(Node& node) {
    TSetReg& reg = node.reg;
    ShowBits(reg);
    const std::optional<ListedRom> listed = Lookup(reg);
    // Passing no row clears the list's selection, so the list does not go on marking the ROM of a
    // bank shown before.
    if (SelectListRow) SelectListRow(listed ? std::optional(listed->row) : std::nullopt);
    node.caption = BankCaption(reg, reg.Value, listed);

    panel_.checks[ChkEnable] = {reg.IsEnabled(), true};
    panel_.checks[ChkFlash] = {reg.IsFlash(), true};
    panel_.romNumberEnabled = true;
    panel_.commentEnabled = true;
    CommentTextChanged(reg.Comment);

    if (reg.IsFlash()) {
        // The two lower boxes keep their marks: bits 6 and 7 are ROM number bits.
        panel_.checks[ChkSRAM].enabled = false;
        panel_.checks[ChkWProtect].enabled = false;
        panel_.writeProtectCaption = kWriteProtect;
        panel_.romAddressText = AddressText(reg.FlashRomAddress());
        RomNumberTextChanged(DecStr(reg.FlashRomNumber()));
    } else {
        panel_.checks[ChkSRAM] = {reg.IsSram(), true};
        // The lowest box means write protection only while the SRAM box is checked; otherwise the
        // same box is offered as the choice between SRAM I/O and FLASH.
        panel_.writeProtectCaption = panel_.checks[ChkSRAM].checked ? kWriteProtect : kSramIo;
        panel_.checks[ChkWProtect] = {!reg.IsWriteEnabled(), true};
        panel_.romAddressText = AddressText(reg.SramRomAddress());
        RomNumberTextChanged(DecStr(reg.SramRomNumber()));
    }
}

void SrTree::ShowPage(const TSetReg& reg) {
    panel_.hexLabel = kNoRegisterHex;
    panel_.binaryLabel = kNoRegisterBinary;
    panel_.checks.fill(CheckBox{});
    panel_.romAddressText.clear();
    RomNumberTextChanged("");
    panel_.romNumberEnabled = false;
    CommentTextChanged(reg.Comment);
    panel_.commentEnabled = false;
}

void SrTree::UpdateTreeView() {
    if (!selected_) return;
    Node& node = nodes_[static_cast<std::size_t>(*selected_)];
    if (node.kind == NodeKind::Bank) {
        ShowBank(node);
    } else {
        ShowPage(node.reg);
    }
    StoreSrTree();
}

void SrTree::Select(std::optional<int> node) {
    // An index outside nodes_ counts as no selection, which before BuildSrTree is the case for any
    // index.
    if (node && (*node < 0 || *node >= static_cast<int>(nodes_.size()))) node.reset();
    selected_ = node;
    UpdateTreeView();
}

void SrTree::SetChecked(CheckBoxId box, bool checked) {
    panel_.checks[box].checked = checked;
}

void SrTree::CheckBoxToggled(CheckBoxId box, bool checked) {
    // A disabled box cannot be clicked, so a click on it is not the user's.
    if (!panel_.checks[box].enabled) return;
    SetChecked(box, checked);
    TSetReg* reg = SelectedBank();
    if (reg == nullptr) return;
    reg->SetEnabled(panel_.checks[ChkEnable].checked);
    reg->SetFlash(panel_.checks[ChkFlash].checked);
    if (!panel_.checks[ChkFlash].checked) {
        // The boxes count as they stand, even when they were disabled and not
        // refreshed while this was a FLASH register.
        reg->SetSram(panel_.checks[ChkSRAM].checked);
        reg->SetWriteEnabled(!panel_.checks[ChkWProtect].checked);
    }
    panel_.romNumberMaximum = reg->IsFlash() ? 255 : MaxSramRom;
    UpdateTreeView();
}

void SrTree::RomNumberTextChanged(const std::string& text) {
    // An equal text ends the nesting between this handler and ShowBank; a negative one leaves both
    // the field's text and the register alone.
    if (text == panel_.romNumberText || IsNegative(text)) return;
    panel_.romNumberText = text;
    TSetReg* reg = SelectedBank();
    if (reg == nullptr) return;
    const int n = LeadingDigitsValue(text);
    if (reg->IsFlash()) {
        reg->SetFlashRomNumber(n);
        panel_.romAddressText = AddressText(reg->FlashRomAddress());
    } else {
        reg->SetSramRomNumber(n);
        panel_.romAddressText = AddressText(reg->SramRomAddress());
    }
    ShowBits(*reg);
    // ShowBank now puts the register's own number into the field, so a typed 007 ends up as 7
    // after a second pass through this method.
    UpdateTreeView();
}

void SrTree::CommentTextChanged(const std::string& text) {
    if (text == panel_.commentText) return;
    panel_.commentText = text;
    if (!selected_) return;
    nodes_[static_cast<std::size_t>(*selected_)].reg.Comment = text;
    UpdateTreeView();
}

void SrTree::DefaultSelectedBank() {
    TSetReg* reg = SelectedBank();
    if (reg == nullptr) return;
    reg->SetValue(DefaultSettingsRegister);
    UpdateTreeView();
}

void SrTree::DefaultAll() {
    ResetSrSet(set_);
    // The nodes must take the reset set before UpdateTreeView, whose StoreSrTree would otherwise
    // write the old registers and comments back over it.
    RefreshSrTree();
    UpdateTreeView();
}

void SrTree::SetExpanded(int firstNode, int lastNode, bool expanded) {
    // Both ends are clamped, so a range of -3 to 2 touches nodes 0 to 2, and an unbuilt tree is
    // left alone.
    for (int i = std::max(firstNode, 0); i <= lastNode && i < static_cast<int>(nodes_.size());
         ++i) {
        nodes_[static_cast<std::size_t>(i)].expanded = expanded;
    }
}

void SrTree::ToggleExpandAll() {
    // The direction comes from the button's caption, not from the nodes, so pages opened one by
    // one do not change what the next click does.
    const bool expand = panel_.expandCaption == kExpandAll;
    SetExpanded(0, kLastNode, expand);
    panel_.expandCaption = expand ? kCollapseAll : kExpandAll;
}

void SrTree::RunMenuItem(std::size_t item) {
    if (item >= kPopSRItems.size()) return;
    const PopSRItem& it = kPopSRItems[item];
    SetExpanded(it.firstNode, it.lastNode, it.expand);
    // A half-tree item leaves the caption, and with it the direction of ToggleExpandAll's next
    // click, as it was.
    if (it.setsButtonCaption) panel_.expandCaption = it.expand ? kCollapseAll : kExpandAll;
}
