#include "cli/DemoCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/HelpText.h"
#include "cli/TerminalText.h"
#include "device/Clock.h"
#include "device/ConnectionStatus.h"
#include "device/DeviceLink.h"
#include "model/Cp1252.h"
#include "sim/SimulatedTarvel.h"

namespace {

const std::string Usage = UsageOf("demo");
constexpr std::string_view SimulateOption = "--simulate=";

void PrintFact(std::ostream& out, std::string_view caption, const std::string& text) {
    out << caption << TerminalText(Cp1252ToUtf8(text)) << '\n';
}

}  // namespace

int DemoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1 || !args[0].starts_with(SimulateOption) ||
        args[0].size() == SimulateOption.size()) {
        err << Usage;
        return ExitUsage;
    }
    SteadyClock clock;
    return RunDemo(args[0].substr(SimulateOption.size()), clock, out, err);
}

int RunDemo(const std::string& imagePath, Clock& clock, std::ostream& out, std::ostream& err) {
    SimConfig config;
    config.imagePath = imagePath;
    SimulatedTarvel device(clock, config);
    if (!device.loadError().empty()) {
        err << "tarvel demo: " << TerminalText(device.loadError()) << '\n';
        return ExitFailure;
    }

    ConsoleUi ui(out, err);
    DeviceLink link(device, clock, ui);
    const ConnectionManager::Identification found = link.manager.ConnectAndIdentify();
    if (!found.connected) {
        err << "tarvel demo: no Tarvel found\n";
        return ExitFailure;
    }
    PrintFact(out, "USB device      : ", link.connection.Description);
    for (const std::string& panel : ConnectionStatusTexts(link.connection)) {
        if (!panel.empty()) PrintFact(out, "Status          : ", panel);
    }
    PrintFact(out, "FLASH           : ", found.flashType.label);
    PrintFact(out, "SRAM            : ", found.sramLabel);
    link.manager.DisconnectAndUpdate();

    std::string saveError;
    if (!device.save(&saveError)) {
        err << "tarvel demo: " << TerminalText(saveError) << '\n';
        return ExitFailure;
    }
    return ui.hadError() ? ExitFailure : ExitOk;
}
