/*
 * Prints the header lines of a single ROM file: load the image, let the disassembler build the
 * lines, write them out.
 */
#include "cli/RomHeaderCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/HelpText.h"
#include "cli/ListingOutput.h"
#include "cli/RomArgument.h"
#include "cli/TerminalText.h"
#include "disasm/Disassembler.h"
#include "model/Cp1252.h"

namespace {

const std::string Usage = UsageOf("rom-header");

}  // namespace

int RomHeaderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // This also refuses "-", so standard input cannot be named here.
    if (args.size() != 1 || args[0].starts_with("-")) {
        err << Usage;
        return ExitUsage;
    }
    RomImage image{};
    const std::string problem = LoadRomArgument(args[0], image);
    if (!problem.empty()) {
        err << "tarvel rom-header: " << TerminalText(args[0]) << ": " << TerminalText(problem)
            << '\n';
        return ExitFailure;
    }
    // The name is converted because the lines around it are Windows-1252.
    WriteListing(out, RomHeaderLines(Utf8ToCp1252(args[0]), image, nullptr, false));
    return ExitOk;
}
