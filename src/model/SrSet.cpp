/*
 * Supplies the reset of a register set and the fixed page descriptions.
 */
#include "model/SrSet.h"

void ResetSrSet(SrSet& set) {
    // Assigning a newly constructed set restores the default words and empties the comments
    // together.
    set = SrSet{};
}

// Indexed by page number 0..15.
const std::array<const char*, HpPageCount> PageDescriptions = {
    "Reserved for System ROM 0", "Reserved for System ROM 1",
    "Reserved for System ROM 2", "Reserved for 41CX XFunction ROM",
    "Reserved for Service ROM",  "Reserved for Timer ROM + 41CX XFunction",
    "Reserved for Printer ROM",  "Reserved for HP-IL Module",
    "Port 1 Lower page",         "Port 1 Upper page",
    "Port 2 Lower page",         "Port 2 Upper page",
    "Port 3 Lower page",         "Port 3 Upper page",
    "Port 4 Lower page",         "Port 4 Upper page",
};
