#pragma once

#include <string>

#include "mod/DeviceBackup.h"

// The flags that leave kinds of pages out of a backup, a restore or a verify,
// as the "Backup" group's check boxes do: --no-flash-roms, --no-flash-srs,
// --no-sram-roms, --no-sram-srs. True when `arg` is one of them; its kind is then left out of
// `options`.
bool TakeBackupIncludeFlag(const std::string& arg, BackupOptions& options);
