#pragma once

#include <ostream>
#include <string>
#include <vector>

// `tarvel rom-info FILE...`: for each .rom or .hex file (by extension, any
// case) the file-name line and the ROM information report as the ROM tab shows
// them, one blank line between files. A file that cannot be read or is not a
// complete ROM image is reported on err and the remaining files still run.
// Returns ExitOk, ExitFailure when any file failed, ExitUsage without files.
int RomInfoCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);
