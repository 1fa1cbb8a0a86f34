#include "handler/ListPopup.h"

#include <algorithm>
#include <string>

#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "handler/ContentsList.h"
#include "handler/DeviceBusy.h"
#include "handler/DeviceSession.h"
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

ListPopup::ListPopup(DeviceLink& link, DeviceBusy& busy, ContentsList& list, RomHandler& handler,
                     FreeRomSearch& autoFind)
    : link_(link), busy_(busy), list_(list), handler_(handler), autoFind_(autoFind) {}

WorkResult ListPopup::PopDownloadClick(UiPort& ui) {
    return downloadSelected(ui);
}

WorkResult ListPopup::PopSaveAsClick(UiPort& ui) {
    WorkResult result = downloadSelected(ui);
    if (result.done()) handler_.BtnSaveClick();
    return result;
}

WorkResult ListPopup::downloadSelected(UiPort& ui) {
    if (busy_.IsBusy()) return WorkResult::Refused();
    const auto selected = list_.SelectedRows();
    if (selected.size() != 1) return WorkResult::Refused();
    const auto location = ParseRomLocationTag(list_.Row(selected[0]).Text(ContentsRow::Location));
    if (!location) return WorkResult::Refused();

    autoFind_.Checked = false;
    autoFind_.ChkAutoClick(ui);
    handler_.SelectMemory(location->memory);
    // After the memory change: selecting SRAM limits a number field above 63,
    // which would otherwise overwrite the row's number.
    handler_.SelectedRomNumber = location->number;
    handler_.Top.upDownMaximum =
        location->memory == MemoryType::Sram ? MaxSramRom : kFlashUpDownMaximum;
    handler_.Tree.EdtROMNumberChange(DecStr(location->number));
    handler_.PageControlChange(HandlerPage::Rom);
    if (TargetChosen) TargetChosen();
    return BtnDownloadClick ? BtnDownloadClick(ui) : WorkResult::Refused();
}

WorkResult ListPopup::PopSRAMWipeClick(UiPort& ui) {
    const auto selected = list_.SelectedRows();
    // The pages the wipe overwrites, named for the question.
    std::string lost;
    for (std::size_t row : selected) {
        const auto location = ParseRomLocationTag(list_.Row(row).Text(ContentsRow::Location));
        if (!location || location->memory != MemoryType::Sram) continue;
        const std::string& name = list_.Row(row).Text(ContentsRow::Name);
        lost += (lost.empty() ? "" : ", ") + RomLocationTag(MemoryType::Sram, location->number) +
                (name.empty() ? "" : " (" + name + ")");
    }
    if (!lost.empty() &&
        !ui.confirmDestructive("Wipe SRAM?", "The ROMs in " + lost +
                                                 " are lost: each page's head is overwritten "
                                                 "so that the page counts as free.")) {
        return WorkResult::Refused();
    }
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    std::string notWiped;
    bool wroteAny = false;
    if (!selected.empty()) {
        ui.statusText("WIPING SRAM");
        const DeviceAccess access(link_.protocol);
        auto& words = link_.protocol.BlockBuffer();
        for (std::size_t row : selected) {
            const auto location = ParseRomLocationTag(list_.Row(row).Text(ContentsRow::Location));
            if (!location) continue;
            handler_.SelectedRomNumber = location->number;
            if (location->memory != MemoryType::Sram) continue;
            wroteAny = true;
            const std::uint32_t head = RomAddress(location->number);
            std::fill_n(words.begin(), PageHeadWords, ErasedWord);
            link_.WriteBlock(MemoryType::Sram, head, PageHeadWords);
            // The write sends nothing after a failed read and has no answer
            // of its own: only reading the head back shows that it took.
            link_.protocol.ReadBlock(MemoryType::Sram, head, PageHeadWords);
            const bool wiped = link_.protocol.BlockStatus() == DeviceProtocol::kBlockOk &&
                               std::all_of(words.begin(), words.begin() + PageHeadWords,
                                           [](std::uint16_t w) { return w == ErasedWord; });
            if (!wiped)
                notWiped += (notWiped.empty() ? "" : ", ") +
                            RomLocationTag(MemoryType::Sram, location->number);
        }
    }
    // The wiped pages no longer hold what their rows say.
    if (wroteAny) list_.MarkStale();
    if (!notWiped.empty()) {
        ui.statusText("WIPE FAILED");
        if (link_.transport.LinkLost()) return WorkResult::Failed("Tarvel connection lost");
        ui.warning("SRAM was not wiped", "Pages not wiped: " + notWiped);
        return WorkResult::Failed("SRAM was not wiped");
    }
    ui.statusText("DONE");
    return WorkResult::Done("DONE");
}
