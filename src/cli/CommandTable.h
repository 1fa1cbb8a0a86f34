#pragma once

#include <span>
#include <string_view>

#include "cli/CommandSpec.h"
#include "cli/OptionSpec.h"

// The tool's grammar in one place: every command with its operands, options
// and help, in the order the help lists them. The parser, the help texts, the
// manual page and the shell completion are all made from these tables.
std::span<const CommandSpec> CommandSpecs();
// The command called name; null for none.
const CommandSpec* FindCommandSpec(std::string_view name);

// The options that pick and trace the device, taken before or after the name
// of every device command.
std::span<const OptionSpec> DeviceOptionSpecs();
// The options of the tool itself, before any command: --help, --version.
std::span<const OptionSpec> ToolOptionSpecs();
