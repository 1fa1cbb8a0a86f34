#pragma once

#include <ostream>
#include <string>
#include <vector>

class Workbench;

// `tarvel cpld-id --simulate=IMAGE`: reads the CPLD's JTAG device ID and prints the IDCODE line
// (the check wants $0495B093 under the ID mask).
int CpldIdCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The same on a given, connected workbench; args are the command's own.
int RunCpldId(Workbench& bench, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err);
