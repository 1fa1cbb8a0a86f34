/*
 * Parses the backup arguments, reads the device into the named file and then, unless switched off,
 * verifies that file against the device. Arguments are judged before the connection, so a usage
 * mistake is reported even with no device attached.
 */
#include "cli/BackupCommand.h"

#include <string>

#include "cli/BackupIncludeFlags.h"
#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/HelpText.h"
#include "handler/DeviceDesk.h"
#include "mod/DeviceBackup.h"

namespace {

const std::string Usage = UsageOf("backup");

}  // namespace

int BackupCommand(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    BackupOptions options;
    bool verify = true;
    std::string name;
    for (const std::string& arg : args) {
        bool known = true;
        if (arg == "--only-valid") {
            // This and --all set the same field, so the later one on the command line wins.
            options.onlyValid = true;
        } else if (arg == "--all") {
            options.onlyValid = false;
        } else if (arg == "--no-verify") {
            verify = false;
        } else if (!arg.empty() && arg[0] == '-') {
            // Other arguments starting with a dash are tried as include flags; a false return ends
            // in the usage text.
            known = TakeBackupIncludeFlag(arg, options);
        } else if (name.empty()) {
            // An empty argument arriving here leaves the name empty, and the check after the loop
            // refuses it. A second name falls to the next branch.
            name = arg;
        } else {
            known = false;
        }
        if (!known) {
            err << Usage;
            return ExitUsage;
        }
    }
    if (name.empty()) {
        err << Usage;
        return ExitUsage;
    }
    ConsoleUi ui(out, err);
    if (!desk.link.connection.Connected) {
        err << "tarvel backup: no Tarvel connected\n";
        return ExitFailure;
    }
    ModEditor editor(ui);
    DeviceBackup backup(editor, desk.link, desk.busy, ui);
    WorkResult result = backup.BackupDevice(name, options);
    // False selects verifying instead of restoring. After a failed backup this is skipped, so the
    // exit status reports the backup's own result.
    if (result.done() && verify) result = backup.RestoreOrVerifyBackup(false, options);
    return ui.exitStatus(result, "backup");
}
