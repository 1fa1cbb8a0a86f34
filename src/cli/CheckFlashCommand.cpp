#include "cli/CheckFlashCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "handler/Workbench.h"
#include "model/Cp1252.h"

namespace {

constexpr std::string_view Usage =
    "Usage: tarvel [DEVICE OPTIONS] check-flash\n"
    "Prints every FLASH sector with ERASED or NOT ERASED @ $address.\n";

}  // namespace

int CheckFlashCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                      std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, false);
    if (line.help) {
        out << Usage;
        return ExitOk;
    }
    if (!line.operands.empty() || !line.unknownOptions.empty()) return UsageError(err, Usage);
    return RunOnDevice(options, false, out, err, [&](Workbench& bench, TerminalUi& ui) {
        const WorkResult result = bench.flashPage.CheckAll(ui);
        if (bench.link.transport.LinkLost()) return ExitFailure;
        for (const std::string& sector : bench.flashPage.Lines) {
            out << TerminalText(Cp1252ToUtf8(sector)) << '\n';
        }
        if (result.outcome == WorkResult::Outcome::Failed) return ExitFailure;
        return ResultStatus(result, ui, bench);
    });
}
