#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel map [--narrow] [--json]`: the device map of a contents listing, one
// character per page, 32 pages a line (16 with --narrow) in groups of eight,
// then the legend and the summary line. --json gives every cell, the FLASH
// sectors and the summary.
int MapCommand(const DeviceOptions& options, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err);
