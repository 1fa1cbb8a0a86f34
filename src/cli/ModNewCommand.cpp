/*
 * Creates an empty MOD file by writing an encoded new header and nothing else, refusing to replace
 * an existing file unless told to.
 */
#include "cli/ModNewCommand.h"

#include <filesystem>

#include "cli/CliCommand.h"
#include "cli/HelpText.h"
#include "cli/TerminalText.h"
#include "mod/ModFile.h"
#include "model/FileIo.h"

namespace {

const std::string Usage = UsageOf("mod-new");

}  // namespace

int ModNewCommand(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    // The flag counts only as the first argument. A lone "--yes" therefore lacks its file name and
    // gives the usage text.
    const bool yes = !args.empty() && args[0] == "--yes";
    if (args.size() != (yes ? 2u : 1u)) {
        err << Usage;
        return ExitUsage;
    }
    const std::string& name = args.back();
    std::string problem;
    // A name that cannot be looked at is left to the write, which says why.
    std::error_code unknown;
    if (!yes && std::filesystem::exists(name, unknown)) {
        problem = name + ": the file exists; add --yes to replace it";
    } else {
        // The call returns its problem as text, empty when the file was written.
        problem = ReplaceFileContent(name, EncodeModHeader(NewModHeader()));
    }
    if (problem.empty()) return ExitOk;
    err << "tarvel mod-new: " << TerminalText(problem) << '\n';
    return ExitFailure;
}
