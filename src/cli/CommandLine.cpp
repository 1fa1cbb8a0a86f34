/*
 * Turns the raw arguments into a ParsedCommandLine in two getopt_long passes driven by the option
 * tables. The first pass reads tool and device options and stops at the command name; the second
 * reads what follows by that command's options. ReadOptions serves both and only records the first
 * problem, so ParseCommandLine can let a help request win over it. Device options from both passes
 * are applied together at the end.
 */
#include "cli/CommandLine.h"

#include <getopt.h>

#include <optional>
#include <span>

#include "cli/CommandTable.h"

namespace {

// getopt_long's answer for the long form of option i; letters come back as
// themselves.
constexpr int kLongBase = 256;

// Gives the spelling used in messages: the long name where there is one, else the letter, as in
// "-v".
std::string Shown(const OptionSpec& rule) {
    return rule.name.empty() ? std::string("-") + rule.letter : "--" + std::string(rule.name);
}

// One option as read. The rule points at the table entry itself, which IsDeviceOption relies on;
// the value is empty when none was given.
struct Given {
    const OptionSpec* rule;
    std::optional<std::string> value;
};

struct Reading {
    std::vector<Given> options;
    std::vector<std::string> operands;
    std::string problem;  // the first thing not understood
};

// Reads args by rules with getopt_long. With stopAtOperand the first operand
// ends the options (it and all after it are the operands); otherwise options
// and operands may be mixed until "--".
Reading ReadOptions(const std::vector<std::string>& args, std::span<const OptionSpec* const> rules,
                    bool stopAtOperand) {
    std::vector<option> longOptions;
    // '+' stops at the first operand, while '-' returns operands in place as code 1. The ':' makes
    // a missing value come back as ':' and not as '?'.
    std::string letters = stopAtOperand ? "+:" : "-:";
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const OptionSpec& rule = *rules[i];
        const int has = rule.value == OptionValue::None       ? no_argument
                        : rule.value == OptionValue::Required ? required_argument
                                                              : optional_argument;
        if (!rule.name.empty()) {
            // The code is 256 plus the index, so rule 3 gives 259 and cannot clash with a letter.
            // getopt_long needs null-terminated names, which a string_view does not promise but
            // the tables' string literals provide.
            longOptions.push_back(
                {rule.name.data(), has, nullptr, kLongBase + static_cast<int>(i)});
        }
        if (rule.letter) {
            letters += rule.letter;
            // The one option with an optional value, simulate, has no letter, so that kind needs
            // no mark here.
            if (rule.value == OptionValue::Required) letters += ':';
        }
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt_long reorders the pointers, never the texts.
    std::vector<std::string> texts{"tarvel"};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken once texts is complete; adding to it later could move the strings and
    // leave them dangling.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(texts.size());

    const auto specOf = [&](int code) -> const OptionSpec* {
        if (code >= kLongBase) return rules[static_cast<std::size_t>(code - kLongBase)];
        for (const OptionSpec* rule : rules) {
            if (rule->letter == code) return rule;
        }
        return nullptr;
    };
    Reading result;
    const auto fail = [&](std::string problem) {
        if (result.problem.empty()) result.problem = std::move(problem);
    };

    // In glibc 0, unlike 1, also makes getopt_long look at the leading '+' or '-' of letters
    // again, which differs between the two passes.
    optind = 0;  // a fresh start, also after an earlier reading
    opterr = 0;  // the problems are reported by the caller
    for (;;) {
        const int code =
            getopt_long(argc, argv.data(), letters.c_str(), longOptions.data(), nullptr);
        if (code == -1) break;
        if (code == 1) {
            result.operands.emplace_back(optarg);
        } else if (code == ':') {
            fail(Shown(*specOf(optopt)) + " needs a value");
        } else if (code == '?') {
            // optopt tells three cases apart: the code of a known long option that was given an
            // unwanted value, an unknown letter, or 0 for a long name that fits no option or
            // several. The last leaves its text just before optind.
            if (optopt >= kLongBase) {
                fail(Shown(*specOf(optopt)) + " takes no value");
            } else if (optopt != 0) {
                fail("unknown option \"-" + std::string(1, static_cast<char>(optopt)) + "\"");
            } else {
                const std::string text = argv[optind - 1];
                // Cuts at '=', so "--foo=1" is reported as "--foo"; without one, find returns npos
                // and the whole text stays.
                fail("unknown option \"" + text.substr(0, text.find('=')) + "\"");
            }
        } else {
            result.options.push_back(
                {specOf(code), optarg ? std::optional<std::string>(optarg) : std::nullopt});
        }
    }
    // Adds what getopt_long left unread: all after "--", or with '+' the first operand and
    // everything behind it.
    for (int i = optind; i < argc; ++i) result.operands.emplace_back(argv[i]);
    return result;
}

// Compares addresses and not names, so a copy of a device option in another list would not be
// recognised.
bool IsDeviceOption(const OptionSpec* rule) {
    for (const OptionSpec& device : DeviceOptionSpecs()) {
        if (&device == rule) return true;
    }
    return false;
}

ParsedCommandLine Problem(ParsedCommandLine parsed, std::string problem) {
    parsed.action = ParsedCommandLine::Action::Usage;
    parsed.problem = std::move(problem);
    return parsed;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    using Action = ParsedCommandLine::Action;
    ParsedCommandLine parsed;

    std::vector<const OptionSpec*> toolSpecs;
    for (const OptionSpec& rule : ToolOptionSpecs()) toolSpecs.push_back(&rule);
    for (const OptionSpec& rule : DeviceOptionSpecs()) toolSpecs.push_back(&rule);
    // Stopping at the first operand keeps the command's own options from being reported as unknown
    // here.
    const Reading before = ReadOptions(args, toolSpecs, true);
    std::vector<Given> deviceOptions;
    // Runs before the problem is looked at, so help or version wins over a wrong option. Whatever
    // gets past the two tests is a device option, as the list holds nothing else.
    for (const Given& given : before.options) {
        if (given.rule->name == "help") return parsed.action = Action::ToolHelp, parsed;
        if (given.rule->name == "version") return parsed.action = Action::Version, parsed;
        deviceOptions.push_back(given);
    }
    if (!before.problem.empty()) return Problem(parsed, before.problem + "; see tarvel --help");
    if (before.operands.empty()) return Problem(parsed, "");

    const std::string& name = before.operands.front();
    if (name == "help") {
        // An unknown name after "help" falls back to the tool's help and is not treated as a
        // problem.
        parsed.command = before.operands.size() > 1 ? FindCommandSpec(before.operands[1]) : nullptr;
        parsed.action = parsed.command ? Action::CommandHelp : Action::ToolHelp;
        return parsed;
    }
    parsed.command = FindCommandSpec(name);
    if (!parsed.command)
        return Problem(parsed, "unknown command \"" + name + "\"; see tarvel --help");
    const CommandSpec& command = *parsed.command;
    // Covers device options in front of the name; behind it they are unknown to such a command,
    // because its list does not include them.
    if (!deviceOptions.empty() && !command.device) {
        return Problem(parsed, name + " uses no device; see tarvel --help");
    }

    std::vector<const OptionSpec*> commandSpecs;
    for (const OptionSpec& rule : command.options) commandSpecs.push_back(&rule);
    if (command.device) {
        for (const OptionSpec& rule : DeviceOptionSpecs()) commandSpecs.push_back(&rule);
    }
    const Reading after =
        ReadOptions(std::vector<std::string>(before.operands.begin() + 1, before.operands.end()),
                    commandSpecs, false);
    // Help comes before anything else, a wrong option included.
    for (const Given& given : after.options) {
        if (given.rule->name == "help") return parsed.action = Action::CommandHelp, parsed;
    }
    const std::string seeHelp = "; see tarvel " + name + " --help";
    if (!after.problem.empty()) return Problem(parsed, after.problem + seeHelp);

    for (const Given& given : after.options) {
        if (IsDeviceOption(given.rule)) {
            deviceOptions.push_back(given);
        } else {
            // Needs every command option to have a long name; one with just a letter would arrive
            // as a bare "--".
            parsed.args.push_back("--" + std::string(given.rule->name));
            if (given.value) parsed.args.push_back(*given.value);
        }
    }
    parsed.args.insert(parsed.args.end(), after.operands.begin(), after.operands.end());
    // Options from before the name come first, so they are applied in the order typed, and the
    // first refusal ends the parse.
    for (const Given& given : deviceOptions) {
        const std::string problem = SetDeviceOption(*given.rule, given.value, parsed.device);
        if (!problem.empty()) return Problem(parsed, problem);
    }
    // Can only be judged once all device options are set, since --sim-fault may stand before
    // --simulate.
    if (!parsed.device.simFaults.empty() && !parsed.device.simulateImage) {
        return Problem(parsed, "--sim-fault needs --simulate or --simulate=IMAGE");
    }
    parsed.action = Action::Run;
    return parsed;
}
