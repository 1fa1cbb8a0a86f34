/*
 * Asks the device for the next free page of one memory and prints its number, either bare or as
 * JSON. The memory name is checked before connecting.
 */
#include "cli/FreeCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/JsonOutput.h"
#include "cli/TerminalUi.h"
#include "handler/DeviceDesk.h"

namespace {

const std::string Usage = UsageOf("free");

}  // namespace

int FreeCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, false);
    const auto memory =
        line.operands.size() == 1 ? ParseMemoryArgument(line.operands[0]) : std::nullopt;
    if (!memory || !line.unknownOptions.empty()) return UsageError(err, Usage);
    return RunOnDevice(options, false, out, err, [&](DeviceDesk& desk, TerminalUi& ui) {
        const FreeRomSearch::Found found = desk.search.NextFreePage(ui, *memory);
        // The test is whether page holds a value, so page 0 counts as found. Without one, the
        // search result decides the exit status.
        if (!found.page) return ResultStatus(found.result, ui, desk);
        if (line.json) {
            // The memory name is written in the same lower-case form that the command line uses.
            PrintJson(out, {{"memory", *memory == MemoryType::Flash ? "flash" : "sram"},
                            {"page", *found.page}});
        } else {
            out << *found.page << '\n';
        }
        return ExitOk;
    });
}
