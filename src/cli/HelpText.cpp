/*
 * Builds the usage and help texts from the command and option tables, so that a new table entry
 * shows up without a change here. OptionCall and CommandUsage make the strings, and the print
 * functions lay them out in columns. Commands fetch their usage text by name through UsageOf.
 */
#include "cli/HelpText.h"

#include <string_view>

#include "cli/CommandTable.h"
#include "sim/SimFaultList.h"

namespace {

// One help line: the call in a fixed-width column, then what it does.
void PrintHelpLine(std::ostream& out, const std::string& call, std::string_view summary) {
    // The summary starts after two blanks plus this width. "-y, --yes" has 9 characters and gets
    // 15 blanks; a call of 24 or more would leave no gap, so its summary moves to the next line,
    // indented by 26.
    constexpr std::size_t Column = 24;
    // A call too long for its column puts the summary on a line of its own.
    out << "  " << call;
    if (call.size() < Column) {
        out << std::string(Column - call.size(), ' ');
    } else {
        out << '\n' << std::string(Column + 2, ' ');
    }
    out << summary << '\n';
}

void PrintOptions(std::ostream& out, std::span<const OptionSpec> options) {
    for (const OptionSpec& option : options) PrintHelpLine(out, OptionCall(option), option.help);
}

// The device options; the fault list's help explains --sim-fault.
void PrintDeviceOptions(std::ostream& out) {
    for (const OptionSpec& option : DeviceOptionSpecs()) {
        if (option.name == "sim-fault") {
            out << SimFaultHelpText();
        } else {
            PrintHelpLine(out, OptionCall(option), option.help);
        }
    }
}

}  // namespace

// Puts the short form first and the long form after it. With letter y and name "yes", call is
// "-y", then "-y, ", then "-y, --yes". An option without a long name returns early, so its value
// name is not shown.
std::string OptionCall(const OptionSpec& option) {
    std::string call;
    if (option.letter) call = std::string("-") + option.letter;
    if (option.name.empty()) return call;
    if (!call.empty()) call += ", ";
    call += "--" + std::string(option.name);
    if (option.value == OptionValue::Required) call += "=" + std::string(option.valueName);
    // Brackets enclose the equals sign too, because an optional value is left out together with
    // it.
    if (option.value == OptionValue::Optional) call += "[=" + std::string(option.valueName) + "]";
    return call;
}

std::string CommandUsage(const CommandSpec& command) {
    std::string usage = "Usage: tarvel " + std::string(command.name);
    // The first option of a command is --help, so a list of one does not earn "[OPTIONS]". A
    // device command earns it anyway through the device options.
    if (command.options.size() > 1 || command.device) usage += " [OPTIONS]";
    if (!command.operands.empty()) usage += " " + std::string(command.operands);
    return usage + "\n" + std::string(command.details);
}

// A name missing from the command table gives an empty string and no error, so the name passed in
// must match its table entry.
std::string UsageOf(std::string_view name) {
    const CommandSpec* command = FindCommandSpec(name);
    return command ? CommandUsage(*command) : std::string();
}

void PrintCommandHelp(const CommandSpec& command, std::ostream& out) {
    out << CommandUsage(command) << '\n' << command.summary << "\n\nOptions:\n";
    PrintOptions(out, command.options);
    if (command.device) {
        out << "\nDevice options (before or after the command name; without them the Tarvel\n"
               "on USB is used):\n";
        PrintDeviceOptions(out);
    }
}

void PrintToolHelp(std::ostream& out) {
    out << "Usage: tarvel [OPTIONS] COMMAND [OPTIONS] [ARGUMENTS]\n";
    out << "Command-line tool of Tarvel Manager " << TARVEL_VERSION << "\n\nCommands:\n";
    for (const CommandSpec& command : CommandSpecs()) {
        // The name and operands together form the call, so long operands can push the summary onto
        // its own line.
        PrintHelpLine(out, std::string(command.name) + " " + std::string(command.operands),
                      command.summary);
    }
    out << "\nOptions:\n";
    PrintOptions(out, ToolOptionSpecs());
    out << "\nDevice options (before or after the name of a device command; without them\n"
           "the Tarvel on USB is used):\n";
    PrintDeviceOptions(out);
    out << "\nOptions take their values as --opt=value or --opt value; -- ends the options.\n"
           "Questions are asked when stdin is a terminal; otherwise a command that asks\n"
           "one refuses unless --yes is given. Ctrl+C stops device work after its current\n"
           "block; a second Ctrl+C ends the program at once. Exit status: 0 done, 1 failed\n"
           "(device fault, verify error, FLASH not empty, question refused), 2 usage\n"
           "error, 130 stopped by Ctrl+C (143 by SIGTERM).\n";
}
