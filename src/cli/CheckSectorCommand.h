#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel check-sector ADDR`: whether the FLASH sector holding ADDR reads
// erased; the result on stdout, status 1 when it is not.
int CheckSectorCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err);
