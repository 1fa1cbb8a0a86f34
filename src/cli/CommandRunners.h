#pragma once

#include <span>
#include <string_view>

#include "cli/CliCommand.h"

// The code of every command in the command table, by name.
std::span<const CliCommand> CommandRunners();
// The code of the command called name; null for none.
const CliCommand* FindCommandRunner(std::string_view name);
