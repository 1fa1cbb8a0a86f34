/*
 * Reads one ROM page or one register set from the device and delivers it to a file or to standard
 * output. The operands are resolved into a target before a device is opened, so a bad call ends as
 * a usage error without touching hardware. Inside the device run, the target's registerSet flag
 * picks the transfer, the buffer that gets filled and the encoding. Output starts only after the
 * transfer reports done.
 */
#include "cli/DownloadCommand.h"

#include <array>
#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/StandardStream.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "cli/TransferTarget.h"
#include "handler/DeviceDesk.h"
#include "model/RomFile.h"
#include "model/SrFile.h"

namespace {

const std::string Usage = UsageOf("download");

}  // namespace

int DownloadCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, false);
    if (line.operands.size() != 3 || !line.unknownOptions.empty()) return UsageError(err, Usage);
    const std::string& file = line.operands[2];
    // The file operand and the format option settle the kind of data first, because the target
    // operands are parsed according to that kind. No kind means no target, and both end in the
    // usage error below.
    const auto kind = KindName(file, line.format);
    const auto target =
        kind ? ParseTransferTarget(*kind, line.operands[0], line.operands[1], false) : std::nullopt;
    if (!target) return UsageError(err, Usage);

    return RunOnDevice(options, false, out, err, [&](DeviceDesk& desk, TerminalUi& ui) {
        RomImage image{};
        TransferWorkflows::SrWords words{};
        const WorkResult result =
            target->registerSet
                ? desk.transfers.DownloadSr(ui, target->memory, target->address, words)
                : desk.transfers.DownloadRom(ui, target->memory, target->address, image);
        // Leaving here, before a file is opened, keeps an existing OUT file unchanged when the
        // transfer fails or is stopped.
        if (!result.done()) return ResultStatus(result, ui, desk);
        // The SR writers take one comment per word, but the download yields words alone, so each
        // comment stays empty.
        const std::array<std::string, SrSetSize> noComments{};
        if (file == kStandardStream) {
            // The data is the output: no report line joins it.
            out << (target->registerSet ? SrFileText(words, noComments) : EncodeRomBytes(image));
            return ExitOk;
        }
        const FileResult written =
            target->registerSet ? WriteSrFile(file, words, noComments) : WriteRomFile(file, image);
        // The transfer worked but saving did not, so the status is set here and not derived from
        // result.
        if (!written.ok()) {
            ui.message(TerminalText(written.message));
            return ExitFailure;
        }
        out << target->Text() << " -> " << TerminalText(file) << ": " << result.text << '\n';
        return ExitOk;
    });
}
