#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

class UiPort;
class DeviceDesk;

// tarvel memtest sram|flash [--quick] [--fill-only|--test-only] [--detail]
// [--yes]: the tester's pattern test; a run that fills asks first (--yes
// answers). Exit 1 when errors were found.
int MemtestCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err);
int RunMemtest(DeviceDesk& desk, UiPort& ui, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err);
