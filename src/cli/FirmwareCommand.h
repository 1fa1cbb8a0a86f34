#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

class DeviceDesk;

// `tarvel firmware`: reads the CPLD's device ID and its firmware version text and
// prints the report lines.
int FirmwareCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err);

// The same on a given, connected desk; args are the command's own.
int RunFirmware(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err);
