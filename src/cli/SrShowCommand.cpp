/*
 * Prints a register set that comes either from an .sr file or from the device's memory. The
 * operand count decides: two name a file and need no device, three name a memory and a set number.
 * Both ways fill an SrSet and end in PrintSet, so their output has the same form.
 */
#include "cli/SrShowCommand.h"

#include <algorithm>
#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "handler/SrTree.h"
#include "handler/DeviceDesk.h"
#include "model/Cp1252.h"
#include "model/SrFile.h"
#include "model/TextHelpers.h"

namespace {

const std::string Usage = UsageOf("sr");

// The set as the register tree shows it.
void PrintSet(std::ostream& out, const SrSet& loaded) {
    // The tree is built on the local set first; the loaded values then go into that same object,
    // and the refresh brings the captions up to date with them. Refreshing before the assignment
    // would show the captions of the empty set.
    SrSet set;
    SrTree tree(set);
    tree.BuildSrTree();
    set = loaded;
    tree.RefreshSrTree();
    for (int page = 0; page < HpPageCount; ++page) {
        for (int bank = 0; bank < BanksPerPage; ++bank) {
            const auto& node = tree.Nodes()[static_cast<std::size_t>(SrTree::BankNode(page, bank))];
            out << HexDigit(page) << '\t' << bank << '\t'
                << Hex3(set.SrValues[static_cast<std::size_t>(SrIndex(page, bank))]) << '\t'
                << TerminalText(Cp1252ToUtf8(node.caption)) << '\n';
        }
    }
}

}  // namespace

int SrShowCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, false);
    const std::vector<std::string>& operands = line.operands;
    if (operands.empty() || operands[0] != "show" || !line.unknownOptions.empty()) {
        return UsageError(err, Usage);
    }
    // Two operands without the .sr extension fall through to the usage error below.
    if (operands.size() == 2 && LowerExtension(operands[1]) == ".sr") {
        SrSet set;
        const FileResult read = ReadSrFile(operands[1], set);
        if (!read.ok()) {
            err << "tarvel sr show: " << TerminalText(read.message) << '\n';
            return ExitFailure;
        }
        PrintSet(out, set);
        return ExitOk;
    }
    // Any count other than three leaves both values empty, so one check covers a wrong count, an
    // unknown memory and a number outside 0 to SrSetCount - 1.
    const auto memory = operands.size() == 3 ? ParseMemoryArgument(operands[1]) : std::nullopt;
    const auto number =
        operands.size() == 3 ? ParseNumberArgument(operands[2], SrSetCount - 1) : std::nullopt;
    if (!memory || !number) return UsageError(err, Usage);
    return RunOnDevice(options, false, out, err, [&](DeviceDesk& desk, TerminalUi& ui) {
        SrSet set;
        const WorkResult result =
            desk.transfers.DownloadSr(ui, *memory, SrSetAddress(*number), set.SrValues);
        // An unfinished download prints no registers; its result alone determines the exit status.
        if (!result.done()) return ResultStatus(result, ui, desk);
        PrintSet(out, set);
        return ExitOk;
    });
}
