#pragma once

#include <cstdint>
#include <optional>
#include <string>

class FlashPage;
class TerminalUi;

// The sector of the connected chip that holds address: its line on the FLASH
// page and its range. Empty, after a message naming the address, when
// the connected chip has no such sector (or its type is unknown).
struct SectorLine {
    std::string caption;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};
std::optional<SectorLine> SectorHolding(const FlashPage& page, std::uint32_t address,
                                        TerminalUi& ui);
