#pragma once

#include <span>
#include <string_view>

#include "cli/OptionSpec.h"

// One command of the tool as its grammar and its help describe it:
// `tarvel NAME [OPTIONS] OPERANDS`. The parser takes the options listed here
// (and the device options for a device command) anywhere after the name and
// hands the command the rest.
struct CommandSpec {
    std::string_view name;
    std::string_view operands;  // as the usage line shows them
    std::string_view summary;   // one line for the command list
    std::string_view details;   // more lines for its help; empty or ending in '\n'
    std::span<const OptionSpec> options;
    bool device = false;  // works on a Tarvel: takes the device options
};
