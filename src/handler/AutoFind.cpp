/*
 * Puts the number of a free page into the handler's ROM number field. FindFreeROM searches
 * unconditionally, while Toggled and StepInside share apply, which first checks the connection and
 * the check box. Each search ends in show, which alone writes to the RomHandler.
 */
#include "handler/AutoFind.h"

#include "device/DeviceConnection.h"
#include "handler/RomHandler.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "work/DeviceBusy.h"

AutoFind::AutoFind(FreeRomSearch& search, const DeviceBusy& busy,
                   const DeviceConnection& connection, RomHandler& handler)
    : search_(search), busy_(busy), connection_(connection), handler_(handler) {}

void AutoFind::FindFreeROM(UiPort& ui, MemoryType memory) {
    show(search_.NextFreePage(ui, memory), memory);
}

void AutoFind::show(const FreeRomSearch::Found& found, MemoryType memory) {
    // A search with neither a page nor noneFree leaves the number and the field as they were.
    if (found.page) {
        // In SR mode the field limits the number to a set; the ROM number
        // stays the page found.
        handler_.SelectedRomNumber = *found.page;
        handler_.RomNumberTextChanged(DecStr(*found.page));
    } else if (found.noneFree) {
        handler_.SelectedRomNumber = (memory == MemoryType::Sram ? MaxSramRom : MaxFlashRom) + 1;
    }
}

void AutoFind::Toggled(UiPort& ui) {
    apply(ui, false);
}

void AutoFind::StepInside(UiPort& ui) {
    apply(ui, true);
}

void AutoFind::apply(UiPort& ui, bool inside) {
    if (!connection_.Connected) return;
    NumberFieldEnabled = !Checked;
    // The field is locked before this test, so ticking the box during other device work still
    // locks it and only skips the search. StepInside runs within such work and must not be stopped
    // by IsBusy.
    if (!Checked || (!inside && busy_.IsBusy())) return;
    const MemoryType memory =
        handler_.SelectedMemory == MemoryType::Sram ? MemoryType::Sram : MemoryType::Flash;
    ui.statusText("CHECKING FREE SPACE");
    show(inside ? search_.SearchFreePage(ui, memory) : search_.NextFreePage(ui, memory), memory);
    ui.statusText("CHECKING DONE");
}
