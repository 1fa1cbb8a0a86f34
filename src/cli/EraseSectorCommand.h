#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel erase-sector ADDR [--yes]`: erases the FLASH sector holding ADDR.
int EraseSectorCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err);
