#include "cli/CheckSectorCommand.h"

#include <string>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/SectorLookup.h"
#include "cli/TerminalUi.h"
#include "handler/Workbench.h"

namespace {

const std::string Usage =
    std::string("Usage: tarvel [DEVICE OPTIONS] check-sector ADDR\n") + kSectorAddressHelp;

}  // namespace

int CheckSectorCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, false);
    if (line.help) {
        out << Usage;
        return ExitOk;
    }
    const auto address =
        line.operands.size() == 1 ? ParseAddressArgument(line.operands[0]) : std::nullopt;
    if (!address || !line.unknownOptions.empty()) return UsageError(err, Usage);
    return RunOnDevice(options, false, out, err, [&](Workbench& bench, TerminalUi& ui) {
        const auto sector = SectorHolding(bench.flashPage, *address, ui);
        if (!sector) return ExitFailure;
        const WorkResult result = bench.flashPage.CheckSector(ui, {sector->first, sector->last});
        // "SECTOR ERASED" or "NOT ERASED @ $xxxxx" is the result, not a fault.
        const bool checked = result.done() || (result.outcome == WorkResult::Outcome::Failed &&
                                               !bench.link.transport.LinkLost());
        if (!checked) return ResultStatus(result, ui, bench);
        out << sector->caption << ": " << result.text << '\n';
        return result.done() ? ExitOk : ExitFailure;
    });
}
