#include "handler/FlashPage.h"

#include <algorithm>

#include "device/DeviceLink.h"
#include "handler/DeviceBusy.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"

namespace {

// A line is padded to this width plus one blank before its result.
constexpr int kPadWidth = static_cast<int>(FlashPage::kResultColumn) - 1;

}  // namespace

FlashPage::FlashPage(DeviceLink& link, UiPort& ui, DeviceBusy& busy)
    : link_(link), ui_(ui), busy_(busy) {}

const std::string* FlashPage::selectedLine() const {
    if (ItemIndex < 0 || ItemIndex >= static_cast<int>(Lines.size())) return nullptr;
    return &Lines[static_cast<std::size_t>(ItemIndex)];
}

std::optional<std::uint32_t> FlashPage::checkSector(const SectorRange& range) {
    DeviceProtocol& protocol = link_.protocol;
    const std::uint32_t span = range.last - range.first;
    const std::uint32_t blocksize = static_cast<std::uint32_t>(protocol.Blocksize());
    std::uint32_t address = range.first;
    do {
        const std::uint32_t count = std::min(blocksize, range.last - address + 1);
        protocol.ReadBlock(MemoryType::Flash, address, static_cast<int>(count));
        // A chunk that did not arrive is reported as not erased from its start.
        if (protocol.BlockStatus() != 0) return address;
        const auto& words = protocol.BlockBuffer();
        const auto end = words.begin() + count;
        const auto found =
            std::find_if(words.begin(), end, [](std::uint16_t w) { return w != ErasedWord; });
        ui_.progress(span == 0 ? 100 : static_cast<int>((address - range.first) * 100ull / span),
                     100);
        ui_.processPendingEvents();
        if (found != end) return address + static_cast<std::uint32_t>(found - words.begin());
        address += count;
    } while (address <= range.last);
    return std::nullopt;
}

std::string FlashPage::resultText(const std::optional<std::uint32_t>& notErasedAt) {
    return notErasedAt ? "NOT ERASED @ $" + Hex5(*notErasedAt) : "ERASED";
}

void FlashPage::BtnEraseSectorClick() {
    const DeviceBusy::Hold hold = busy_.TryAcquire();
    if (!hold) return;
    link_.protocol.BeginDeviceAccess();
    const std::string* line = selectedLine();
    // A line without an address range (the unknown chip's "Error") names no
    // sector, so nothing is offered for erasing.
    const auto range = line ? SectorBounds(*line) : std::nullopt;
    if (range && ui_.confirm("Erase " + *line + "?")) {
        ui_.statusText("ERASING SECTOR");
        link_.flash.EraseFlashSector(range->first);
        reportErase("Erase Sector ");
    }
    link_.protocol.EndDeviceAccess();
}

void FlashPage::BtnEraseAllClick() {
    const DeviceBusy::Hold hold = busy_.TryAcquire();
    if (!hold) return;
    link_.protocol.BeginDeviceAccess();
    if (ui_.confirm("Erase All FLASH? This may take 30 seconds!") &&
        ui_.confirm("DO YOU REALLY WANT TO ERASE ALL FLASH?")) {
        ui_.statusText("ERASING ALL FLASH");
        link_.flash.EraseFlashChip();
        reportErase("Erase All ");
    }
    link_.protocol.EndDeviceAccess();
}

void FlashPage::reportErase(const std::string& operation) {
    if (link_.flash.FlashStatus() != FlashOperations::kFlashOk) {
        ui_.statusText("ERASE ERROR");
        link_.flash.ReportFlashError(operation);
    } else {
        ui_.statusText("ERASING DONE");
    }
}

void FlashPage::BtnCheckEmptySectorClick() {
    const DeviceBusy::Hold hold = busy_.TryAcquire();
    if (!hold) return;
    link_.protocol.BeginDeviceAccess();
    link_.flash.ResetFlash();
    const std::string* line = selectedLine();
    const auto range = line ? SectorBounds(*line) : std::nullopt;
    if (range) {
        ui_.statusText("CHECKING SECTOR");
        const auto notErasedAt = checkSector(*range);
        ui_.statusText(notErasedAt ? resultText(notErasedAt) : "SECTOR ERASED");
    }
    ui_.progress(0, 100);
    link_.protocol.EndDeviceAccess();
}

void FlashPage::BtnCheckEmptyAllClick() {
    const DeviceBusy::Hold hold = busy_.TryAcquire();
    if (!hold) return;
    link_.protocol.BeginDeviceAccess();
    ui_.progress(0, 100);
    link_.flash.ResetFlash();
    ui_.statusText("CHECKING SECTOR");
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const auto range = SectorBounds(Lines[i]);
        if (!range) continue;
        ItemIndex = static_cast<int>(i);
        const std::string head = PadRight(Lines[i], kPadWidth).substr(0, kResultColumn);
        Lines[i] = head + "CHECKING";
        const auto notErasedAt = checkSector(*range);
        Lines[i] = head + resultText(notErasedAt);
        ui_.progress(0, 100);
    }
    link_.protocol.EndDeviceAccess();
}

void FlashPage::BtnResetFLASHClick() {
    const DeviceBusy::Hold hold = busy_.TryAcquire();
    if (!hold) return;
    link_.protocol.BeginDeviceAccess();
    link_.flash.ResetFlash();
    link_.protocol.EndDeviceAccess();
}

void FlashPage::BtnReadTypeClick() {
    const DeviceBusy::Hold hold = busy_.TryAcquire();
    if (!hold) return;
    if (!link_.manager.CheckConnection()) {
        ui_.warning("Tarv NOT CONNECTED");
        return;
    }
    ReadFlashType();
    ReadSRAMType();
}

void FlashPage::PageActivated() {
    if (!link_.connection.Connected) return;
    const DeviceBusy::Hold hold = busy_.TryAcquire();
    if (!hold) return;
    ReadFlashType();
    ReadSRAMType();
}

void FlashPage::ReadFlashType() {
    ShowFlashType(link_.flash.ReadFlashType(link_.connection.FlashType));
}

void FlashPage::ReadSRAMType() {
    SramLabel = link_.manager.ReadSRAMType();
}

void FlashPage::ShowFlashType(const FlashTypeReport& report) {
    FillSectorList(Lines, report.flashType);
    TypeLabel = report.label;
}
