#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "cli/CommandSpec.h"
#include "cli/OptionSpec.h"

// The tool's help texts, made from the command tables.

// `tarvel --help`: every command, the device options, the exit statuses.
void PrintToolHelp(std::ostream& out);
// `tarvel COMMAND --help`: its usage line, details and options.
void PrintCommandHelp(const CommandSpec& command, std::ostream& out);
// "Usage: tarvel NAME [OPTIONS] OPERANDS\n" and the command's details: what
// a command shows after a usage error.
std::string CommandUsage(const CommandSpec& command);
// The same for the command called name.
std::string UsageOf(std::string_view name);
// How an option is written: "-y, --yes", "--serial=SN", "--simulate[=IMAGE]".
std::string OptionCall(const OptionSpec& option);
