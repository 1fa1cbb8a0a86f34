#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel upload FILE.rom|FILE.hex sram|flash PAGE` and
// `tarvel upload FILE.sr sram|flash SET`: the upload with its checks, question
// (--yes answers it) and verify.
int UploadCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err);
