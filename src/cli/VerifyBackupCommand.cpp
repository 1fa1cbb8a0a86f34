#include "cli/VerifyBackupCommand.h"

#include "cli/BackupFileRun.h"
#include "cli/BackupIncludeFlags.h"
#include "cli/CliCommand.h"

namespace {

const std::string VerifyUsage =
    std::string("Usage: tarvel verify-backup FILE.mod ") + kBackupIncludeUsage + "\n";

}  // namespace

int VerifyBackupCommand(Workbench& bench, const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << VerifyUsage;
        return ExitOk;
    }
    std::string name;
    BackupOptions options;
    for (const std::string& arg : args) {
        if (TakeBackupIncludeFlag(arg, options)) continue;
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
    return RunBackupFile(bench, name, {false, true, false, options}, out, err);
}
