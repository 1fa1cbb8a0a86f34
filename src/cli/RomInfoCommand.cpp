/*
 * Prints the information report for each ROM operand, loading it from a file or, for "-", from
 * standard input. A failed operand only changes the exit status and the loop goes on.
 */
#include "cli/RomInfoCommand.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "cli/CliCommand.h"
#include "cli/HelpText.h"
#include "cli/ListingOutput.h"
#include "cli/RomArgument.h"
#include "cli/StandardStream.h"
#include "cli/TerminalText.h"
#include "model/RomAnalysis.h"

namespace {

const std::string Usage = UsageOf("rom-info");

}  // namespace

int RomInfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The format is recognised only as the first argument with a value after it; everything behind
    // the pair is an operand.
    const bool formatGiven = args.size() >= 2 && args[0] == "--format";
    const std::string format = formatGiven ? args[1] : "";
    const std::vector<std::string> files(args.begin() + (formatGiven ? 2 : 0), args.end());
    const bool standardInput =
        std::find(files.begin(), files.end(), kStandardStream) != files.end();
    // "-" and a rom or hex format must come together. "a.rom" alone passes and "-" alone fails;
    // "--format sr a.rom" gets past the comparison, so the last condition refuses it.
    if (files.empty() || standardInput != (format == "rom" || format == "hex") ||
        (formatGiven && !standardInput)) {
        err << Usage;
        return ExitUsage;
    }
    int status = ExitOk;
    bool first = true;
    for (const std::string& file : files) {
        RomImage image{};
        const std::string problem = file == kStandardStream
                                        ? LoadRomStream(std::cin, file + "." + format, image)
                                        : LoadRomArgument(file, image);
        if (!problem.empty()) {
            err << "tarvel rom-info: " << TerminalText(file) << ": " << TerminalText(problem)
                << '\n';
            status = ExitFailure;
            continue;
        }
        // Cleared only once an image has loaded, so a failed first file leaves no blank line at
        // the top.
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
