#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "cli/BackupCommand.h"
#include "cli/CheckFlashCommand.h"
#include "cli/CheckSectorCommand.h"
#include "cli/CliCommand.h"
#include "cli/CpldIdCommand.h"
#include "cli/DemoCommand.h"
#include "cli/DeviceOptions.h"
#include "cli/DevicesCommand.h"
#include "cli/DisasmCommand.h"
#include "cli/DownloadCommand.h"
#include "cli/EraseFlashCommand.h"
#include "cli/EraseSectorCommand.h"
#include "cli/FatCommand.h"
#include "cli/FirmwareCommand.h"
#include "cli/FreeCommand.h"
#include "cli/InfoCommand.h"
#include "cli/Interrupt.h"
#include "cli/ListCommand.h"
#include "cli/MemReadCommand.h"
#include "cli/MemWriteCommand.h"
#include "cli/MemtestCommand.h"
#include "cli/ModAddCommand.h"
#include "cli/ModDeleteCommand.h"
#include "cli/ModExtractCommand.h"
#include "cli/ModInfoCommand.h"
#include "cli/ModNewCommand.h"
#include "cli/ModUploadCommand.h"
#include "cli/RestoreCommand.h"
#include "cli/RomHeaderCommand.h"
#include "cli/RomInfoCommand.h"
#include "cli/SrShowCommand.h"
#include "cli/TerminalText.h"
#include "cli/UploadCommand.h"
#include "cli/VerifyBackupCommand.h"
#include "cli/VerifyCommand.h"
#include "cli/WipeSramCommand.h"
#include "cli/WorkbenchCommand.h"
#include "cli/XromTableCommand.h"
#include "cli/XsvfCommand.h"
#include "sim/SimFaultList.h"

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
    // Device commands: the device options go before the command name.
    {"devices", "", "list the attached FT2232 channels and whether they can be opened", nullptr,
     DevicesCommand},
    {"info", "", "print the connection facts of the Tarvel", nullptr, InfoCommand},
    {"list", "[--sort COLUMN [--desc]]", "list the ROMs on the Tarvel, tab-separated", nullptr,
     ListCommand},
    {"free", "sram|flash", "print the ROM number of the next free page", nullptr, FreeCommand},
    {"upload", "FILE sram|flash PAGE|SET [--yes]",
     "upload a .rom or .hex image or a .sr set and verify it", nullptr, UploadCommand},
    {"download", "sram|flash PAGE|SET OUT", "download a page into OUT.rom or a set into OUT.sr",
     nullptr, DownloadCommand},
    {"verify", "FILE sram|flash PAGE|SET", "compare a .rom, .hex or .sr file with the Tarvel",
     nullptr, VerifyCommand},
    {"wipe-sram", "PAGE...", "make SRAM pages empty", nullptr, WipeSramCommand},
    {"erase-sector", "ADDR [--yes]", "erase the FLASH sector holding ADDR", nullptr,
     EraseSectorCommand},
    {"erase-flash", "[--yes]", "erase the whole FLASH chip", nullptr, EraseFlashCommand},
    {"check-sector", "ADDR", "check that the FLASH sector holding ADDR is erased", nullptr,
     CheckSectorCommand},
    {"check-flash", "", "check every FLASH sector", nullptr, CheckFlashCommand},
    {"sr", "show FILE.sr|sram SET|flash SET", "print a settings register set", nullptr,
     SrShowCommand},
    {"backup", "OUT.mod [OPTIONS]", "back the Tarvel up into a MOD file", nullptr,
     OnDevice<BackupCommand>},
    {"restore", "FILE.mod [--yes] [--no-verify]", "restore a backup MOD file to the Tarvel",
     nullptr, OnDevice<RestoreCommand>},
    {"verify-backup", "FILE.mod", "compare a backup MOD file with the Tarvel", nullptr,
     OnDevice<VerifyBackupCommand>},
    {"mod-upload", "FILE.mod POS... --option 0|1|2 [sram|flash [PAGE]] [--yes]",
     "place MOD file pages on the Tarvel", nullptr, OnDevice<ModUploadCommand>},
    // These take "--simulate=IMAGE" after the command name; without it, the
    // Tarvel on USB.
    {"mem-read", "[--simulate=IMAGE] MEM ADDR [COUNT]", "print device memory words in hex",
     MemReadCommand},
    {"mem-write", "[--simulate=IMAGE] MEM ADDR WORD...",
     "write device memory words and read them back", MemWriteCommand},
    {"memtest", "[--simulate=IMAGE] sram|flash [OPTIONS]",
     "fill and check device memory with the tester's pattern", MemtestCommand},
    {"xsvf", "[--yes] [--simulate-only] [--trace] [--log] FILE.xsvf",
     "play an XSVF file to the CPLD (new firmware) or simulate it", XsvfCommand},
    {"cpld-id", "[--simulate=IMAGE]", "read the CPLD's JTAG device ID", CpldIdCommand},
    {"firmware", "[--simulate=IMAGE]", "read the CPLD's firmware version", FirmwareCommand},
};

// One help line: the call in a fixed-width column, then what it does.
void PrintHelpLine(std::ostream& out, const std::string& call, std::string_view summary) {
    constexpr std::size_t Column = 24;
    // A call too long for its column puts the summary on a line of its own.
    out << "  " << call;
    if (call.size() < Column) {
        out << std::string(Column - call.size(), ' ');
    } else {
        out << '\n' << std::string(Column + 2, ' ');
    }
    out << summary << '\n';
}

void PrintHelp(std::ostream& out) {
    out << "Usage: tarvel [DEVICE OPTIONS] COMMAND [ARGUMENTS]\n";
    out << "Command-line tool of Tarvel Manager " << TARVEL_VERSION << "\n\nCommands:\n";
    for (const CliCommand& command : kCommands) {
        PrintHelpLine(out, std::string(command.name) + " " + std::string(command.arguments),
                      command.summary);
    }
    PrintHelpLine(out, "--help", "show this help; COMMAND --help shows a command's");
    out << "\nDevice options (before the command; without them the Tarvel on USB is used):\n";
    PrintHelpLine(out, "--simulate", "use the simulated Tarvel kept in");
    PrintHelpLine(out, "", "$XDG_DATA_HOME/tarvel-manager/simulated-tarvel.img");
    PrintHelpLine(out, "--simulate=IMAGE", "use the simulated Tarvel kept in the file IMAGE");
    PrintHelpLine(out, "--slow", "plain transfers: no pipelined FLASH programming, no");
    PrintHelpLine(out, "", "read-ahead of page heads");
    PrintHelpLine(out, "--serial=SN", "use the Tarvel with this serial number when several");
    PrintHelpLine(out, "", "are attached (tarvel devices lists them)");
    PrintHelpLine(out, "--trace=FILE", "write every USB driver call with its bytes to FILE");
    PrintHelpLine(out, "-v",
                  std::string("the same into ") + kDefaultTraceFile + " in the current folder");
    out << SimFaultHelp;
    out << "\nQuestions are asked when stdin is a terminal; otherwise a command that asks\n"
           "one refuses unless --yes is given. Ctrl+C stops device work after its current\n"
           "block; a second Ctrl+C ends the program at once. Exit status: 0 done, 1 failed\n"
           "(device fault, verify error, FLASH not empty, question refused), 2 usage\n"
           "error, 130 stopped by Ctrl+C (143 by SIGTERM).\n";
}

}  // namespace

int main(int argc, char** argv) {
    CatchInterrupts();
    std::vector<std::string> args(argv + 1, argv + argc);
    DeviceOptions device;
    bool deviceOptionGiven = false;
    while (!args.empty() && (args[0].starts_with("--") || args[0] == "-v") && args[0] != "--help") {
        std::string problem;
        if (!ParseDeviceOption(args[0], device, problem)) break;
        if (!problem.empty()) {
            std::cerr << "tarvel: " << TerminalText(problem) << '\n';
            return ExitUsage;
        }
        deviceOptionGiven = true;
        args.erase(args.begin());
    }
    if (!device.simFaults.empty() && !device.simulateImage) {
        std::cerr << "tarvel: --sim-fault needs --simulate or --simulate=IMAGE\n";
        return ExitUsage;
    }
    device.stdinIsTerminal = ::isatty(STDIN_FILENO) == 1;
    device.stderrIsTerminal = ::isatty(STDERR_FILENO) == 1;
    device.in = &std::cin;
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
            const std::vector<std::string> rest(args.begin() + 1, args.end());
            if (!command.runOnDevice && deviceOptionGiven) {
                std::cerr << "tarvel: " << command.name << " uses no device; see tarvel --help\n";
                return ExitUsage;
            }
            const int status = command.runOnDevice
                                   ? command.runOnDevice(device, rest, std::cout, std::cerr)
                                   : command.run(rest, std::cout, std::cerr);
            std::cout.flush();
            return std::cout ? status : ExitFailure;
        }
    }
    std::cerr << "tarvel: unknown command \"" << TerminalText(args[0]) << "\"; see tarvel --help\n";
    return ExitUsage;
}
