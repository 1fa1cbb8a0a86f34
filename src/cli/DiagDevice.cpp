/*
 * Connects a desk for a diagnostics command; "--yes" is looked up here to answer questions, but
 * stays in the arguments that work receives.
 */
#include "cli/DiagDevice.h"

#include <algorithm>

#include "cli/DeviceRun.h"

int RunWithDiagDevice(const DeviceOptions& options, const std::vector<std::string>& args,
                      std::ostream& out, std::ostream& err,
                      const std::function<int(DeviceDesk&, const std::vector<std::string>&)>& work) {
    const bool yes = std::find(args.begin(), args.end(), "--yes") != args.end();
    return RunOnDevice(options, yes, out, err,
                       [&](DeviceDesk& desk, TerminalUi&) { return work(desk, args); });
}
