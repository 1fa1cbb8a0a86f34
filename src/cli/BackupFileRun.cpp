#include "cli/BackupFileRun.h"

#include "cli/AnsweringConsoleUi.h"
#include "cli/CliCommand.h"
#include "handler/DeviceSession.h"
#include "handler/Workbench.h"
#include "mod/DeviceBackup.h"

int RunBackupFile(Workbench& bench, const std::string& name, bool restore, bool verify, bool yes,
                  std::ostream& out, std::ostream& err) {
    AnsweringConsoleUi ui(out, err, yes);
    const DeviceSession session(bench.busy, bench.link.transport, ui);
    if (!session || !bench.link.connection.Connected) {
        err << "tarvel: no Tarvel connected\n";
        return ExitFailure;
    }
    ModEditor editor(ui);
    if (editor.OpenMODFile(name) != 1) return ExitFailure;
    DeviceBackup backup(editor, bench.link, ui);
    const BackupOptions everything;
    WorkResult result = WorkResult::Done();
    if (restore) result = backup.RestoreOrVerifyBackup(true, everything);
    if (result.done() && verify) result = backup.RestoreOrVerifyBackup(false, everything);
    return ui.exitStatus(result, restore ? "restore" : "verify-backup");
}
