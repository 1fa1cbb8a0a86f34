/*
 * Parses a memory name, a start address and a list of hex words, then writes the words to the
 * device in one request. MemWriteCommand gets the device and the remaining arguments from
 * RunWithDiagDevice and passes them to RunMemWrite with a console UI. Parsing is finished before
 * the device is asked to write, so an input error changes no memory.
 */
#include "cli/MemWriteCommand.h"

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

const std::string Usage = UsageOf("mem-write");
constexpr std::uint32_t kMaxAddress = 0xFFFFF;
constexpr std::uint32_t kMaxWord = 0xFFFF;
constexpr std::size_t kMaxWords = 4096;

}  // namespace

int RunMemWrite(DeviceDesk& desk, UiPort& ui, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err) {
    // The first two arguments are memory and address, so at least one word must follow. The size
    // test comes first because the unsigned subtraction would wrap with fewer than two arguments.
    if (args.size() < 3 || args.size() - 2 > kMaxWords) {
        err << Usage;
        return ExitUsage;
    }
    const auto memory = ParseMemoryArgument(args[0]);
    const auto start = ParseHexArgument(args[1], kMaxAddress);
    if (!memory || !start) {
        err << Usage;
        return ExitUsage;
    }
    std::vector<std::uint16_t> words;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const auto word = ParseHexArgument(args[i], kMaxWord);
        if (!word) {
            // With many words on the line the usage text would not show which one is wrong, so the
            // word itself is quoted.
            err << "tarvel mem-write: \"" << TerminalText(args[i])
                << "\" is not a hex word of at most FFFF\n";
            return ExitUsage;
        }
        // Nothing is lost in the cast, as the parse limit is FFFF.
        words.push_back(static_cast<std::uint16_t>(*word));
    }
    const WorkResult result = WriteMemoryWords(desk.link, desk.busy, ui, *memory, *start, words);
    if (!result.done()) {
        err << "tarvel mem-write: " << TerminalText(result.text) << '\n';
        return ExitFailure;
    }
    // The count is printed in decimal, the address in hex.
    out << DecStr(static_cast<long>(words.size())) << " words written from $" << Hex5(*start)
        << '\n';
    return ExitOk;
}

int MemWriteCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err) {
    return RunWithDiagDevice(options, args, out, err,
                             [&](DeviceDesk& desk, const std::vector<std::string>& rest) {
                                 ConsoleUi ui(out, err);
                                 return RunMemWrite(desk, ui, rest, out, err);
                             });
}
