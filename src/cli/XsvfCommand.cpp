/*
 * Plays an XSVF file on the device or as a simulation. XsvfCommand decides which kind of desk is
 * needed and passes it to RunXsvf, which opens the file, fills in the run options and turns the
 * outcome into an exit status. Both parse the same arguments, so RunXsvf also works when called
 * directly with a desk.
 */
#include "cli/XsvfCommand.h"

#include <filesystem>
#include <string_view>

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/Interrupt.h"
#include "cli/TerminalText.h"
#include "handler/DeviceDesk.h"

namespace {

// With no flag set, the run programs the device after a confirmation and writes neither trace nor
// log.
struct XsvfArgs {
    std::string file;
    bool yes = false;
    bool simulateOnly = false;
    bool trace = false;
    bool log = false;
};

// False for an argument the command does not know or a file count other
// than one.
bool ParseArgs(const std::vector<std::string>& args, XsvfArgs& parsed) {
    int files = 0;
    for (const std::string& arg : args) {
        if (arg == "--yes") {
            parsed.yes = true;
        } else if (arg == "--simulate-only") {
            parsed.simulateOnly = true;
        } else if (arg == "--xsvf-trace") {
            parsed.trace = true;
        } else if (arg == "--log") {
            parsed.log = true;
        } else if (arg.starts_with("-")) {
            // A lone "-" ends here too, so it cannot stand for standard input.
            return false;
        } else {
            parsed.file = arg;
            ++files;
        }
    }
    // After several file names, file holds the last one, but the false result keeps it from being
    // used.
    return files == 1;
}

}  // namespace

int XsvfCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err) {
    XsvfArgs parsed;
    // Checked before a desk exists, so a bad argument is reported without opening a device.
    if (!ParseArgs(args, parsed)) return UsageError(err, UsageOf("xsvf"));
    const auto play = [&](DeviceDesk& desk) { return RunXsvf(desk, args, out, err); };
    // With options.simulateImage set, even a --simulate-only run goes through RunOnDevice.
    if (parsed.simulateOnly && !options.simulateImage) {
        // A simulation needs no Tarvel.
        return RunWithoutDevice(play);
    }
    return RunOnDevice(options, false, out, err,
                       [&](DeviceDesk& desk, TerminalUi&) { return play(desk); });
}

int RunXsvf(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err) {
    XsvfArgs parsed;
    if (!ParseArgs(args, parsed)) return UsageError(err, UsageOf("xsvf"));
    ConsoleUi ui(out, err);
    if (desk.jtag.player.OpenXsvf(parsed.file, ui) < 1) return ExitFailure;

    XsvfRunOptions options;
    options.simulate = parsed.simulateOnly;
    options.writeLog = parsed.log;
    if (parsed.log) {
        std::error_code error;
        // This overload reports failure through error instead of throwing; the path, and so
        // logFolder, is then empty.
        options.logFolder = std::filesystem::current_path(error).string();
    }
    const bool trace = parsed.trace;
    options.trace = [trace] { return trace; };
    // The last argument asks for confirmation: true only for a real run without --yes.
    const WorkResult result = desk.jtag.Program(ui, options, !options.simulate && !parsed.yes);
    switch (result.outcome) {
        case WorkResult::Outcome::Done:
            out << "DONE\n";
            // A run that reached its end still fails if an error was shown through ui on the way.
            return ui.hadError() ? ExitFailure : ExitOk;
        case WorkResult::Outcome::Refused:
            if (result.text.empty()) err << "tarvel xsvf: add --yes to program the CPLD\n";
            return ExitFailure;
        case WorkResult::Outcome::Stopped:
            err << "tarvel xsvf: STOPPED\n";
            return StoppedExitStatus();
        case WorkResult::Outcome::Failed:
            break;
    }
    return ExitFailure;
}
