/*
 * Prints what the desk knows about the simulated device once it is connected. RunOnDevice connects
 * and identifies it before the callback runs, so the callback only formats values and has no
 * failure of its own to report.
 */
#include "cli/DemoCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/TerminalText.h"
#include "device/ConnectionStatus.h"
#include "handler/DeviceDesk.h"
#include "model/Cp1252.h"

namespace {

void PrintFact(std::ostream& out, std::string_view caption, const std::string& text) {
    out << caption << TerminalText(Cp1252ToUtf8(text)) << '\n';
}

}  // namespace

int DemoCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err) {
    // Without an image the options would pick the real device, so a missing --simulate is a usage
    // error, as is any argument.
    if (!options.simulateImage || !args.empty()) return UsageError(err, UsageOf("demo"));
    return RunOnDevice(options, false, out, err, [&](DeviceDesk& desk, TerminalUi&) {
        const DeviceConnection& connection = desk.link.connection;
        PrintFact(out, "USB device      : ", connection.Description);
        for (const std::string& panel : ConnectionStatusTexts(connection)) {
            if (!panel.empty()) PrintFact(out, "Status          : ", panel);
        }
        PrintFact(out, "FLASH           : ", desk.flashPage.TypeLabel);
        PrintFact(out, "SRAM            : ", desk.flashPage.SramLabel);
        return ExitOk;
    });
}
