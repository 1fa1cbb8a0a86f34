#include "handler/FreeRomSearch.h"

#include <algorithm>

#include "device/DeviceConnection.h"
#include "device/DeviceProtocol.h"
#include "handler/DeviceBusy.h"
#include "handler/RomHandler.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"

FreeRomSearch::FreeRomSearch(DeviceProtocol& protocol, UiPort& ui, DeviceBusy& busy,
                             const DeviceConnection& connection, RomHandler& handler)
    : protocol_(protocol), ui_(ui), busy_(busy), connection_(connection), handler_(handler) {}

void FreeRomSearch::FindFreeROM(MemoryType memory) {
    const int last = memory == MemoryType::Sram ? MaxSramRom : MaxFlashRom;
    ui_.progress(0, last);
    handler_.SelectedRomNumber = 0;
    protocol_.BeginDeviceAccess();

    bool found = false;
    do {
        const int n = handler_.SelectedRomNumber;
        protocol_.ReadBlock(memory, RomAddress(n), PageHeadWords);
        ui_.progress(std::min(n + 1, last), last);
        ui_.processPendingEvents();
        found = IsFreeHead(memory, PageHead(protocol_.BlockBuffer().data(), PageHeadWords));
        if (!found) ++handler_.SelectedRomNumber;
    } while (!found && handler_.SelectedRomNumber <= last);

    if (found) {
        handler_.EdtROMNumChange(DecStr(handler_.SelectedRomNumber));
    } else {
        ui_.warning("No empty page found");
    }
    ui_.progress(0, 100);
    protocol_.EndDeviceAccess();
}

void FreeRomSearch::ChkAutoClick() {
    applyAuto(Hold::Take);
}

void FreeRomSearch::AutoFindStep() {
    applyAuto(Hold::Held);
}

void FreeRomSearch::applyAuto(Hold hold) {
    if (!connection_.Connected) return;
    NumberFieldEnabled = !Checked;
    if (!Checked) return;
    DeviceBusy::Hold taken;
    if (hold == Hold::Take) {
        taken = busy_.TryAcquire();
        if (!taken) return;
    }
    ui_.statusText("CHECKING FREE SPACE");
    FindFreeROM(handler_.SelectedMemory == MemoryType::Sram ? MemoryType::Sram : MemoryType::Flash);
    ui_.statusText("CHECKING DONE");
}
