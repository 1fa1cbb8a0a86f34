#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel list [--sort COLUMN [--desc]]`: the device contents listing, one
// line per row with the list's five cells separated by tabs, sorted as a
// click (two for --desc) on the column header captioned COLUMN sorts it.
int ListCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err);
