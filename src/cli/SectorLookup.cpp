/*
 * Looks an address up in the chip's sector map and returns that sector's caption and range, or
 * tells the person there is none.
 */
#include "cli/SectorLookup.h"

#include "cli/TerminalUi.h"
#include "device/FlashSectorMap.h"
#include "handler/FlashPage.h"
#include "model/MemoryMap.h"
#include "model/TextHelpers.h"

std::optional<SectorLine> SectorHolding(const FlashPage& page, std::uint32_t address,
                                        TerminalUi& ui) {
    const std::span<const FlashSector> map = page.Sectors();
    // An unknown map and an address beyond AddressMask share the message below.
    if (!map.empty() && address <= AddressMask) {
        const std::size_t index = SectorIndexOf(map, address);
        return SectorLine{FlashSectorLine(map, index), map[index].start, map[index].last()};
    }
    ui.message("no FLASH sector holds $" + Hex5(address) + " (" + page.TypeLabel + ")");
    return std::nullopt;
}
