#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel check-flash`: checks every FLASH sector and prints the sector list
// with each result; status 1 when one is not erased.
int CheckFlashCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                      std::ostream& out, std::ostream& err);
