/*
 * Runs one JTAG read, chosen by a member function pointer, and turns its outcome into a message
 * and an exit status. JtagReadCommand opens the device and then hands over to RunJtagRead.
 */
#include "cli/JtagReadCommand.h"

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "handler/DeviceDesk.h"

int JtagReadCommand(const DeviceOptions& options, std::string_view name, JtagRead read,
                    const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Checked here so that a usage error appears before any connection is made.
    if (!args.empty()) return UsageError(err, UsageOf(name));
    return RunOnDevice(options, false, out, err, [&](DeviceDesk& desk, TerminalUi&) {
        return RunJtagRead(desk, name, read, args, out, err);
    });
}

int RunJtagRead(DeviceDesk& desk, std::string_view name, JtagRead read,
                const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Repeated because callers with their own desk enter here directly.
    if (!args.empty()) return UsageError(err, UsageOf(name));
    ConsoleUi ui(out, err);
    const WorkResult result = (desk.jtag.*read)(ui);
    // Only a Failed outcome gets this message; any other outcome that is not done still returns
    // ExitFailure below.
    if (result.outcome == WorkResult::Outcome::Failed) {
        err << "tarvel " << name << ": "
            << (desk.link.transport.LinkLost() ? "the Tarvel connection was lost"
                                                : "the read found mismatching bits")
            << '\n';
    }
    return result.done() ? ExitOk : ExitFailure;
}
