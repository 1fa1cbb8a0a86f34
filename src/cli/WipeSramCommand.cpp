#include "cli/WipeSramCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/TerminalUi.h"
#include "handler/Workbench.h"

namespace {

const std::string Usage = UsageOf("wipe-sram");

}  // namespace

int WipeSramCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, true);
    if (line.operands.empty() || !line.unknownOptions.empty()) return UsageError(err, Usage);
    std::vector<int> pages;
    for (const std::string& operand : line.operands) {
        const auto page = ParseNumberArgument(operand, MaxFlashRom);
        if (!page) return UsageError(err, Usage);
        pages.push_back(*page);
    }
    return RunOnDevice(options, line.yes, out, err, [&](Workbench& bench, TerminalUi& ui) {
        // The wipe works on the list's selected rows: one row per page named.
        bench.contents.Clear();
        std::string tags;
        for (int page : pages) {
            ContentsRow row;
            row.cells[ContentsRow::Location] = RomLocationTag(MemoryType::Sram, page);
            row.selected = true;
            tags += (tags.empty() ? "" : " ") + row.cells[ContentsRow::Location];
            bench.contents.AddRow(row);
        }
        const WorkResult result = bench.listPopup.PopSRAMWipeClick(ui);
        if (result.done()) out << tags << ": wiped\n";
        return ResultStatus(result, ui, bench);
    });
}
