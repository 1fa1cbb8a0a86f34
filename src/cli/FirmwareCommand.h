#pragma once

#include <ostream>
#include <string>
#include <vector>

class Workbench;

// `tarvel firmware --simulate=IMAGE`: reads the CPLD's device ID and its firmware version text and
// prints the report lines.
int FirmwareCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The same on a given, connected workbench; args are the command's own.
int RunFirmware(Workbench& bench, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err);
