#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel info`: connects and prints the connection facts the status bar
// shows, one "Name: value" line each.
int InfoCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err);
