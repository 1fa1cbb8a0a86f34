#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel verify FILE sram|flash PAGE|SET`: compares a ROM image or a register
// set file with the device.
int VerifyCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err);
