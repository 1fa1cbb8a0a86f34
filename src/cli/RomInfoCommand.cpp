#include "cli/RomInfoCommand.h"

#include <filesystem>

#include "cli/CliCommand.h"
#include "cli/ListingOutput.h"
#include "cli/RomArgument.h"
#include "cli/TerminalText.h"
#include "model/RomAnalysis.h"

namespace {

constexpr std::string_view Usage = "Usage: tarvel rom-info FILE...\n";

}  // namespace

int RomInfoCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    if (files.empty()) {
        err << Usage;
        return ExitUsage;
    }
    if (files.size() == 1 && (files[0] == "--help" || files[0] == "-h")) {
        out << Usage;
        return ExitOk;
    }
    int status = ExitOk;
    bool first = true;
    for (const std::string& file : files) {
        RomImage image{};
        const std::string problem = LoadRomArgument(file, image);
        if (!problem.empty()) {
            err << "tarvel rom-info: " << TerminalText(file) << ": " << TerminalText(problem)
                << '\n';
            status = ExitFailure;
            continue;
        }
        if (!first) out << '\n';
        first = false;
        // The file name is the command line's own (UTF-8) text; the report is
        // Windows-1252 like every text of the core.
        out << "ROM Filename    : " << TerminalText(file) << '\n';
        std::vector<std::string> lines;
        RomInfoReport(image, lines);
        WriteListing(out, lines);
    }
    return status;
}
