/*
 * Turns the arguments into one action and carries it out. Help, version and usage errors return
 * from the switch; only Run goes on to look up the command's runner. The terminal facts are then
 * added to the parsed device options before the runner is called.
 */
#include "cli/Tool.h"

#include "cli/CliCommand.h"
#include "cli/CommandLine.h"
#include "cli/CommandRunners.h"
#include "cli/HelpText.h"
#include "cli/TerminalText.h"

int RunTool(const std::vector<std::string>& args, const DeviceOptions& terminal, std::ostream& out,
            std::ostream& err) {
    using Action = ParsedCommandLine::Action;
    ParsedCommandLine line = ParseCommandLine(args);
    switch (line.action) {
        case Action::ToolHelp:
            PrintToolHelp(out);
            return ExitOk;
        case Action::CommandHelp:
            PrintCommandHelp(*line.command, out);
            return ExitOk;
        case Action::Version:
            out << "tarvel " << TARVEL_VERSION << '\n';
            return ExitOk;
        case Action::Usage:
            // No problem text means there is nothing specific to say, so the whole help goes to
            // err.
            if (line.problem.empty()) {
                PrintToolHelp(err);
            } else {
                err << "tarvel: " << TerminalText(line.problem) << '\n';
            }
            return ExitUsage;
        case Action::Run:
            break;
    }
    const CliCommand* command = FindCommandRunner(line.command->name);
    if (!command) return ExitFailure;  // a table entry without code: a build fault
    DeviceOptions& device = line.device;
    // The parser sees only the arguments, so these three come from the caller; the other members
    // of terminal are not used.
    device.stdinIsTerminal = terminal.stdinIsTerminal;
    device.stderrIsTerminal = terminal.stderrIsTerminal;
    device.in = terminal.in;
    // A device runner takes precedence over a plain one.
    return command->runOnDevice ? command->runOnDevice(device, line.args, out, err)
                                : command->run(line.args, out, err);
}
