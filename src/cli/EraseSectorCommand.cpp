/*
 * Erases the FLASH sector that contains a given address. The address is parsed before connecting,
 * but the sector bounds are looked up on the connected desk.
 */
#include "cli/EraseSectorCommand.h"

#include <string>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/SectorLookup.h"
#include "cli/TerminalUi.h"
#include "handler/DeviceDesk.h"

namespace {

const std::string Usage = UsageOf("erase-sector");

}  // namespace

int EraseSectorCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, true);
    // Anything but exactly one operand gives an empty address, so a wrong count and an unreadable
    // address share the usage error.
    const auto address =
        line.operands.size() == 1 ? ParseAddressArgument(line.operands[0]) : std::nullopt;
    if (!address || !line.unknownOptions.empty()) return UsageError(err, Usage);
    return RunOnDevice(options, line.yes, out, err, [&](DeviceDesk& desk, TerminalUi& ui) {
        const auto sector = SectorHolding(desk.flashPage, *address, ui);
        if (!sector) return ExitFailure;
        // The erase covers the sector from first to last, even when ADDR lies in its middle. The
        // caption names it in the report.
        const WorkResult result =
            desk.flashPage.EraseSector(ui, {sector->first, sector->last}, sector->caption);
        if (result.done()) out << sector->caption << ": " << result.text << '\n';
        return ResultStatus(result, ui, desk);
    });
}
