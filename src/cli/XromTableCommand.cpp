/*
 * Builds table lines from each ROM file in turn and writes them to one stream, so the listings of
 * several files follow one another. Messages go to err, which keeps a redirected listing free of
 * them.
 */
#include "cli/XromTableCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/HelpText.h"
#include "cli/ListingOutput.h"
#include "cli/RomArgument.h"
#include "cli/TerminalText.h"
#include "disasm/XromTable.h"

namespace {

const std::string Usage = UsageOf("xrom-table");

}  // namespace

int XromTableCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    if (files.empty()) {
        err << Usage;
        return ExitUsage;
    }
    // Nothing sets this back to ExitOk, so one unreadable file makes the whole run fail even when
    // later files succeed.
    int status = ExitOk;
    for (const std::string& file : files) {
        RomImage image{};
        const std::string problem = LoadRomArgument(file, image);
        if (!problem.empty()) {
            err << "tarvel xrom-table: " << TerminalText(file) << ": " << TerminalText(problem)
                << '\n';
            status = ExitFailure;
            continue;
        }
        const std::vector<std::string> lines = XromTableLines(image);
        // A readable image without lines is only a notice and leaves the status alone.
        if (lines.empty()) {
            err << "tarvel xrom-table: " << TerminalText(file)
                << ": no FAT with named functions under an XROM number up to 31\n";
        }
        WriteListing(out, lines);
    }
    return status;
}
