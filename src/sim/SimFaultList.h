#pragma once

#include <string>
#include <string_view>

#include "sim/SimConfig.h"

// The faults a person can ask of the simulated Tarvel on the command line of
// either program: --sim-fault=FAULTS next to --simulate[=IMAGE].
//
// FAULTS is a comma-separated list of faults, each one of
//   silent-after:N      after N exchanges the board hangs: nothing written
//                       reaches it and nothing comes back
//   reads-fail-after:N  after N exchanges replies are lost, but what is
//                       written still lands in the memories
//   unplug-after:N      after N exchanges the device is removed: every
//                       driver call fails as for an unplugged device
//   busy-stuck          the FLASH busy line never clears after a program or
//                       erase command
// where an exchange is one driver Write (see SimFaults) and N a decimal count
// from 0. A fault named twice takes its last count.

// The option's lines for the programs' --help, each ending in a line break.
inline constexpr std::string_view SimFaultHelp =
    "  --sim-fault=FAULTS        with --simulate: make the simulated Tarvel fail; FAULTS is a\n"
    "                          comma-separated list of these faults:\n"
    "                            silent-after:N      the device hangs after N exchanges\n"
    "                            reads-fail-after:N  replies are lost after N exchanges,\n"
    "                                                writes still land\n"
    "                            unplug-after:N      the device is removed after N exchanges\n"
    "                            busy-stuck          the FLASH stays busy after a program\n"
    "                                                or erase command\n"
    "                          An exchange is one command group sent to the device, counted\n"
    "                          from the start, connecting included.\n";

// Sets the faults FAULTS names in faults and leaves the others as they are.
// Returns what is wrong with FAULTS, a sentence naming the part at fault; empty
// on success. faults is unchanged when FAULTS is refused.
std::string ParseSimFaults(std::string_view list, SimFaults& faults);
