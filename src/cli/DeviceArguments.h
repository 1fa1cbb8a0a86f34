#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/MemoryMap.h"

// The arguments device commands share, read strictly: anything else is a
// usage error.

// A command's arguments with its flags taken out.
struct CommandLine {
    std::vector<std::string> operands;
    bool help = false;  // --help or -h
    bool yes = false;   // --yes, when the command takes it
    std::vector<std::string> unknownOptions;
};
// Splits args; "--yes" counts as a flag only when the command takes it.
CommandLine SplitCommandLine(const std::vector<std::string>& args, bool takesYes);

// "sram" or "flash" (any case).
std::optional<MemoryType> ParseMemoryArgument(const std::string& text);
// Decimal digits only, 0..maximum.
std::optional<int> ParseNumberArgument(const std::string& text, int maximum);
// A word address: hexadecimal digits, optionally after "$" or "0x", at most
// FFFFFh.
std::optional<std::uint32_t> ParseAddressArgument(const std::string& text);

// ".rom", ".sr" and so on, in lower case.
std::string LowerExtension(const std::string& name);
