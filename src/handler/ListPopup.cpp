#include "handler/ListPopup.h"

#include <algorithm>
#include <string>

#include "handler/AutoFind.h"
#include "handler/ContentsList.h"
#include "handler/RomHandler.h"
#include "handler/SrTree.h"
#include "handler/SramWipe.h"
#include "model/MemoryMap.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "work/DeviceBusy.h"

namespace {

// The up-down control's maximum after a row chose the memory.
constexpr int kFlashUpDownMaximum = 255;

}  // namespace

ListPopup::ListPopup(DeviceBusy& busy, SramWipe& wipe, ContentsList& list, RomHandler& handler,
                     AutoFind& autoFind)
    : busy_(busy), wipe_(wipe), list_(list), handler_(handler), autoFind_(autoFind) {}

WorkResult ListPopup::DownloadSelected(UiPort& ui) {
    return downloadSelected(ui);
}

WorkResult ListPopup::SaveSelected(UiPort& ui) {
    WorkResult result = downloadSelected(ui);
    if (result.done()) handler_.SaveToChosenFile();
    return result;
}

WorkResult ListPopup::downloadSelected(UiPort& ui) {
    if (busy_.IsBusy()) return WorkResult::Refused();
    const auto selected = list_.SelectedRows();
    if (selected.size() != 1) return WorkResult::Refused();
    ChooseTarget(ui, list_.Row(selected[0]).location);
    if (TargetChosen) TargetChosen();
    return Download ? Download(ui) : WorkResult::Refused();
}

void ListPopup::ChooseTarget(UiPort& ui, RomLocation location, Assign assign) {
    autoFind_.Checked = false;
    autoFind_.Toggled(ui);
    handler_.SelectMemory(location.memory);
    // After the memory change: selecting SRAM limits a number field above 63,
    // which would otherwise overwrite the row's number.
    handler_.SelectedRomNumber = location.number;
    handler_.Top.upDownMaximum =
        location.memory == MemoryType::Sram ? MaxSramRom : kFlashUpDownMaximum;
    if (assign == Assign::ToSelectedRegister) {
        handler_.Tree.RomNumberTextChanged(DecStr(location.number));
    }
    handler_.ShowPage(HandlerPage::Rom);
    handler_.RomNumberTextChanged(DecStr(location.number));
}

WorkResult ListPopup::WipeSelected(UiPort& ui) {
    std::vector<SramWipe::Page> pages;
    for (std::size_t row : list_.SelectedRows()) {
        const ContentsRow& listed = list_.Row(row);
        if (listed.location.memory != MemoryType::Sram) continue;
        pages.push_back({listed.location.number, listed.Text(ContentsRow::Name)});
    }
    bool wrote = false;
    const WorkResult result = wipe_.Wipe(ui, pages, wrote);
    if (result.outcome == WorkResult::Outcome::Refused) return result;
    // The top bar's number follows the last selected row, as it always did.
    for (std::size_t row : list_.SelectedRows()) {
        handler_.SelectedRomNumber = list_.Row(row).location.number;
    }
    // The wiped pages no longer hold what their rows say.
    if (wrote) list_.MarkStale();
    return result;
}
