#pragma once

#include <ostream>
#include <string>
#include <vector>

class DeviceDesk;

// `tarvel verify-backup FILE.mod`: compares a backup with the connected
// Tarvel, a line per page; status 1 on a verify error or a failed page.
int VerifyBackupCommand(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err);
