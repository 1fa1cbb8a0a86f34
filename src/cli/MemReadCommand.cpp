#include "cli/MemReadCommand.h"

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/DeviceArguments.h"
#include "cli/DiagDevice.h"
#include "cli/TerminalText.h"
#include "diag/MemoryWords.h"
#include "handler/Workbench.h"
#include "model/TextHelpers.h"

namespace {

constexpr std::string_view Usage =
    "Usage: tarvel mem-read --simulate=IMAGE sram|flash ADDR [COUNT]\n"
    "  Prints COUNT words (hex, default 100, at most 100000) from the word address ADDR\n"
    "  (hex), 16 words a line after the line's address.\n";
constexpr std::uint32_t kMaxAddress = 0xFFFFF;
constexpr int kWordsPerLine = 16;

}  // namespace

int RunMemRead(Workbench& bench, UiPort& ui, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err) {
    if (args.size() < 2 || args.size() > 3) {
        err << Usage;
        return ExitUsage;
    }
    const auto memory = ParseMemoryArgument(args[0]);
    const auto start = ParseHexArgument(args[1], kMaxAddress);
    const auto count = args.size() == 3 ? ParseHexArgument(args[2], kMaxAddress + 1)
                                        : std::optional<std::uint32_t>(0x100);
    if (!memory || !start || !count || *count == 0) {
        err << Usage;
        return ExitUsage;
    }
    std::vector<std::uint16_t> words;
    const WorkResult result = ReadMemoryWords(bench.link, bench.busy, ui, *memory, *start,
                                              static_cast<int>(*count), words);
    if (!result.done()) {
        err << "tarvel mem-read: " << TerminalText(result.text) << '\n';
        return ExitFailure;
    }
    for (std::size_t i = 0; i < words.size(); i += kWordsPerLine) {
        out << Hex5(*start + static_cast<std::uint32_t>(i));
        for (std::size_t k = i; k < std::min(words.size(), i + kWordsPerLine); ++k) {
            out << ' ' << Hex4(words[k]);
        }
        out << '\n';
    }
    return ExitOk;
}

int MemReadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << Usage;
        return ExitOk;
    }
    return RunWithDiagDevice("mem-read", args, out, err,
                             [&](Workbench& bench, const std::vector<std::string>& rest) {
                                 ConsoleUi ui(out, err);
                                 return RunMemRead(bench, ui, rest, out, err);
                             });
}
