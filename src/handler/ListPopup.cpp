#include "handler/ListPopup.h"

#include <algorithm>

#include "device/DeviceProtocol.h"
#include "handler/ContentsList.h"
#include "handler/DeviceBusy.h"
#include "handler/FreeRomSearch.h"
#include "handler/RomHandler.h"
#include "handler/SrTree.h"
#include "model/MemoryMap.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"

namespace {

// The up-down control's maximum after a row chose the memory.
constexpr int kFlashUpDownMaximum = 255;

}  // namespace

ListPopup::ListPopup(DeviceProtocol& protocol, UiPort& ui, DeviceBusy& busy, ContentsList& list,
                     RomHandler& handler, FreeRomSearch& autoFind, SrTree& tree)
    : protocol_(protocol),
      ui_(ui),
      busy_(busy),
      list_(list),
      handler_(handler),
      autoFind_(autoFind),
      tree_(tree) {}

void ListPopup::PopDownloadClick() {
    downloadSelected();
}

void ListPopup::PopSaveAsClick() {
    if (downloadSelected()) handler_.BtnSaveClick();
}

bool ListPopup::downloadSelected() {
    if (busy_.IsBusy()) return false;
    const auto selected = list_.SelectedRows();
    if (selected.size() != 1) return false;
    const auto location = ParseRomLocationTag(list_.Row(selected[0]).Text(ContentsRow::Location));
    if (!location) return false;

    autoFind_.Checked = false;
    autoFind_.ChkAutoClick();
    handler_.SelectMemory(location->memory);
    // After the memory change: selecting SRAM limits a number field above 63,
    // which would otherwise overwrite the row's number.
    handler_.SelectedRomNumber = location->number;
    handler_.Top.upDownMaximum =
        location->memory == MemoryType::Sram ? MaxSramRom : kFlashUpDownMaximum;
    tree_.EdtROMNumberChange(DecStr(location->number));
    handler_.PageControlChange(HandlerPage::Rom);
    if (BtnDownloadClick) BtnDownloadClick();
    return true;
}

void ListPopup::PopSRAMWipeClick() {
    const DeviceBusy::Hold hold = busy_.TryAcquire();
    if (!hold) return;
    const auto selected = list_.SelectedRows();
    if (!selected.empty()) {
        ui_.statusText("WIPING SRAM");
        protocol_.BeginDeviceAccess();
        for (std::size_t row : selected) {
            const auto location = ParseRomLocationTag(list_.Row(row).Text(ContentsRow::Location));
            if (!location) continue;
            handler_.SelectedRomNumber = location->number;
            if (location->memory != MemoryType::Sram) continue;
            auto& words = protocol_.BlockBuffer();
            std::fill_n(words.begin(), PageHeadWords, ErasedWord);
            protocol_.WriteBlock(MemoryType::Sram, RomAddress(location->number), PageHeadWords);
        }
        protocol_.EndDeviceAccess();
    }
    ui_.statusText("DONE");
}
