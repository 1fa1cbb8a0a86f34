#pragma once

#include <functional>
#include <string>

#include "mod/ModEditor.h"
#include "work/WorkResult.h"

class DeviceBusy;
struct DeviceLink;
class UiPort;

// The "Backup" group's check boxes: which parts of the device a backup saves
// and a restore or verify touches.
struct BackupOptions {
    bool onlyValid = true;  // "Backup only valid ROMs"
    bool flashRoms = true;  // "Include FLASH ROMs"
    bool flashSrs = true;   // "Include FLASH SRs"
    bool sramRoms = true;   // "Include SRAM ROMs"
    bool sramSrs = true;    // "Include SRAM SRs"
};

// The whole device into one MOD file marked as a backup, and that file back
// onto the device or compared with it, a line per page in the report. Each
// run takes the device lock for itself (refused while other device work
// runs) and brackets its own device access. A stop request ends a run after
// the current page.
class DeviceBackup {
  public:
    static constexpr const char* kDashes = "------------------------------------";

    DeviceBackup(ModEditor& editor, DeviceLink& link, DeviceBusy& busy, UiPort& ui);

    // Reads the pages the options name and writes the backup to `name` in one
    // step once every page was read; the editor then holds it open. A failed
    // read, a lost link or a stop writes no file at all.
    WorkResult BackupDevice(const std::string& name, const BackupOptions& options);
    // The editor's open file onto the device (restore) or compared with it.
    // Restore asks first. Pages the options exclude are skipped with a note.
    WorkResult RestoreOrVerifyBackup(bool restore, const BackupOptions& options);

    // The "Backup" group's buttons: the file dialogs, then the runs above.
    // Backup verifies the new file when `verifyAfter` ("Verify after
    // Backup/Restore"); its dialog proposes "backup-YYYY-MM-DD.mod". Each
    // leaves what the file-name panel shows in FileNamePanel (empty:
    // unchanged); a backup names its file only once the file was written.
    WorkResult BackupToChosenFile(const BackupOptions& options, bool verifyAfter);
    WorkResult RestoreChosenFile(const BackupOptions& options) { return openAndRun(true, options); }
    WorkResult VerifyChosenFile(const BackupOptions& options) { return openAndRun(false, options); }
    std::string FileNamePanel;

    // "YYYY-MM-DD/HH:MM:SS", local time now; tests set a fixed one.
    std::function<std::string()> Timestamp;

  private:
    WorkResult openAndRun(bool restore, const BackupOptions& options);

    ModEditor& editor_;
    DeviceLink& link_;
    DeviceBusy& busy_;
    UiPort& ui_;
};
