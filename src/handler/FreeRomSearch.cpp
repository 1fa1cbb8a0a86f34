/*
 * Walks a memory's ROM pages upwards from 0, reading just the head of each, and reports the first
 * one whose head counts as free. NextFreePage wraps the walk in a session of its own, while
 * SearchFreePage relies on the one its caller holds. The result stays Done unless the device falls
 * silent or a stop is asked for, and the code after the loop needs that to tell a full pass from a
 * broken one.
 */
#include "handler/FreeRomSearch.h"

#include <algorithm>

#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "device/ReadAhead.h"
#include "port/UiPort.h"
#include "work/DeviceSession.h"
#include "work/NoAnswer.h"

FreeRomSearch::FreeRomSearch(DeviceLink& link, DeviceBusy& busy) : link_(link), busy_(busy) {}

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
        // Capped so the bar never passes its maximum: with last = 63, pages 62 and 63 both report
        // 63.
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
        // After the last page a stop request no longer counts, since the pass is complete and its
        // answer known.
        if (ui.stopRequested() && n < last) {
            found.result = WorkResult::Stopped();
            break;
        }
    }
    if (!found.page && found.result.done()) {
        found.noneFree = true;
        ui.warning("No empty page found");
        found.result = WorkResult::Failed("No empty page found");
    }
    ui.progress(0, 100);
    return found;
}
