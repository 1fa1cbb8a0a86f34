/*
 * Reads the restore operands and flags in one pass and passes the result to RunBackupFile, which
 * verify-backup calls as well. The desk is not touched until the whole line has been accepted.
 */
#include "cli/RestoreCommand.h"

#include "cli/BackupFileRun.h"
#include "cli/BackupIncludeFlags.h"
#include "cli/CliCommand.h"
#include "cli/HelpText.h"

namespace {

const std::string RestoreUsage = UsageOf("restore");

}  // namespace

int RestoreCommand(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    std::string name;
    bool yes = false;
    bool verify = true;
    BackupOptions options;
    for (const std::string& arg : args) {
        if (TakeBackupIncludeFlag(arg, options)) continue;
        if (arg == "--yes") {
            yes = true;
        } else if (arg == "--no-verify") {
            verify = false;
        } else if (name.empty() && !arg.empty() && arg[0] != '-') {
            // Only the first plain operand becomes the name; a second one, like an unknown flag,
            // ends in the usage text.
            name = arg;
        } else {
            err << RestoreUsage;
            return ExitUsage;
        }
    }
    if (name.empty()) {
        err << RestoreUsage;
        return ExitUsage;
    }
    return RunBackupFile(desk, name, {true, verify, yes, options}, out, err);
}
