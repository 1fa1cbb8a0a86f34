#include "cli/JtagReadCommand.h"

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/DeviceOptions.h"
#include "cli/DeviceRun.h"
#include "cli/SimulatedBench.h"
#include "device/Clock.h"
#include "handler/Workbench.h"

namespace {

void PrintUsage(std::ostream& stream, std::string_view name) {
    stream << "Usage: tarvel " << name << " [--simulate=IMAGE]\n";
}

bool IsHelp(const std::vector<std::string>& args) {
    return args.size() == 1 && (args[0] == "--help" || args[0] == "-h");
}

}  // namespace

int JtagReadCommand(std::string_view name, JtagRead read, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err) {
    const SimulateArgs split = SplitSimulateOption(args);
    if (IsHelp(split.rest)) {
        PrintUsage(out, name);
        return ExitOk;
    }
    if (split.bad || !split.rest.empty()) {
        PrintUsage(err, name);
        return ExitUsage;
    }
    if (!split.image) {
        // The Tarvel on USB.
        return RunOnDevice(DeviceOptions{}, false, out, err, [&](Workbench& bench, TerminalUi&) {
            return RunJtagRead(bench, name, read, split.rest, out, err);
        });
    }
    SteadyClock clock;
    return RunOnSimulatedBench(name, split.image, clock, out, err, [&](Workbench& bench) {
        return RunJtagRead(bench, name, read, split.rest, out, err);
    });
}

int RunJtagRead(Workbench& bench, std::string_view name, JtagRead read,
                const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (IsHelp(args)) {
        PrintUsage(out, name);
        return ExitOk;
    }
    if (!args.empty()) {
        PrintUsage(err, name);
        return ExitUsage;
    }
    ConsoleUi ui(out, err);
    const WorkResult result = (bench.jtag.*read)(ui);
    if (result.outcome == WorkResult::Outcome::Failed) {
        err << "tarvel " << name << ": "
            << (bench.link.transport.LinkLost() ? "the Tarvel connection was lost"
                                                : "the read found mismatching bits")
            << '\n';
    }
    return result.done() ? ExitOk : ExitFailure;
}
