#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel erase-flash [--yes]`: erases the whole FLASH chip.
int EraseFlashCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                      std::ostream& out, std::ostream& err);
