#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel devices`: one line per attached FT2232 channel, four tab-separated
// cells: description, serial number, "bus B address A", and "ok" or why it
// cannot be opened. Opens nothing. Status 1 when none is attached; when one
// cannot be used for lack of permission, the udev hint follows on stderr.
int DevicesCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err);
