/*
 * Parses one address, finds the FLASH sector that holds it and checks that sector alone. A wrong
 * command line gives the usage status before the device run starts. In the run the lookup must
 * succeed before the check, since it supplies the range, and the check's own text becomes the
 * output.
 */
#include "cli/CheckSectorCommand.h"

#include <string>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/JsonOutput.h"
#include "cli/SectorLookup.h"
#include "cli/TerminalUi.h"
#include "handler/DeviceDesk.h"
#include "model/TextHelpers.h"

namespace {

const std::string Usage = UsageOf("check-sector");

}  // namespace

int CheckSectorCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, false);
    // Any operand count other than one leaves the address empty, so a missing, surplus or
    // unparsable address meets the same test below.
    const auto address =
        line.operands.size() == 1 ? ParseAddressArgument(line.operands[0]) : std::nullopt;
    if (!address || !line.unknownOptions.empty()) return UsageError(err, Usage);
    return RunOnDevice(options, false, out, err, [&](DeviceDesk& desk, TerminalUi& ui) {
        const auto sector = SectorHolding(desk.flashPage, *address, ui);
        if (!sector) return ExitFailure;
        const WorkResult result = desk.flashPage.CheckSector(ui, {sector->first, sector->last});
        // "SECTOR ERASED" or "NOT ERASED @ $xxxxx" is the result, not a fault.
        const bool checked = result.done() || (result.outcome == WorkResult::Outcome::Failed &&
                                               !desk.link.transport.LinkLost());
        // With the link lost, or with an outcome that is neither done nor failed, there is no
        // verdict to print and ResultStatus decides the status.
        if (!checked) return ResultStatus(result, ui, desk);
        if (line.json) {
            PrintJson(out, {{"sector", JsonText(sector->caption)},
                            {"first", "$" + Hex5(sector->first)},
                            {"last", "$" + Hex5(sector->last)},
                            {"erased", result.done()},
                            {"result", JsonText(result.text)}});
        } else {
            out << sector->caption << ": " << result.text << '\n';
        }
        return result.done() ? ExitOk : ExitFailure;
    });
}
