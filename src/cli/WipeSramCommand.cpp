/*
 * Wipes the named SRAM pages in one run on the device. Every operand is turned into a page number
 * before the run starts, so one bad operand means that nothing is wiped. The page list and the
 * text naming the pages are built side by side, and the text is printed only when the wipe is
 * done.
 */
#include "cli/WipeSramCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/TerminalUi.h"
#include "handler/DeviceDesk.h"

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
    return RunOnDevice(options, line.yes, out, err, [&](DeviceDesk& desk, TerminalUi& ui) {
        std::vector<SramWipe::Page> wiped;
        std::string tags;
        for (int page : pages) {
            wiped.push_back({page, {}});
            // The separator goes before each tag except the first, so two pages give two tags with
            // one space between them.
            tags += (tags.empty() ? "" : " ") + RomLocationTag(MemoryType::Sram, page);
        }
        bool wrote = false;
        const WorkResult result = desk.wipe.Wipe(ui, wiped, wrote);
        if (result.done()) out << tags << ": wiped\n";
        return ResultStatus(result, ui, desk);
    });
}
