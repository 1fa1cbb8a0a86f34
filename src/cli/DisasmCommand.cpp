/*
 * Turns the command line into a request, loads one or two ROM images and writes their listing.
 * Parse yields the request or a problem text; RunDisasm then loads the lower page, loads and moves
 * the optional upper page, reads the label files and disassembles. A bad command line or a file
 * that cannot be loaded ends the command before any listing is written. DisasmCommand only
 * supplies the current environment, so RunDisasm can also be called with another one.
 */
#include "cli/DisasmCommand.h"

#include <optional>
#include <string_view>

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/HelpText.h"
#include "cli/ListingOutput.h"
#include "cli/RomArgument.h"
#include "cli/TerminalText.h"
#include "disasm/Disassembler.h"
#include "disasm/LabelFiles.h"
#include "prefs/DataPath.h"

namespace {

const std::string Usage = UsageOf("disasm");

// Pairs a flag with the option it changes and the value it sets, so Parse handles another plain
// switch with just one more row in kFlags.
struct Flag {
    std::string_view name;
    bool DisasmOptions::*member;
    bool value;
};
constexpr Flag kFlags[] = {
    {"--no-fat", &DisasmOptions::hasFat, false},
    {"--no-comments", &DisasmOptions::comments, false},
    {"--no-labels", &DisasmOptions::autoLabel, false},
    {"--no-skip-nops", &DisasmOptions::skipNops, false},
    {"--mainframe-labels", &DisasmOptions::mainFrame, true},
};

// Parse casts the index to MnemonicSet, so the order must match that enum, and the count must
// match the limit of 4 in its loop.
constexpr std::string_view kMnemonicNames[] = {"jda", "hp", "zencode", "skd41"};

struct Request {
    std::string file;
    std::string upperFile;
    DisasmOptions options;
    bool labelFiles = true;
};

// Gives -1 unless the text is exactly one hexadecimal digit: "A" gives 10, while "1F" and an empty
// text give -1.
int HexDigitValue(std::string_view text) {
    if (text.size() != 1) return -1;
    const char c = text[0];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The request, or the problem with the command line.
std::optional<Request> Parse(const std::vector<std::string>& args, std::string& problem) {
    Request request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as a file or an option.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        bool known = false;
        for (const Flag& flag : kFlags) {
            if (arg == flag.name) {
                request.options.*flag.member = flag.value;
                known = true;
            }
        }
        if (known) continue;
        if (arg == "--no-label-files") {
            request.labelFiles = false;
        } else if (arg == "--upper") {
            const auto file = value();
            // The comma expression sets problem first and then returns the empty optional.
            if (!file) return problem = "--upper needs a file", std::nullopt;
            request.upperFile = *file;
            request.options.eightK = true;
        } else if (arg == "--base") {
            const auto page = value();
            request.options.basePage = page ? HexDigitValue(*page) : -1;
            if (request.options.basePage < 0)
                return problem = "--base needs one hexadecimal digit 0-F", std::nullopt;
        } else if (arg == "--mnemonics") {
            const auto name = value();
            int set = -1;
            // A missing value skips the loop and leaves set at -1, so it gets the same message as
            // an unknown name.
            for (int k = 0; name && k < 4; ++k) {
                if (*name == kMnemonicNames[k]) set = k;
            }
            if (set < 0)
                return problem = "--mnemonics needs jda, hp, zencode or skd41", std::nullopt;
            request.options.mnemonics = static_cast<MnemonicSet>(set);
        } else if (arg.starts_with("-")) {
            return problem = "unknown option " + arg, std::nullopt;
        } else if (request.file.empty()) {
            request.file = arg;
        } else {
            return problem = "only one ROM file is listed (the upper page comes with --upper)",
                   std::nullopt;
        }
    }
    // Checked only after the loop, since the file may stand before, between or after the options.
    if (request.file.empty()) return problem = "no ROM file given", std::nullopt;
    return request;
}

bool LoadOrComplain(const std::string& file, RomImage& image, std::ostream& err) {
    const std::string problem = LoadRomArgument(file, image);
    if (problem.empty()) return true;
    err << "tarvel disasm: " << TerminalText(file) << ": " << TerminalText(problem) << '\n';
    return false;
}

}  // namespace

int DisasmCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return RunDisasm(args, out, err, CurrentDataPathEnvironment(CurrentProgramPath()));
}

int RunDisasm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const DataPathEnvironment& env) {
    std::string problem;
    const std::optional<Request> request = Parse(args, problem);
    if (!request) {
        err << "tarvel disasm: " << TerminalText(problem) << '\n' << Usage;
        return ExitUsage;
    }
    RomImage lower{};
    // Passed to the disassembler even without --upper, when it stays zeroed; options.eightK tells
    // the two cases apart.
    RomImage upper{};
    if (!LoadOrComplain(request->file, lower, err)) return ExitFailure;
    if (!request->upperFile.empty()) {
        // The upper file is loaded by the same code as the lower one, so it needs a temporary
        // image that MoveToSecond4K then shifts into upper.
        RomImage moved{};
        if (!LoadOrComplain(request->upperFile, moved, err)) return ExitFailure;
        MoveToSecond4K(moved, upper);
    }
    ConsoleUi ui(out, err);
    // With --no-label-files an empty set is used and env is not consulted.
    const LabelFiles labels = request->labelFiles ? LoadLabelFiles(env, ui) : LabelFiles{};
    WriteListing(out, DisassembleRom(lower, &upper, request->options, labels, ui));
    return ExitOk;
}
