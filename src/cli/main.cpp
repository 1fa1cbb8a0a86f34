#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/DemoCommand.h"
#include "cli/RomInfoCommand.h"
#include "cli/TerminalText.h"

namespace {

// The tool's commands; each lives in its own file.
constexpr CliCommand kCommands[] = {
    {"rom-info", "FILE...", "print the ROM information report of .rom and .hex files",
     RomInfoCommand},
    {"demo", "--simulate=IMAGE", "connect to a simulated Tarvel kept in IMAGE and identify it",
     DemoCommand},
};

void PrintHelp(std::ostream& out) {
    out << "Usage: tarvel COMMAND [ARGUMENTS]\n"
           "Command-line tool of Tarvel Manager " TARVEL_VERSION
           "\n\n"
           "Commands:\n";
    for (const CliCommand& command : kCommands) {
        const std::string call = std::string(command.name) + " " + std::string(command.arguments);
        out << "  " << call << std::string(call.size() < 24 ? 24 - call.size() : 1, ' ')
            << command.summary << '\n';
    }
    out << "  --help                  show this help\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintHelp(std::cerr);
        return ExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(std::cout);
        return ExitOk;
    }
    for (const CliCommand& command : kCommands) {
        if (args[0] == command.name) {
            const int status = command.run({args.begin() + 1, args.end()}, std::cout, std::cerr);
            std::cout.flush();
            return std::cout ? status : ExitFailure;
        }
    }
    std::cerr << "tarvel: unknown command \"" << TerminalText(args[0]) << "\"; see tarvel --help\n";
    return ExitUsage;
}
