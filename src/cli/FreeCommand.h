#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel free sram|flash`: the ROM number of the next free page of a memory,
// in decimal, as the free-ROM search finds it.
int FreeCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err);
