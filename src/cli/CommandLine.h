#pragma once

#include <string>
#include <vector>

#include "cli/CommandSpec.h"
#include "cli/DeviceOptions.h"

// What the tool's command line asks for, once read.
struct ParsedCommandLine {
    enum class Action {
        Run,          // run command with args
        ToolHelp,     // tarvel --help
        CommandHelp,  // tarvel COMMAND --help
        Version,      // tarvel --version
        Usage,        // not understood: problem says why
    };
    Action action = Action::Usage;
    const CommandSpec* command = nullptr;
    // The device options, from before and after the command name.
    DeviceOptions device;
    // The command's own options, each in its long form ("--yes", "--sort"
    // and its value as the next argument) in the order given, then the
    // operands.
    std::vector<std::string> args;
    std::string problem;
};

// Reads `tarvel ARGS...` (without the program name) by the command tables:
// tool options, the command name, then the command's options, the device
// options of a device command and operands in any order until "--". Options
// take their values as "--opt=value" or "--opt value"; letters may be joined
// ("-yq"). Nothing is opened or checked on disk.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
