#pragma once

#include <ostream>
#include <string>
#include <vector>

class DeviceDesk;

// `tarvel backup OUT.mod [--only-valid|--all] [--no-flash-roms] [--no-flash-srs]
// [--no-sram-roms] [--no-sram-srs] [--no-verify]`: the connected Tarvel into
// one backup MOD file, a line per page, then verified against the device
// unless --no-verify. No file is written unless every page was read.
int BackupCommand(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);
