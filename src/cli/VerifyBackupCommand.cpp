#include "cli/VerifyBackupCommand.h"

#include "cli/BackupFileRun.h"
#include "cli/CliCommand.h"

namespace {

constexpr std::string_view VerifyUsage = "Usage: tarvel verify-backup FILE.mod\n";

}  // namespace

int VerifyBackupCommand(Workbench& bench, const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << VerifyUsage;
        return ExitOk;
    }
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        err << VerifyUsage;
        return ExitUsage;
    }
    return RunBackupFile(bench, args[0], false, true, false, out, err);
}
