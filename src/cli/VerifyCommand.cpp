/*
 * Compares a ROM image or register set file with a page or set on the device and reports whether
 * they are equal. All that can fail without the device comes first: the operands are parsed and
 * the file is loaded before RunOnDevice supplies the desk. The kind of file decides how the target
 * operands are read, and the target then decides whether the register set or the image is
 * compared.
 */
#include "cli/VerifyCommand.h"

#include <iostream>
#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/JsonOutput.h"
#include "cli/StandardStream.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "cli/TransferTarget.h"
#include "handler/DeviceDesk.h"

namespace {

const std::string Usage = UsageOf("verify");

}  // namespace

int VerifyCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, false);
    if (line.operands.size() != 3 || !line.unknownOptions.empty()) return UsageError(err, Usage);
    const std::string& file = line.operands[0];
    const auto kind = KindName(file, line.format);
    // A file of unknown kind gives no target, so it ends in the same usage error as a bad memory
    // or address.
    const auto target =
        kind ? ParseTransferTarget(*kind, line.operands[1], line.operands[2], true) : std::nullopt;
    if (!target) return UsageError(err, Usage);

    RomImage image{};
    SrSet set;
    // An empty problem text means the file was loaded. std::cin is used only when the caller gave
    // no input stream.
    if (const std::string problem =
            LoadTransferFile(file, *kind, *target, image, set, options.in ? *options.in : std::cin);
        !problem.empty()) {
        err << "tarvel verify: " << TerminalText(problem) << '\n';
        return ExitFailure;
    }
    return RunOnDevice(options, false, out, err, [&](DeviceDesk& desk, TerminalUi& ui) {
        const WorkResult result =
            target->registerSet
                ? desk.transfers.VerifySr(ui, set.SrValues, target->memory, target->address)
                : desk.transfers.VerifyRom(ui, image, target->memory, target->address);
        // JSON is printed for an unequal or failed result too, with "equal" false. Plain text goes
        // to out only on success.
        if (line.json) {
            PrintJson(out, {{"file", file},
                            {"target", target->Text()},
                            {"equal", result.done()},
                            {"result", JsonText(result.text)}});
        } else if (result.done()) {
            out << TerminalText(file) << " = " << target->Text() << ": " << result.text << '\n';
        }
        return ResultStatus(result, ui, desk);
    });
}
