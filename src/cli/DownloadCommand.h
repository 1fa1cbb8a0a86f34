#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel download sram|flash PAGE OUT.rom` and
// `tarvel download sram|flash SET OUT.sr`: reads a page or a register set into
// a file, which is written only when everything arrived and verified.
int DownloadCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err);
