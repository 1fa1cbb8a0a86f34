#include "cli/CheckFlashCommand.h"

#include <algorithm>
#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/JsonOutput.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "device/FlashSectorMap.h"
#include "handler/Workbench.h"
#include "model/Cp1252.h"
#include "model/TextHelpers.h"

namespace {

const std::string Usage = UsageOf("check-flash");

// The sector lines as objects: the caption, the range and the check's result
// ("ERASED", "NOT ERASED @ $xxxxx"; empty when the check did not reach it).
nlohmann::json SectorsJson(const std::vector<std::string>& lines) {
    nlohmann::json sectors = nlohmann::json::array();
    for (const std::string& line : lines) {
        const auto range = SectorBounds(line);
        if (!range) continue;
        const std::string head = line.substr(0, std::min(line.size(), FlashPage::kResultColumn));
        const std::string result = JsonText(line.substr(head.size()));
        sectors.push_back({{"sector", JsonText(head)},
                           {"first", "$" + Hex5(range->first)},
                           {"last", "$" + Hex5(range->last)},
                           {"erased", result == "ERASED"},
                           {"result", result}});
    }
    return {{"sectors", sectors}};
}

}  // namespace

int CheckFlashCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                      std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, false);
    if (!line.operands.empty() || !line.unknownOptions.empty()) return UsageError(err, Usage);
    return RunOnDevice(options, false, out, err, [&](Workbench& bench, TerminalUi& ui) {
        const WorkResult result = bench.flashPage.CheckAll(ui);
        if (bench.link.transport.LinkLost()) return ExitFailure;
        if (line.json) {
            PrintJson(out, SectorsJson(bench.flashPage.Lines));
        } else {
            for (const std::string& sector : bench.flashPage.Lines) {
                out << TerminalText(Cp1252ToUtf8(sector)) << '\n';
            }
        }
        if (result.outcome == WorkResult::Outcome::Failed) return ExitFailure;
        return ResultStatus(result, ui, bench);
    });
}
