#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"
#include "cli/DeviceRun.h"

class DeviceDesk;

// A command written as a function of a connected desk, run on the
// device the options before the command pick. "--yes" among its arguments
// answers the questions; the command still reads its own arguments.
template <int (*Run)(DeviceDesk&, const std::vector<std::string>&, std::ostream&, std::ostream&)>
int OnDevice(const DeviceOptions& options, const std::vector<std::string>& args, std::ostream& out,
             std::ostream& err) {
    const bool yes = std::find(args.begin(), args.end(), "--yes") != args.end();
    return RunOnDevice(options, yes, out, err,
                       [&](DeviceDesk& desk, TerminalUi&) { return Run(desk, args, out, err); });
}
