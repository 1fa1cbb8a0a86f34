/*
 * Uploads chosen pages of a MOD file to the connected device. Parse turns the arguments into a
 * Request; ModUploadCommand then checks the connection, opens the file in an editor and looks up
 * the positions before any transfer begins. The placement work runs as a callback inside the
 * desk's transfer call, and the UI turns its result into the exit status.
 */
#include "cli/ModUploadCommand.h"

#include "cli/AnsweringConsoleUi.h"
#include "cli/CliCommand.h"
#include "cli/HelpText.h"
#include "cli/ModCliFile.h"
#include "cli/TerminalText.h"
#include "handler/DeviceDesk.h"
#include "mod/ModUpload.h"

namespace {

const std::string Usage = UsageOf("mod-upload");

// Filled by Parse and to be used only when that returns true, since a rejected command line can
// leave it half filled.
struct Request {
    std::string name;
    std::vector<int> pages;
    ModUploadOptions options;
    bool yes = false;
};

bool Parse(const std::vector<std::string>& args, Request& request) {
    bool optionSeen = false;
    bool memorySeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        int number = 0;
        if (arg == "--yes") {
            request.yes = true;
        } else if (arg == "--option") {
            // The index moves on to the option's value, and the end test comes first so that a
            // missing value is not read past the list.
            if (++i == args.size() || (args[i] != "0" && args[i] != "1" && args[i] != "2")) {
                return false;
            }
            request.options.option = args[i][0] - '0';
            optionSeen = true;
        } else if (arg == "sram" || arg == "flash") {
            if (memorySeen) return false;
            memorySeen = true;
            request.options.memory = arg == "flash" ? MemoryType::Flash : MemoryType::Sram;
            const int last = arg == "flash" ? MaxFlashRom : MaxSramRom;
            // A number right after the memory name is the target page on the device, not a
            // position in the MOD file. In "FILE.mod 3 flash 12" MOD page 3 is meant for flash
            // page 12. Three digits at most keep stoi in range.
            if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1].size() <= 3 &&
                args[i + 1].find_first_not_of("0123456789") == std::string::npos) {
                const int page = std::stoi(args[++i]);
                if (page > last) return false;
                // Naming a page switches automatic placement off and fixes the address.
                request.options.autoPlace = false;
                request.options.address = RomAddress(page);
            }
        } else if (request.name.empty() && !arg.empty() && arg[0] != '-') {
            request.name = arg;
        } else if (!memorySeen && ParsePagePosition(arg, number)) {
            // Positions must come before the memory name; a later number that was not taken as the
            // target page is an error.
            request.pages.push_back(number);
        } else {
            return false;
        }
    }
    // The option has no default on the command line, so leaving it out is a usage error.
    return optionSeen && !request.name.empty() && !request.pages.empty();
}

}  // namespace

int ModUploadCommand(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err) {
    Request request;
    if (!Parse(args, request)) {
        err << Usage;
        return ExitUsage;
    }
    AnsweringConsoleUi ui(out, err, request.yes);
    // Checked before the file is opened, so a missing device is reported without touching the MOD
    // file.
    if (!desk.link.connection.Connected) {
        err << "tarvel mod-upload: no Tarvel connected\n";
        return ExitFailure;
    }
    ModEditor editor(ui);
    if (editor.OpenMODFile(request.name) != 1) return ExitFailure;
    // All positions are looked up first, so a wrong one stops the command before any page is sent.
    for (const int page : request.pages) {
        if (!editor.List.RowOfPage(page)) {
            err << "tarvel mod-upload: " << TerminalText(request.name) << ": no page " << page
                << '\n';
            return ExitFailure;
        }
    }
    ModUpload placement(editor, desk.link, ui);
    // The callback ignores the UI it is handed because placement already holds the same one.
    const WorkResult result = desk.transfers.UploadMod(
        ui, [&](UiPort&) { return placement.UploadModPages(request.pages, request.options); });
    return ui.exitStatus(result, "mod-upload");
}
