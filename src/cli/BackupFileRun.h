#pragma once

#include <ostream>
#include <string>

class Workbench;

// What restore and verify-backup share: opens the backup file in a MOD editor
// and runs the restore (when asked) and then the verify (when asked) under one
// device session, every page included. Questions get `yes` as their answer.
// The exit status: 0 when every run ended Done.
int RunBackupFile(Workbench& bench, const std::string& name, bool restore, bool verify, bool yes,
                  std::ostream& out, std::ostream& err);
