#include "cli/BackupFileRun.h"

#include "cli/AnsweringConsoleUi.h"
#include "cli/CliCommand.h"
#include "handler/Workbench.h"
#include "mod/DeviceBackup.h"

int RunBackupFile(Workbench& bench, const std::string& name, const BackupFileRun& run,
                  std::ostream& out, std::ostream& err) {
    AnsweringConsoleUi ui(out, err, run.yes);
    if (!bench.link.connection.Connected) {
        err << "tarvel: no Tarvel connected\n";
        return ExitFailure;
    }
    ModEditor editor(ui);
    if (editor.OpenMODFile(name) != 1) return ExitFailure;
    DeviceBackup backup(editor, bench.link, bench.busy, ui);
    WorkResult result = WorkResult::Done();
    if (run.restore) result = backup.RestoreOrVerifyBackup(true, run.include);
    if (result.done() && run.verify) result = backup.RestoreOrVerifyBackup(false, run.include);
    return ui.exitStatus(result, run.restore ? "restore" : "verify-backup");
}
