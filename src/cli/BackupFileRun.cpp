/*
 * Runs the restore and the verify of one opened backup file through a single DeviceBackup.
 */
#include "cli/BackupFileRun.h"

#include "cli/AnsweringConsoleUi.h"
#include "cli/CliCommand.h"
#include "handler/DeviceDesk.h"
#include "mod/DeviceBackup.h"

int RunBackupFile(DeviceDesk& desk, const std::string& name, const BackupFileRun& run,
                  std::ostream& out, std::ostream& err) {
    AnsweringConsoleUi ui(out, err, run.yes);
    if (!desk.link.connection.Connected) {
        err << "tarvel: no Tarvel connected\n";
        return ExitFailure;
    }
    ModEditor editor(ui);
    if (editor.OpenMODFile(name) != 1) return ExitFailure;
    DeviceBackup backup(editor, desk.link, desk.busy, ui);
    // Starting from Done lets the verify run when no restore was asked for, while a restore that
    // ends otherwise skips it and its result becomes the exit status.
    WorkResult result = WorkResult::Done();
    if (run.restore) result = backup.RestoreOrVerifyBackup(true, run.include);
    if (result.done() && run.verify) result = backup.RestoreOrVerifyBackup(false, run.include);
    return ui.exitStatus(result, run.restore ? "restore" : "verify-backup");
}
