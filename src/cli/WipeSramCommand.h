#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel wipe-sram PAGE...`: the list popup's SRAM wipe for the pages named.
int WipeSramCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err);
