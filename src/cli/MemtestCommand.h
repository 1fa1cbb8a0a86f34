#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

class UiPort;
class Workbench;

// tarvel memtest sram|flash [--quick] [--fill-only|--test-only] [--detail]
// [--yes]: the tester's pattern test; a run that fills asks first (--yes
// answers). Exit 1 when errors were found.
int MemtestCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err);
int RunMemtest(Workbench& bench, UiPort& ui, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err);
