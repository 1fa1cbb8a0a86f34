#pragma once

#include <ostream>
#include <string>
#include <vector>

class DeviceDesk;

// `tarvel restore FILE.mod [--yes] [--no-verify]`: writes a backup back onto
// the connected Tarvel, a line per page (pages whose FLASH target is not
// erased are skipped), then verifies it unless --no-verify. Without --yes the
// overwrite question is answered No.
int RestoreCommand(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);
