#include "cli/RestoreCommand.h"

#include "cli/BackupFileRun.h"
#include "cli/CliCommand.h"

namespace {

constexpr std::string_view RestoreUsage = "Usage: tarvel restore FILE.mod [--yes] [--no-verify]\n";

}  // namespace

int RestoreCommand(Workbench& bench, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << RestoreUsage;
        return ExitOk;
    }
    std::string name;
    bool yes = false;
    bool verify = true;
    for (const std::string& arg : args) {
        if (arg == "--yes") {
            yes = true;
        } else if (arg == "--no-verify") {
            verify = false;
        } else if (name.empty() && !arg.empty() && arg[0] != '-') {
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
    return RunBackupFile(bench, name, true, verify, yes, out, err);
}
