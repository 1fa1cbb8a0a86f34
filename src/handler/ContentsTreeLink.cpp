#include "handler/ContentsTreeLink.h"

#include "handler/ContentsList.h"
#include "handler/SrTree.h"
#include "model/MemoryMap.h"
#include "model/TextHelpers.h"

void AttachContentsList(SrTree& tree, ContentsList& list) {
    tree.FindListRow = [&list](RomLocation location) -> std::optional<ListedRom> {
        const auto row = list.FindRow(location);
        if (!row) return std::nullopt;
        const ContentsRow& found = list.Row(*row);
        return ListedRom{*row, found.Text(ContentsRow::Xrom), found.Text(ContentsRow::Name),
                         found.Text(ContentsRow::Revision)};
    };
    tree.SelectListRow = [&list](std::optional<std::size_t> row) { list.SelectOnly(row); };
}

void AssignRowToBank(ContentsList& list, SrTree& tree, const std::function<bool()>& deviceAnswers) {
    TSetReg* reg = tree.SelectedBank();
    if (reg == nullptr || !deviceAnswers()) return;
    const auto selected = list.SelectedRows();
    if (selected.size() != 1) return;
    const RomLocation* location = &list.Row(selected[0]).location;

    // The boxes are set by the program, so they do not act on the register
    // themselves.
    const bool flash = location->memory == MemoryType::Flash;
    tree.SetChecked(SrTree::ChkEnable, true);
    tree.SetChecked(SrTree::ChkFlash, flash);
    reg->SetEnabled(true);
    reg->SetFlash(flash);
    if (flash) {
        reg->SetFlashRomNumber(location->number);
    } else {
        tree.SetChecked(SrTree::ChkSRAM, true);
        tree.SetChecked(SrTree::ChkWProtect, false);
        reg->SetSram(true);
        reg->SetWriteEnabled(true);
        reg->SetSramRomNumber(location->number);
    }
    // The number goes into the register directly as well: when the field
    // already shows it, its change handler does not run, yet changing the
    // memory bit has just reinterpreted the register's number bits.
    tree.RomNumberTextChanged(DecStr(location->number));
    tree.SetRomNumberMaximum(flash ? 255 : MaxSramRom);
    tree.UpdateTreeView();
}
