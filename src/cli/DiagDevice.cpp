#include "cli/DiagDevice.h"

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/TerminalText.h"
#include "device/Clock.h"
#include "handler/Workbench.h"
#include "prefs/Settings.h"
#include "sim/SimulatedTarvel.h"

namespace {

constexpr std::string_view kSimulateOption = "--simulate=";

}  // namespace

int RunWithDiagDevice(const std::string& command, std::vector<std::string> args, std::ostream& out,
                      std::ostream& err,
                      const std::function<int(Workbench&, const std::vector<std::string>&)>& work) {
    if (args.empty() || !args[0].starts_with(kSimulateOption) ||
        args[0].size() == kSimulateOption.size()) {
        err << "tarvel " << command
            << ": give --simulate=IMAGE first; the attached Tarvel is not reachable from this "
               "command yet\n";
        return ExitUsage;
    }
    SteadyClock clock;
    SimConfig config;
    config.imagePath = args[0].substr(kSimulateOption.size());
    args.erase(args.begin());
    SimulatedTarvel device(clock, config);
    if (!device.loadError().empty()) {
        err << "tarvel " << command << ": " << TerminalText(device.loadError()) << '\n';
        return ExitFailure;
    }
    Settings settings;
    Workbench bench(device, clock, settings);
    bench.ApplySettings();
    ConsoleUi ui(out, err);
    ConnectionManager::Identification found;
    if (!bench.Connect(ui, found).done() || !found.connected) {
        err << "tarvel " << command << ": no Tarvel found\n";
        return ExitFailure;
    }
    const int status = work(bench, args);
    bench.Disconnect(ui);
    std::string saveError;
    if (!device.save(&saveError)) {
        err << "tarvel " << command << ": " << TerminalText(saveError) << '\n';
        return ExitFailure;
    }
    return status;
}

std::optional<MemoryType> ParseMemoryArgument(const std::string& text) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "sram") return MemoryType::Sram;
    if (lower == "flash") return MemoryType::Flash;
    return std::nullopt;
}

std::optional<std::uint32_t> ParseHexArgument(const std::string& text, std::uint32_t max) {
    const std::string_view digits = std::string_view(text).substr(text.starts_with('$') ? 1 : 0);
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    if (value > max) return std::nullopt;
    return value;
}
