#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel --simulate=IMAGE demo`: connects to the simulated Tarvel whose
// memories persist in the file IMAGE, identifies it as the main window does at
// start-up, prints the connection facts, disconnects and saves the image. Runs
// on the simulated Tarvel only.
int DemoCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err);
