#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// The whole tool: reads `tarvel ARGS...` (without the program name), prints
// the help or the version, or runs the command on the device the options
// pick. Help, version and usage errors touch no device and no file.
// terminal gives the facts about the terminal (DeviceOptions' last members);
// returns the exit status.
int RunTool(const std::vector<std::string>& args, const DeviceOptions& terminal, std::ostream& out,
            std::ostream& err);
