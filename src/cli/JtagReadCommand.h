#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/DeviceOptions.h"
#include "handler/JtagWorkflows.h"

class DeviceDesk;

// What `tarvel cpld-id` and `tarvel firmware` share: one read of the JTAG
// workflows whose report lines are printed. Status 1 when the read found
// mismatching bits, the link was lost or no Tarvel is connected.
using JtagRead = WorkResult (JtagWorkflows::*)(UiPort&);

// The command on the device the options pick.
int JtagReadCommand(const DeviceOptions& options, std::string_view name, JtagRead read,
                    const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The read on a given, connected desk; args are the command's own.
int RunJtagRead(DeviceDesk& desk, std::string_view name, JtagRead read,
                const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
