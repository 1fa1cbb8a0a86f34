#include "handler/FreeRomSearch.h"

#include <algorithm>

#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "device/ReadAhead.h"
#include "handler/DeviceSession.h"
#include "handler/NoAnswer.h"
#include "handler/RomHandler.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"

FreeRomSearch::FreeRomSearch(DeviceLink& link, DeviceBusy& busy, RomHandler& handler)
    : link_(link), busy_(busy), handler_(handler) {}

FreeRomSearch::Found FreeRomSearch::NextFreePage(UiPort& ui, MemoryType memory) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return {std::nullopt, WorkResult::Refused()};
    return SearchFreePage(ui, memory);
}

FreeRomSearch::Found FreeRomSearch::SearchFreePage(UiPort& ui, MemoryType memory) {
    const int last = memory == MemoryType::Sram ? MaxSramRom : MaxFlashRom;
    DeviceProtocol& protocol = link_.protocol;
    const DeviceAccess access(protocol);
    ui.progress(0, last);
    Found found{std::nullopt, WorkResult::Done()};
    ReadAhead ahead(protocol);
    for (int n = 0; n <= last; ++n) {
        const WordRun head{RomAddress(n), static_cast<int>(PageHeadWords)};
        if (ahead.Active() && !ahead.Holds(memory, head)) {
            ahead.PrefetchHeads(memory, n, last);
        }
        ahead.ReadBlock(memory, head);
        ui.progress(std::min(n + 1, last), last);
        ui.processPendingEvents();
        if (protocol.BlockStatus() != DeviceProtocol::kBlockOk) {
            found.result = NoAnswer(link_, ui, RomAddress(n), "The search ended there.");
            break;
        }
        if (IsFreeHead(memory, PageHead(protocol.BlockBuffer().data(), PageHeadWords))) {
            found.page = n;
            break;
        }
        if (ui.stopRequested() && n < last) {
            found.result = WorkResult::Stopped();
            break;
        }
    }
    if (!found.page && found.result.done()) {
        ui.warning("No empty page found");
        found.result = WorkResult::Failed("No empty page found");
    }
    ui.progress(0, 100);
    return found;
}

void FreeRomSearch::FindFreeROM(UiPort& ui, MemoryType memory) {
    const Found found = SearchFreePage(ui, memory);
    if (found.page) {
        // In SR mode the field limits the number to a set; the ROM number
        // stays the page found.
        handler_.SelectedRomNumber = *found.page;
        handler_.EdtROMNumChange(DecStr(*found.page));
    } else if (found.result.outcome == WorkResult::Outcome::Failed &&
               found.result.text == "No empty page found") {
        handler_.SelectedRomNumber = (memory == MemoryType::Sram ? MaxSramRom : MaxFlashRom) + 1;
    }
}

void FreeRomSearch::ChkAutoClick(UiPort& ui) {
    applyAuto(ui, Hold::Take);
}

void FreeRomSearch::AutoFindStep(UiPort& ui) {
    applyAuto(ui, Hold::Held);
}

void FreeRomSearch::applyAuto(UiPort& ui, Hold hold) {
    if (!link_.connection.Connected) return;
    NumberFieldEnabled = !Checked;
    if (!Checked) return;
    std::optional<DeviceSession> session;
    if (hold == Hold::Take) {
        session.emplace(busy_, link_.transport, ui);
        if (!*session) return;
    }
    ui.statusText("CHECKING FREE SPACE");
    FindFreeROM(ui,
                handler_.SelectedMemory == MemoryType::Sram ? MemoryType::Sram : MemoryType::Flash);
    ui.statusText("CHECKING DONE");
}
