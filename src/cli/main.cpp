#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CpldIdCommand.h"
#include "cli/DemoCommand.h"
#include "cli/DisasmCommand.h"
#include "cli/FatCommand.h"
#include "cli/FirmwareCommand.h"
#include "cli/MemReadCommand.h"
#include "cli/MemWriteCommand.h"
#include "cli/MemtestCommand.h"
#include "cli/ModAddCommand.h"
#include "cli/ModDeleteCommand.h"
#include "cli/ModExtractCommand.h"
#include "cli/ModInfoCommand.h"
#include "cli/ModNewCommand.h"
#include "cli/RomHeaderCommand.h"
#include "cli/RomInfoCommand.h"
#include "cli/TerminalText.h"
#include "cli/XromTableCommand.h"
#include "cli/XsvfCommand.h"

namespace {

// The tool's commands; each lives in its own file.
constexpr CliCommand kCommands[] = {
    {"rom-info", "FILE...", "print the ROM information report of .rom and .hex files",
     RomInfoCommand},
    {"mod-info", "FILE.mod", "print the header and pages of a MOD file", ModInfoCommand},
    {"mod-extract", "[--yes] FILE.mod POS OUT.rom|OUT.sr",
     "write one page of a MOD file to a .rom file or four .sr files", ModExtractCommand},
    {"mod-new", "[--yes] FILE.mod", "write a new MOD file without pages", ModNewCommand},
    {"mod-add", "FILE.mod ROM...", "append .rom files to a MOD file as pages", ModAddCommand},
    {"mod-delete", "FILE.mod POS...", "delete pages from a MOD file", ModDeleteCommand},
    {"disasm", "FILE.rom [OPTIONS]", "print the MCODE listing of a ROM image", DisasmCommand},
    {"fat", "FILE.rom", "print the function address table of a ROM image", FatCommand},
    {"rom-header", "FILE.rom", "print the ROM header report of a ROM image", RomHeaderCommand},
    {"xrom-table", "ROM...", "print XROM.TXT lines from the FATs of ROM images", XromTableCommand},
    {"demo", "--simulate=IMAGE", "connect to a simulated Tarvel kept in IMAGE and identify it",
     DemoCommand},
    {"xsvf", "[--yes] [--simulate-only] [--trace] [--log] FILE.xsvf",
     "play an XSVF file to the CPLD (new firmware) or simulate it", XsvfCommand},
    {"cpld-id", "--simulate=IMAGE", "read the CPLD's JTAG device ID", CpldIdCommand},
    {"firmware", "--simulate=IMAGE", "read the CPLD's firmware version", FirmwareCommand},
    {"mem-read", "--simulate=IMAGE MEM ADDR [COUNT]", "print device memory words in hex",
     MemReadCommand},
    {"mem-write", "--simulate=IMAGE MEM ADDR WORD...",
     "write device memory words and read them back", MemWriteCommand},
    {"memtest", "--simulate=IMAGE sram|flash [OPTIONS]",
     "fill and check device memory with the tester's pattern", MemtestCommand},
};

// One help line: the call in a fixed-width column, then what it does.
void PrintHelpLine(std::ostream& out, const std::string& call, std::string_view summary) {
    constexpr std::size_t Column = 24;
    out << "  " << call << std::string(call.size() < Column ? Column - call.size() : 1, ' ')
        << summary << '\n';
}

void PrintHelp(std::ostream& out) {
    out << "Usage: tarvel COMMAND [ARGUMENTS]\n";
    out << "Command-line tool of Tarvel Manager " << TARVEL_VERSION << "\n\nCommands:\n";
    for (const CliCommand& command : kCommands) {
        PrintHelpLine(out, std::string(command.name) + " " + std::string(command.arguments),
                      command.summary);
    }
    PrintHelpLine(out, "--help", "show this help");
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
