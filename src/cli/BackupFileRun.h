#pragma once

#include <ostream>
#include <string>

#include "mod/DeviceBackup.h"

class DeviceDesk;

struct BackupFileRun {
    bool restore = false;
    bool verify = true;
    bool yes = false;       // the answer to every question
    BackupOptions include;  // the kinds of pages touched
};

// What restore and verify-backup share: opens the backup file in a MOD editor
// (reading only) and runs the restore (when asked) and then the verify (when
// asked) under one device session, on the pages `run.include` names. The exit
// status: 0 when every run ended Done.
int RunBackupFile(DeviceDesk& desk, const std::string& name, const BackupFileRun& run,
                  std::ostream& out, std::ostream& err);
