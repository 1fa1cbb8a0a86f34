/*
 * Takes one backup name plus the include flags and starts the same run as restore, set to compare
 * only.
 */
#include "cli/VerifyBackupCommand.h"

#include "cli/BackupFileRun.h"
#include "cli/BackupIncludeFlags.h"
#include "cli/CliCommand.h"
#include "cli/HelpText.h"

namespace {

const std::string VerifyUsage = UsageOf("verify-backup");

}  // namespace

int VerifyBackupCommand(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    std::string name;
    BackupOptions options;
    for (const std::string& arg : args) {
        if (TakeBackupIncludeFlag(arg, options)) continue;
        // An empty name means none was given yet, so an empty operand is refused too.
        if (!name.empty() || arg.empty() || arg[0] == '-') {
            err << VerifyUsage;
            return ExitUsage;
        }
        name = arg;
    }
    if (name.empty()) {
        err << VerifyUsage;
        return ExitUsage;
    }
    // Same field order as in restore: no writing, verify on, no advance Yes.
    return RunBackupFile(desk, name, {false, true, false, options}, out, err);
}
