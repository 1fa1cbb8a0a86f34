/*
 * Asks before anything is written, then handles the pages one after another: erased words are
 * written over a page's head and read back through the same block buffer. A page that fails does
 * not end the loop; the failed pages are collected and decide the final result.
 */
#include "handler/SramWipe.h"

#include <algorithm>
#include <span>

#include "device/CheckedRead.h"
#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "model/MemoryMap.h"
#include "port/UiPort.h"
#include "work/DeviceSession.h"

SramWipe::SramWipe(DeviceLink& link, DeviceBusy& busy) : link_(link), busy_(busy) {}

WorkResult SramWipe::Wipe(UiPort& ui, const std::vector<Page>& pages, bool& wrote) {
    wrote = false;
    // The pages the wipe overwrites, named for the question.
    std::string lost;
    for (const Page& page : pages) {
        lost += (lost.empty() ? "" : ", ") + RomLocationTag(MemoryType::Sram, page.number) +
                (page.name.empty() ? "" : " (" + page.name + ")");
    }
    if (!lost.empty() &&
        !ui.confirmDestructive("Wipe SRAM?", "The ROMs in " + lost +
                                                 " are lost: each page's head is overwritten "
                                                 "so that the page counts as free.")) {
        return WorkResult::Refused();
    }
    // The session starts after the question, so it is not held while the dialog is open.
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    std::string notWiped;
    if (!pages.empty()) {
        ui.statusText("WIPING SRAM");
        const DeviceAccess access(link_.protocol);
        auto& words = link_.protocol.BlockBuffer();
        for (const Page& page : pages) {
            // Set before the write, because a transfer that breaks off may already have changed
            // the page.
            wrote = true;
            const std::uint32_t head = RomAddress(page.number);
            // Filled anew for each page, as the read-back below puts the device's words into this
            // buffer.
            std::fill_n(words.begin(), PageHeadWords, ErasedWord);
            link_.WriteBlock(MemoryType::Sram, head, PageHeadWords);
            // The write sends nothing after a failed read and has no answer
            // of its own: only reading the head back shows that it took.
            link_.protocol.ReadBlock(MemoryType::Sram, head, PageHeadWords);
            // The status is tested first: after a failed read the buffer can still hold the FFFFh
            // words just filled in, which would pass for a wiped head.
            const bool wiped =
                link_.protocol.BlockStatus() == DeviceProtocol::kBlockOk &&
                !FirstNotErased(std::span(words).first(static_cast<std::size_t>(PageHeadWords)));
            if (!wiped) {
                notWiped +=
                    (notWiped.empty() ? "" : ", ") + RomLocationTag(MemoryType::Sram, page.number);
            }
        }
    }
    if (!notWiped.empty()) {
        ui.statusText("WIPE FAILED");
        if (link_.transport.LinkLost()) return WorkResult::Failed("Tarvel connection lost");
        ui.warning("SRAM was not wiped", "Pages not wiped: " + notWiped);
        return WorkResult::Failed("SRAM was not wiped");
    }
    ui.statusText("DONE");
    return WorkResult::Done("DONE");
}
