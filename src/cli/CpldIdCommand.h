#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

class DeviceDesk;

// `tarvel cpld-id`: reads the CPLD's JTAG device ID and prints the IDCODE line
// (the check wants $0495B093 under the ID mask).
int CpldIdCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err);

// The same on a given, connected desk; args are the command's own.
int RunCpldId(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err);
