#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/DeviceOptions.h"

// Exit statuses of the command-line tool.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // the command ran, but something failed
inline constexpr int ExitUsage = 2;    // the command line was not understood

// The code behind one command of the tool (CommandTable.h has its grammar):
// `run` gets the command's arguments as the parser hands them over (options
// in their long form first, then the operands) and writes UTF-8 text to out
// and err. A device command has `runOnDevice` instead, which also gets the
// device options.
struct CliCommand {
    std::string_view name;
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    int (*runOnDevice)(const DeviceOptions& options, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err) = nullptr;
};

// The usage text on err, and the usage status.
inline int UsageError(std::ostream& err, std::string_view usage) {
    err << usage;
    return ExitUsage;
}
