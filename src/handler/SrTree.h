#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/SrSet.h"
#include "model/TSetReg.h"

// What the device contents list shows about one listed ROM, for the tree's
// captions: the row's position in the list's present order and three of its
// cells.
struct ListedRom {
    std::size_t row = 0;
    std::string xrom;
    std::string name;
    std::string revision;
};

// The settings register editor without its widgets: a tree of 16 page nodes
// with 4 bank nodes each, every node carrying a TSetReg, and the state of the
// controls beside it (labels, four check boxes, ROM number, address and
// comment fields, the expand button). The window renders Nodes() and Panel()
// after every call and forwards its events to the handlers below.
//
// The bank nodes' registers are the editing copy of the set: RefreshSrTree
// copies the set into them, StoreSrTree copies them back, and every display
// update ends with StoreSrTree.
//
// Field texts follow the change-event rule of an edit control: setting a text
// to the value it already holds is no change, and a real change runs the
// field's change handler whether the user or the program made it.
class SrTree {
  public:
    // Flat order: page p is node 5p, its bank b node 5p + 1 + b.
    static constexpr int kNodesPerPage = 1 + BanksPerPage;
    static constexpr int kNodeCount = HpPageCount * kNodesPerPage;
    static constexpr int PageNode(int page) { return page * kNodesPerPage; }
    static constexpr int BankNode(int page, int bank) { return PageNode(page) + 1 + bank; }

    enum class NodeKind { Page, Bank };
    struct Node {
        NodeKind kind = NodeKind::Page;
        TSetReg reg;  // a page node keeps 3FFh and its page description
        std::string caption;
        bool expanded = false;
    };

    // The four check boxes, bit 9 down to bit 6.
    enum CheckBoxId { ChkEnable = 0, ChkFlash = 1, ChkSRAM = 2, ChkWProtect = 3 };
    static constexpr int kCheckBoxes = 4;
    struct CheckBox {
        bool checked = false;
        bool enabled = false;
    };

    // The controls beside the tree, as the window shows them.
    struct Panel {
        std::string hexLabel = "$3FF";           // LblHex
        std::string binaryLabel = "1100110011";  // LblBin
        std::array<CheckBox, kCheckBoxes> checks{};
        std::string writeProtectCaption = kWriteProtect;  // ChkWProtect's caption
        std::string romNumberText;                        // EdtROMNumber
        bool romNumberEnabled = true;
        int romNumberMaximum = 255;  // UpDnROMNum
        std::string romAddressText;  // EdtROMAddr (always read-only)
        std::string commentText;     // EdtComment
        bool commentEnabled = true;
        std::string expandCaption = kExpandAll;  // BtnExpand
    };

    // The items of the tree's popup menu, in menu order.
    struct PopSRItem {
        const char* caption;
        bool expand;
        int firstNode;
        int lastNode;
        bool setsButtonCaption;  // the whole tree: BtnExpand's caption follows
    };
    static const std::array<PopSRItem, 6> kPopSRItems;

    static constexpr const char* kExpandAll = "Expand All";
    static constexpr const char* kCollapseAll = "Collapse All";
    static constexpr const char* kWriteProtect = "WRITE PROTECT";
    static constexpr const char* kSramIo = "SRAM I/O (else FLASH)";

    // The tree edits `set`, which must outlive it.
    explicit SrTree(SrSet& set) : set_(set) {}

    // The contents list: the listed ROM whose location tag ("FL-012") equals
    // tag, and making one row (or none) the list's only selected row. Until a
    // list is attached nothing is ever found.
    std::function<std::optional<ListedRom>(RomLocation location)> FindListRow;
    std::function<void(std::optional<std::size_t> row)> SelectListRow;

    const std::vector<Node>& Nodes() const { return nodes_; }
    const Panel& panel() const { return panel_; }
    std::optional<int> Selected() const { return selected_; }
    // The selected bank's register; null when nothing or a page is selected.
    TSetReg* SelectedBank();

    // Resets the set and creates all nodes with their initial captions; the
    // controls show no register.
    void BuildSrTree();
    // Every bank's register and caption from the set, every page's caption
    // with the ROM its banks select. A register keeps the low 10 bits of the
    // set's word; its caption shows the word's three hex digits.
    void RefreshSrTree();
    // Every bank's register and comment into the set.
    void StoreSrTree();
    // Shows the selected node in the controls, then StoreSrTree.
    void UpdateTreeView();

    // The user clicked a node, or the selection moved (none: nothing shown).
    void Select(std::optional<int> node);

    // The user clicked a check box, which now shows `checked`. Changes the
    // program makes go through SetChecked and do not reach the register.
    void CheckBoxToggled(CheckBoxId box, bool checked);
    void SetChecked(CheckBoxId box, bool checked);
    void SetRomNumberMaximum(int maximum) { panel_.romNumberMaximum = maximum; }

    // The "ROM Number" text changed (typed, stepped or set by the program).
    // Read as its leading decimal digits and reduced to the register's field;
    // a negative number is refused and the field keeps its last text.
    void RomNumberTextChanged(const std::string& text);
    // The "SR Comment" text changed.
    void CommentTextChanged(const std::string& text);

    // "Default SR": the selected bank back to 3FFh; nothing for a page.
    void DefaultSelectedBank();
    // "Default ALL": every register 3FFh, every comment empty.
    void DefaultAll();

    // "Expand All" / "Collapse All" button.
    void ToggleExpandAll();
    // A PopSR item, by its index in kPopSRItems.
    void RunMenuItem(std::size_t item);
    // The nodes firstNode..lastNode of the flat order expanded or collapsed,
    // as the tree view's own arrows do it to one page; the button keeps its
    // caption. Numbers outside the tree are skipped.
    void SetExpanded(int firstNode, int lastNode, bool expanded);

  private:
    // The location tag of reg, extended by the listed ROM's data when the
    // list holds it.
    std::string Location(const TSetReg& reg, const std::optional<ListedRom>& listed) const;
    std::optional<ListedRom> Lookup(const TSetReg& reg) const;
    std::string BankCaption(const TSetReg& reg, int shownWord,
                            const std::optional<ListedRom>& listed) const;
    void ShowBank(Node& node);
    void ShowPage(const TSetReg& reg);
    void ShowBits(const TSetReg& reg);

    SrSet& set_;
    std::vector<Node> nodes_;
    Panel panel_;
    std::optional<int> selected_;
};
