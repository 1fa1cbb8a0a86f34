#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

class DeviceDesk;

// Opens the device the options pick for one diagnostics command and hands
// the connected desk to `work` with the command's arguments; "--yes"
// among them answers the questions. Returns work's exit status, or
// ExitFailure when no Tarvel can be used.
int RunWithDiagDevice(const DeviceOptions& options, const std::vector<std::string>& args,
                      std::ostream& out, std::ostream& err,
                      const std::function<int(DeviceDesk&, const std::vector<std::string>&)>& work);
