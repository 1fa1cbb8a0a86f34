/*
 * Loads a ROM file and prints its FAT listing without using a device.
 */
#include "cli/FatCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/HelpText.h"
#include "cli/ListingOutput.h"
#include "cli/RomArgument.h"
#include "cli/TerminalText.h"
#include "disasm/Disassembler.h"

namespace {

const std::string Usage = UsageOf("fat");

}  // namespace

int FatCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // An argument starting with a dash is refused, so this command accepts no options and no lone
    // "-" as its file.
    if (args.size() != 1 || args[0].starts_with("-")) {
        err << Usage;
        return ExitUsage;
    }
    RomImage image{};
    const std::string problem = LoadRomArgument(args[0], image);
    // An empty text means the load succeeded; image must not be listed otherwise.
    if (!problem.empty()) {
        err << "tarvel fat: " << TerminalText(args[0]) << ": " << TerminalText(problem) << '\n';
        return ExitFailure;
    }
    ConsoleUi ui(out, err);
    WriteListing(out, ListFat(image, nullptr, DisasmOptions{}, ui));
    return ExitOk;
}
