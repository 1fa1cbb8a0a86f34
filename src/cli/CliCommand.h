#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Exit statuses of the command-line tool.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // the command ran, but something failed
inline constexpr int ExitUsage = 2;    // the command line was not understood

// One command of the tool: `tarvel <name> <arguments>`. `run` gets the
// arguments after the command name and writes UTF-8 text to out and err.
struct CliCommand {
    std::string_view name;
    std::string_view arguments;  // as shown in the usage line
    std::string_view summary;
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
