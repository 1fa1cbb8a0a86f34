#pragma once

#include <string>
#include <string_view>

#include "sim/SimConfig.h"

// The faults a person can ask of the simulated Tarvel on the command line of
// either program: --sim-fault=FAULTS next to --simulate[=IMAGE].
//
// FAULTS is a comma-separated list of faults, each a name from the table in
// SimFaultList.cpp, written "name:N" where the fault takes a count: N a
// decimal count from 0 of exchanges (driver Writes, see SimFaults). A fault
// named twice takes its last count.

// The option's lines for the programs' --help, made from that table, each
// ending in a line break.
std::string SimFaultHelpText();

// Sets the faults FAULTS names in faults and leaves the others as they are.
// Returns what is wrong with FAULTS, a sentence naming the part at fault; empty
// on success. faults is unchanged when FAULTS is refused.
std::string ParseSimFaults(std::string_view list, SimFaults& faults);
