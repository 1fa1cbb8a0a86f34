#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

// `tarvel sr show FILE.sr|sram SET|flash SET`: the 64 registers of a set, one
// line each: page, bank, the word in three hex digits and the tree's caption.
int SrShowCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err);
