#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

class DeviceDesk;

// `tarvel xsvf [--yes] [--simulate-only] [--xsvf-trace] [--log] FILE.xsvf`: plays
// an XSVF file to the CPLD (confirmation needed unless --yes, since it
// changes the firmware; a simulation touches no device), prints the trace
// lines with --xsvf-trace, writes JTAGSimFile.txt in the current folder with --log
// and ends with "DONE", or the warning "CRITICAL JTAG ERROR" and status 1.
int XsvfCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err);

// The same on a given desk (connected when the device is needed).
int RunXsvf(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err);
