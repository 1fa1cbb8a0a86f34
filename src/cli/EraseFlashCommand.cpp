/*
 * Erases the whole FLASH chip on the chosen device. The command takes no operands, and a stray one
 * is refused before connecting.
 */
#include "cli/EraseFlashCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/TerminalUi.h"
#include "handler/DeviceDesk.h"

namespace {

const std::string Usage = UsageOf("erase-flash");

}  // namespace

int EraseFlashCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                      std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, true);
    if (!line.operands.empty() || !line.unknownOptions.empty()) return UsageError(err, Usage);
    // The --yes flag is handed to the device run here, where commands that only read pass false.
    return RunOnDevice(options, line.yes, out, err, [&](DeviceDesk& desk, TerminalUi& ui) {
        const WorkResult result = desk.flashPage.EraseAll(ui);
        // The success line goes to out only when the erase is done; ResultStatus turns each
        // outcome into the exit status.
        if (result.done()) out << "FLASH: " << result.text << '\n';
        return ResultStatus(result, ui, desk);
    });
}
