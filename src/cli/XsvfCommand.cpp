#include "cli/XsvfCommand.h"

#include <filesystem>
#include <string_view>

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/DeviceOptions.h"
#include "cli/DeviceRun.h"
#include "cli/Interrupt.h"
#include "cli/SimulatedBench.h"
#include "cli/TerminalText.h"
#include "device/Clock.h"
#include "handler/Workbench.h"

namespace {

constexpr std::string_view Usage =
    "Usage: tarvel xsvf [--simulate=IMAGE] [--yes] [--simulate-only] [--trace] [--log] "
    "FILE.xsvf\n"
    "       tarvel xsvf --simulate-only [--trace] [--log] FILE.xsvf\n";

struct XsvfArgs {
    std::string file;
    bool yes = false;
    bool simulateOnly = false;
    bool trace = false;
    bool log = false;
    bool help = false;
};

// False for an argument the command does not know or a file count other
// than one.
bool ParseArgs(const std::vector<std::string>& args, XsvfArgs& parsed) {
    int files = 0;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--yes") {
            parsed.yes = true;
        } else if (arg == "--simulate-only") {
            parsed.simulateOnly = true;
        } else if (arg == "--trace") {
            parsed.trace = true;
        } else if (arg == "--log") {
            parsed.log = true;
        } else if (arg.starts_with("-")) {
            return false;
        } else {
            parsed.file = arg;
            ++files;
        }
    }
    return parsed.help || files == 1;
}

}  // namespace

int XsvfCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const SimulateArgs split = SplitSimulateOption(args);
    XsvfArgs parsed;
    if (split.bad || !ParseArgs(split.rest, parsed)) {
        err << Usage;
        return ExitUsage;
    }
    if (parsed.help) {
        out << Usage;
        return ExitOk;
    }
    if (!split.image && !parsed.simulateOnly) {
        // Programming the CPLD of the Tarvel on USB.
        return RunOnDevice(DeviceOptions{}, false, out, err, [&](Workbench& bench, TerminalUi&) {
            return RunXsvf(bench, split.rest, out, err);
        });
    }
    SteadyClock clock;
    return RunOnSimulatedBench("xsvf", split.image, clock, out, err, [&](Workbench& bench) {
        return RunXsvf(bench, split.rest, out, err);
    });
}

int RunXsvf(Workbench& bench, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err) {
    XsvfArgs parsed;
    if (!ParseArgs(args, parsed)) {
        err << Usage;
        return ExitUsage;
    }
    if (parsed.help) {
        out << Usage;
        return ExitOk;
    }
    ConsoleUi ui(out, err);
    if (bench.jtag.player.OpenXsvf(parsed.file, ui) < 1) return ExitFailure;

    XsvfRunOptions options;
    options.simulate = parsed.simulateOnly;
    options.writeLog = parsed.log;
    if (parsed.log) {
        std::error_code error;
        options.logFolder = std::filesystem::current_path(error).string();
    }
    const bool trace = parsed.trace;
    options.trace = [trace] { return trace; };
    const WorkResult result = bench.jtag.Program(ui, options, !options.simulate && !parsed.yes);
    switch (result.outcome) {
        case WorkResult::Outcome::Done:
            out << "DONE\n";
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
