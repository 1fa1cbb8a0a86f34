/*
 * Checks the whole FLASH through the desk's flash page and prints one entry per sector, as JSON or
 * as text lines. Wrong arguments are refused before the device run starts. Inside the run CheckAll
 * has to come first, because both output forms read what the page holds afterwards and not the
 * returned result.
 */
#include "cli/CheckFlashCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/JsonOutput.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "device/FlashSectorMap.h"
#include "handler/DeviceDesk.h"
#include "model/Cp1252.h"
#include "model/TextHelpers.h"

namespace {

const std::string Usage = UsageOf("check-flash");

// The sectors as objects: the caption, the range and the check's result
// ("ERASED", "NOT ERASED @ $xxxxx", "NO ANSWER"; empty when the check did not
// reach it).
nlohmann::json SectorsJson(const FlashPage& page) {
    using State = FlashPage::SectorResult::State;
    nlohmann::json sectors = nlohmann::json::array();
    const std::span<const FlashSector> map = page.Sectors();
    for (std::size_t i = 0; i < map.size(); ++i) {
        // The results may be shorter than the sector map, so the index is tested first. The
        // conditional makes a temporary copy, which the const reference keeps alive until the end
        // of the loop pass.
        const std::optional<FlashPage::SectorResult>& found =
            i < page.Results().size() ? page.Results()[i] : std::nullopt;
        std::string result;
        if (found) {
            switch (found->state) {
                case State::Erased:
                    result = "ERASED";
                    break;
                case State::NotErased:
                    result = "NOT ERASED @ $" + Hex5(found->address);
                    break;
                case State::NoAnswer:
                    result = "NO ANSWER";
                    break;
            }
        }
        // "erased" is also false for a sector that gave no answer or has no result; only the
        // result text tells these apart from one found not erased.
        sectors.push_back({{"sector", JsonText(FlashSectorLine(map, i))},
                           {"first", "$" + Hex5(map[i].start)},
                           {"last", "$" + Hex5(map[i].last())},
                           {"erased", found && found->state == State::Erased},
                           {"result", result}});
    }
    return {{"sectors", sectors}};
}

}  // namespace

int CheckFlashCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                      std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, false);
    if (!line.operands.empty() || !line.unknownOptions.empty()) return UsageError(err, Usage);
    return RunOnDevice(options, false, out, err, [&](DeviceDesk& desk, TerminalUi& ui) {
        const WorkResult result = desk.flashPage.CheckAll(ui);
        // A lost link ends the run before anything is printed.
        if (desk.link.transport.LinkLost()) return ExitFailure;
        if (line.json) {
            PrintJson(out, SectorsJson(desk.flashPage));
        } else {
            for (const std::string& sector : desk.flashPage.Lines) {
                out << TerminalText(Cp1252ToUtf8(sector)) << '\n';
            }
        }
        // Tested after the printing, so a failed check still shows its sectors; the other outcomes
        // get their status from ResultStatus.
        if (result.outcome == WorkResult::Outcome::Failed) return ExitFailure;
        return ResultStatus(result, ui, desk);
    });
}
