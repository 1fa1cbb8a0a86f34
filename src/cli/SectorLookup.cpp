#include "cli/SectorLookup.h"

#include "cli/TerminalUi.h"
#include "device/FlashSectorMap.h"
#include "handler/FlashPage.h"
#include "model/TextHelpers.h"

std::optional<SectorLine> SectorHolding(const FlashPage& page, std::uint32_t address,
                                        TerminalUi& ui) {
    for (const std::string& line : page.Lines) {
        const auto range = SectorBounds(line);
        if (!range || address < range->first || address > range->last) continue;
        std::string caption = line;
        while (!caption.empty() && caption.back() == ' ') caption.pop_back();
        return SectorLine{caption, range->first, range->last};
    }
    ui.message("no FLASH sector holds $" + Hex5(address) + " (" + page.TypeLabel + ")");
    return std::nullopt;
}
