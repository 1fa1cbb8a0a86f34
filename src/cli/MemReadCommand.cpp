/*
 * Checks the typed memory, address and count, reads the words in one request and prints them as a
 * hex dump. MemReadCommand lets RunWithDiagDevice supply the device and the remaining arguments,
 * then calls RunMemRead with a console UI. RunMemRead prints its dump lines only once the read
 * reports done, so a failed read ends with a message on err and no partial dump.
 */
#include "cli/MemReadCommand.h"

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/DeviceArguments.h"
#include "cli/DiagDevice.h"
#include "cli/HelpText.h"
#include "cli/TerminalText.h"
#include "diag/MemoryWords.h"
#include "handler/DeviceDesk.h"
#include "model/TextHelpers.h"

namespace {

const std::string Usage = UsageOf("mem-read");
constexpr std::uint32_t kMaxAddress = 0xFFFFF;
constexpr int kWordsPerLine = 16;

}  // namespace

int RunMemRead(DeviceDesk& desk, UiPort& ui, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err) {
    if (args.size() < 2 || args.size() > 3) {
        err << Usage;
        return ExitUsage;
    }
    const auto memory = ParseMemoryArgument(args[0]);
    const auto start = ParseHexArgument(args[1], kMaxAddress);
    // The limit is one above the highest address, so a count of 100000 from address 0 covers the
    // entire range.
    const auto count = args.size() == 3 ? ParseHexArgument(args[2], kMaxAddress + 1)
                                        : std::optional<std::uint32_t>(0x100);
    // Zero parses as a number but asks for no words, so it counts as wrong usage.
    if (!memory || !start || !count || *count == 0) {
        err << Usage;
        return ExitUsage;
    }
    std::vector<std::uint16_t> words;
    const WorkResult result = ReadMemoryWords(desk.link, desk.busy, ui, *memory, *start,
                                              static_cast<int>(*count), words);
    if (!result.done()) {
        err << "tarvel mem-read: " << TerminalText(result.text) << '\n';
        return ExitFailure;
    }
    for (std::size_t i = 0; i < words.size(); i += kWordsPerLine) {
        out << Hex5(*start + static_cast<std::uint32_t>(i));
        // The last line may be short: a count of 12h (18 words) gives a line of 16 and a line of
        // 2, the second address being 10h higher.
        for (std::size_t k = i; k < std::min(words.size(), i + kWordsPerLine); ++k) {
            out << ' ' << Hex4(words[k]);
        }
        out << '\n';
    }
    return ExitOk;
}

int MemReadCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err) {
    return RunWithDiagDevice(options, args, out, err,
                             [&](DeviceDesk& desk, const std::vector<std::string>& rest) {
                                 ConsoleUi ui(out, err);
                                 return RunMemRead(desk, ui, rest, out, err);
                             });
}
