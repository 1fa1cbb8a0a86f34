#include "cli/VerifyCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "cli/TransferTarget.h"
#include "handler/Workbench.h"

namespace {

constexpr std::string_view Usage =
    "Usage: tarvel [DEVICE OPTIONS] verify FILE.rom|FILE.hex sram|flash PAGE\n"
    "       tarvel [DEVICE OPTIONS] verify FILE.sr sram|flash SET\n"
    "PAGE is a ROM number 0..254, SET a register set 0..3.\n";

}  // namespace

int VerifyCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, false);
    if (line.help) {
        out << Usage;
        return ExitOk;
    }
    if (line.operands.size() != 3 || !line.unknownOptions.empty()) return UsageError(err, Usage);
    const std::string& file = line.operands[0];
    const auto target = ParseTransferTarget(file, line.operands[1], line.operands[2], true);
    if (!target) return UsageError(err, Usage);

    RomImage image{};
    SrSet set;
    if (const std::string problem = LoadTransferFile(file, *target, image, set); !problem.empty()) {
        err << "tarvel verify: " << TerminalText(problem) << '\n';
        return ExitFailure;
    }
    return RunOnDevice(options, false, out, err, [&](Workbench& bench, TerminalUi& ui) {
        const WorkResult result =
            target->registerSet
                ? bench.transfers.VerifySr(ui, set.SrValues, target->memory, target->address)
                : bench.transfers.VerifyRom(ui, image, target->memory, target->address);
        if (result.done()) {
            out << TerminalText(file) << " = " << target->Text() << ": " << result.text << '\n';
        }
        return ResultStatus(result, ui, bench);
    });
}
