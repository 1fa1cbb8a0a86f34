/*
 * Supplies fixed-width TAP state names for trace lines.
 */
#include "jtag/TapState.h"

#include <array>
#include <string_view>

namespace tap {

namespace {

constexpr std::array<std::string_view, kStateCount> kNames = {
    "RESET",   "RUNTEST/IDLE", "DRSELET",  "DRCAPTURE", "DRSHIFT",   "DREXIT1",
    "DRPAUSE", "DREXIT2",      "DRUPDATE", "IRSELECT",  "IRCAPTURE", "IRSHIFT",
    "IREXIT1", "IRPAUSE",      "IREXIT2",  "IRUPDATE",
};

constexpr std::size_t kNameWidth = 12;

}  // namespace

std::string StateName(std::uint8_t state) {
    std::string name(IsKnown(state) ? kNames[state] : "UNKNOWN");
    // RUNTEST/IDLE, the longest name, has exactly 12 characters, so the resize pads the others and
    // cuts none.
    name.resize(kNameWidth, ' ');
    return name;
}

}  // namespace tap
