#include "cli/DiagDevice.h"

#include <algorithm>

#include "cli/CliCommand.h"
#include "cli/DeviceOptions.h"
#include "cli/DeviceRun.h"

namespace {

constexpr std::string_view kSimulateOption = "--simulate=";

}  // namespace

int RunWithDiagDevice(const std::string& command, std::vector<std::string> args, std::ostream& out,
                      std::ostream& err,
                      const std::function<int(Workbench&, const std::vector<std::string>&)>& work) {
    DeviceOptions options;
    if (!args.empty() && args[0].starts_with(kSimulateOption)) {
        if (args[0].size() == kSimulateOption.size()) {
            err << "tarvel " << command << ": --simulate= needs an image file name\n";
            return ExitUsage;
        }
        options.simulateImage = args[0].substr(kSimulateOption.size());
        args.erase(args.begin());
    }
    // The Tarvel on USB may be chosen and traced here as before other commands.
    while (!args.empty() && (args[0].starts_with("--serial=") || args[0].starts_with("--trace=") ||
                             args[0] == "-v")) {
        std::string problem;
        ParseDeviceOption(args[0], options, problem);
        if (!problem.empty()) {
            err << "tarvel " << command << ": " << problem << '\n';
            return ExitUsage;
        }
        args.erase(args.begin());
    }
    const bool yes = std::find(args.begin(), args.end(), "--yes") != args.end();
    return RunOnDevice(options, yes, out, err,
                       [&](Workbench& bench, TerminalUi&) { return work(bench, args); });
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
